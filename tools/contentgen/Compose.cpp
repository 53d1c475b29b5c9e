#include "tools/contentgen/Compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/contentgen/Placement.h"
#include "tools/contentgen/Random.h"
#include "tools/contentgen/Scenery.h"
#include "tools/contentgen/Stage.h"

namespace sw::contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 36;          // objects keep clear of the picture's edges
constexpr int kHiddenSpacing = 44;   // free space between two hidden objects
constexpr int kDecoyClearance = 14;  // decoys never come closer than this to a hidden object
// Transparent border put round a cut-out before its shadow is made; DrawShadow takes it off again
// when it places the result.
constexpr int kShadowPad = 14;

// A seam counts as crossed within 16 pixels of the box too: for x 100 and width 50, seams from 85
// to 165 are refused, while 84 and 166 pass.
bool CrossesSeam(const PixelRect& r, const std::vector<int>& seams) {
  return std::any_of(seams.begin(), seams.end(), [&](int s) { return r.x - 16 < s && s < r.x + r.w + 16; });
}

// The pad is subtracted from the position, so what remains is a shadow lying 5 pixels right of and
// 9 below the cut-out.
void DrawShadow(const Surface& picture, const Surface& cutout, int x, int y) {
  Surface padded(cutout.Width() + 2 * kShadowPad, cutout.Height() + 2 * kShadowPad);
  Blit(padded, cutout, kShadowPad, kShadowPad);
  const Surface shadow = ShadowOf(padded, 6, 0.12, 0.1, 0.2, 0.3);
  Blit(picture, shadow, x - kShadowPad + 5, y - kShadowPad + 9);
}

// Measured against the smaller box, so a small thing wholly inside a large one gives 1. Boxes of
// 100x100 and 50x50 sharing 25x50 pixels give 1250 / 2500 = 0.5; an empty box gives 0.
double OverlapFraction(const PixelRect& a, const PixelRect& b) {
  const int ix = std::max(0, std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x));
  const int iy = std::max(0, std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
  const double smaller = std::min(static_cast<double>(a.w) * a.h, static_cast<double>(b.w) * b.h);
  return smaller > 0 ? (static_cast<double>(ix) * iy) / smaller : 0;
}

}  // namespace

Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation, double hue,
                   double pale) {
  Surface base = art.Render(code, size);
  if (hue != 0 || pale > 0) base = Recoloured(base, hue, pale, 0xDCEBF5);
  Surface turned = base;
  if (rotation != 0) {
    const double a = rotation * kPi / 180.0;
    const int side =
        static_cast<int>(std::ceil(size * (std::fabs(std::cos(a)) + std::fabs(std::sin(a))))) + 4;
    turned = Surface(side, side);
    Context cr(turned);
    cairo_translate(cr, side / 2.0, side / 2.0);
    cairo_rotate(cr, -a);  // cairo turns clockwise on screen for positive angles
    cairo_translate(cr, -size / 2.0, -size / 2.0);
    cairo_set_source_surface(cr, base.Raw(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
  }
  const PixelRect bounds = turned.OpaqueBounds(0);
  if (bounds.Empty()) throw std::runtime_error("empty art for " + code);
  return turned.Crop(bounds);
}

namespace {

// Where an object (or a decoy) goes: its box and, when it stands on
// something, the y its bottom rests on; and what may stand in front of it.
struct Slot {
  PixelRect box;
  int restY = -1;  // -1: it floats
  int place = -1;  // the zone's index, or the zones' count for a ledge
  bool ledge = false;
  // Points into the Stage and owns nothing, so the Stage must outlive the slot. Null for an object
  // placed outside the stage's zones and ledges.
  const std::vector<Prop>* front = nullptr;
};

// The box of a cut-out of another size standing where the slot's box stood:
// the same bottom middle (or, floating, the same middle).
PixelRect Resized(const Slot& slot, int w, int h) {
  const PixelRect& b = slot.box;
  const int x = b.x + (b.w - w) / 2;
  if (slot.restY >= 0) return {x, b.y + b.h - h, w, h};
  return {x, b.y + (b.h - h) / 2, w, h};
}

// A place for a thing of the habit, its box's left edge between xLo and xHi.
bool PickSlot(const Stage& stage, Habit habit, int w, int h, Random& rng, Slot* slot, int xLo = 0,
              int xHi = 1 << 30) {
  double zones = 0;
  for (const Zone& z : stage.zones)
    if (Accepts(z.accepts, habit)) zones += z.weight;
  std::vector<const Ledge*> ledges;
  for (const Ledge& l : stage.ledges)
    if (Accepts(l.accepts, habit)) ledges.push_back(&l);
  // A sitting bird finds a bough more often than the ground.
  const double share = ledges.empty()            ? 0
                       : zones <= 0              ? 1
                       : habit == Habit::Perches ? 0.6
                                                 : stage.ledgeWeight;
  if (zones <= 0 && ledges.empty()) return false;
  if (share > 0 && rng.Chance(share)) {
    const Ledge& l = *rng.Pick(ledges);
    const int lo = std::max(l.x0, xLo), hi = std::min(l.x1 - w, xHi);
    if (hi < lo) return false;
    const int sink = std::max(2, h / 25);
    const int x = rng.Int(lo, hi), y = l.y - h + sink;
    slot->box = {x, y, w, h};
    slot->restY = l.y + sink;
    slot->front = &stage.ledgeFront;
    slot->place = static_cast<int>(stage.zones.size());
    slot->ledge = true;
    return true;
  }
  if (zones <= 0) return false;
  double pick = rng.Range(0, zones);
  for (const Zone& z : stage.zones) {
    if (!Accepts(z.accepts, habit)) continue;
    slot->place = static_cast<int>(&z - stage.zones.data());
    if (pick >= z.weight) {
      pick -= z.weight;
      continue;
    }
    const PixelRect& a = z.area;
    const int lo = std::max(a.x, xLo), hi = std::min(a.x + a.w - w, xHi);
    if (hi < lo) return false;
    const int x = rng.Int(lo, hi);
    if (z.ground) {
      const int bottom = rng.Int(a.y, a.y + a.h);
      slot->box = {x, bottom - h, w, h};
      slot->restY = bottom;
    } else {
      if (a.h < h) return false;
      slot->box = {x, rng.Int(a.y, a.y + a.h - h), w, h};
      slot->restY = -1;
    }
    slot->front = &z.front;
    slot->ledge = false;
    return true;
  }
  return false;
}

// How near a thing resting at restY stands: 1 at the front, smaller towards
// the horizon, in steps (so each object is drawn at a few sizes at most).
double DepthAt(const Stage& stage, const Slot& slot, int height) {
  if (stage.horizon < 0 || slot.restY < 0 || slot.ledge) return 1;
  const double t =
      std::clamp(static_cast<double>(slot.restY - stage.horizon) / (height - stage.horizon), 0.0, 1.0);
  return 0.8 + 0.05 * std::round(t * 4);
}

// Far things fade a little towards the haze.
double PaleAt(double depth) {
  return (1 - depth) / 0.2 * 0.16;
}

// An object's cut-outs at each depth: at its class's size times the depth,
// and never smaller than a comfortable tap target (a thin thing is drawn larger).
class Cutouts {
 public:
  Cutouts(Twemoji& art, std::string code, int nominal, double rotation, double hue, bool tappable)
      : art_(art),
        code_(std::move(code)),
        nominal_(nominal),
        rotation_(rotation),
        hue_(hue),
        tappable_(tappable) {}
  const Surface& At(double depth) {
    const int step = static_cast<int>(std::lround((1 - depth) / 0.05));
    auto it = cuts_.find(step);
    if (it != cuts_.end()) return it->second;
    int size = static_cast<int>(std::lround(nominal_ * depth));
    Surface cut = MakeCutout(art_, code_, size, rotation_, hue_, PaleAt(depth));
    while (tappable_ && std::min(cut.Width(), cut.Height()) < kMinTapPixels + 4 && size < 480) {
      size += 12;
      cut = MakeCutout(art_, code_, size, rotation_, hue_, PaleAt(depth));
    }
    return cuts_.emplace(step, std::move(cut)).first->second;
  }

 private:
  Twemoji& art_;
  std::string code_;
  int nominal_;
  double rotation_, hue_;
  bool tappable_;
  std::map<int, Surface> cuts_;
};

// Keeps every place of the stage to its share of the things put there: a
// crowded ground would otherwise push its objects and decoys into the one
// open sky that still has room.
class Shares {
 public:
  explicit Shares(const Stage& stage) {
    double total = 0;
    for (const Zone& z : stage.zones) total += z.weight;
    const double ledges = stage.ledges.empty() ? 0 : stage.ledgeWeight;
    for (const Zone& z : stage.zones) share_.push_back(total > 0 ? z.weight / total * (1 - ledges) : 0);
    // The ledges' share goes last, at the index equal to the number of zones, which is the place
    // PickSlot gives a ledge.
    share_.push_back(ledges);
    count_.assign(share_.size(), 0);
  }
  bool Room(int place) const {
    if (place < 0) return true;
    const auto i = static_cast<std::size_t>(place);
    // The slack of 1.5 lets even a small place take its first thing. With a share of 0.1 the first
    // passes (1 <= 1.6), a second straight after does not (2 > 1.7), but with five things placed
    // it does (2 <= 2.1).
    return count_[i] + 1 <= share_[i] * (placed_ + 1) + 1.5;
  }
  // A place meant for the odd object only (a bird over the farm).
  bool Minor(int place) const { return place >= 0 && share_[static_cast<std::size_t>(place)] < 0.1; }
  // A thing without a place still raises the total, which loosens the limit for every place with a
  // share.
  void Add(int place) {
    if (place >= 0) ++count_[static_cast<std::size_t>(place)];
    ++placed_;
  }

 private:
  std::vector<double> share_;
  std::vector<int> count_;
  int placed_ = 0;
};

// What the foreground covers of each hidden object, pixel by pixel.
class Cover {
 public:
  // Builds one mask per object, row by row in the coordinates of its box, so each cut-out must be
  // exactly as large as its box.
  explicit Cover(const std::vector<PlacedObject>& objects) : objects_(objects) {
    for (const PlacedObject& o : objects) {
      const AlphaView a(o.cutout);
      Mask m;
      m.own.resize(static_cast<std::size_t>(o.box.w) * o.box.h);
      m.covered.assign(m.own.size(), 0);
      for (int y = 0; y < o.box.h; ++y)
        for (int x = 0; x < o.box.w; ++x)
          if (a.At(x, y) >= kObjectAlpha) {
            m.own[static_cast<std::size_t>(y) * o.box.w + x] = 1;
            ++m.total;
          }
      masks_.push_back(std::move(m));
    }
  }

  // The covered share of every object if `prop` stood at (px, py); false when
  // it would touch an object's centre or take more of an object than its allowance.
  bool Try(const Surface& prop, int px, int py, const std::vector<double>& allowance,
           std::vector<double>* shares) const {
    const AlphaView p(prop);
    const PixelRect pr{px, py, prop.Width(), prop.Height()};
    shares->assign(objects_.size(), 0);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      const PixelRect& b = objects_[i].box;
      const Mask& m = masks_[i];
      // Starts from what earlier props already cover, so the limit applies to all props together
      // and not to each one alone.
      long covered = m.count;
      if (pr.Intersects(b)) {
        const int cx = b.x + b.w / 2, cy = b.y + b.h / 2, r = CentreRadius(b) + 2;
        const int x0 = std::max(b.x, pr.x), x1 = std::min(b.x + b.w, pr.x + pr.w);
        const int y0 = std::max(b.y, pr.y), y1 = std::min(b.y + b.h, pr.y + pr.h);
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            // The slightest opacity of the prop counts as cover, while a pixel belongs to the
            // object only from kObjectAlpha up.
            if (p.At(x - px, y - py) == 0) continue;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) return false;
            const std::size_t k = static_cast<std::size_t>(y - b.y) * b.w + (x - b.x);
            // A pixel under two props is counted once.
            if (m.own[k] && !m.covered[k]) ++covered;
          }
        }
      }
      (*shares)[i] = m.total > 0 ? static_cast<double>(covered) / m.total : 0;
      // The tiny tolerance absorbs rounding only. With an allowance of 0, covering a single pixel
      // of the object is refused.
      if ((*shares)[i] > allowance[i] + 1e-9) return false;
    }
    return true;
  }

  // Records a prop that Try accepted at the same position. It checks no limits itself, and leaving
  // it out would make later calls of Try count too little cover.
  void Apply(const Surface& prop, int px, int py) {
    const AlphaView p(prop);
    const PixelRect pr{px, py, prop.Width(), prop.Height()};
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      const PixelRect& b = objects_[i].box;
      if (!pr.Intersects(b)) continue;
      Mask& m = masks_[i];
      for (int y = std::max(b.y, pr.y); y < std::min(b.y + b.h, pr.y + pr.h); ++y)
        for (int x = std::max(b.x, pr.x); x < std::min(b.x + b.w, pr.x + pr.w); ++x) {
          const std::size_t k = static_cast<std::size_t>(y - b.y) * b.w + (x - b.x);
          if (p.At(x - px, y - py) > 0 && m.own[k] && !m.covered[k]) {
            m.covered[k] = 1;
            ++m.count;
          }
        }
    }
  }

 private:
  struct Mask {
    std::vector<std::uint8_t> own, covered;
    long total = 0, count = 0;
  };
  // A reference, not a copy: the vector must outlive this object and keep its order and size,
  // since masks_ is matched to it by index.
  const std::vector<PlacedObject>& objects_;
  std::vector<Mask> masks_;
};

Surface PropSurface(Prop kind, double w, double h, std::uint64_t seed) {
  Surface s(static_cast<int>(std::ceil(w)) + 4, static_cast<int>(std::ceil(h)) + 4);
  Context cr(s);
  // The shape draws from its own generator, so however many numbers it uses, the caller's sequence
  // moves on by the one seed only.
  Random r(seed);
  DrawPropShape(cr, kind, 2, 2, w, h, r);
  return s;
}

}  // namespace

Composition Compose(const SceneSpec& spec, Twemoji& art) {
  Random rng(Random::SeedFrom(spec.seed));
  const Difficulty& diff = spec.difficulty;
  const int W = spec.width, H = spec.height;
  Composition out;
  out.picture = Surface(W, H);
  Context cr(out.picture);

  // Nothing in the scenery or among the decoys shows a hidden object or one that looks much like it.
  std::vector<std::string> hiddenKeys;
  for (const auto& h : spec.hidden) hiddenKeys.push_back(h.key);
  const std::vector<std::string> avoidList = WithLookAlikes(hiddenKeys);
  const std::set<std::string> avoid(avoidList.begin(), avoidList.end());
  DrawBackdrop(cr, spec.theme, W, H, rng, avoid);
  const Stage stage = DrawMidground(cr, spec.theme, W, H, diff, avoid, rng, art);

  const auto inside = [&](const PixelRect& r) {
    return r.x >= kMargin && r.y >= kMargin + H / 40 && r.x + r.w <= W - kMargin && r.y + r.h <= H - kMargin;
  };

  // The hidden objects, among the props.
  Shares placesUsed(stage);
  std::vector<PixelRect> hiddenBoxes;
  std::vector<Slot> slots;
  // A race spreads its objects along the strip, one stretch each in a
  // shuffled order; the first stretch is short, so the hunt starts at once.
  std::vector<std::pair<int, int>> stretches(spec.hidden.size(), {0, 1 << 30});
  if (spec.strip && !spec.hidden.empty()) {
    const double n = static_cast<double>(spec.hidden.size());
    const double step = (W - 2.0 * kMargin) / (n - 0.4);
    std::vector<std::size_t> order(spec.hidden.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.Shuffle(order);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const double lo = kMargin + std::max(0.0, (static_cast<double>(k) - 0.4) * step);
      stretches[order[k]] = {static_cast<int>(lo),
                             static_cast<int>(kMargin + (static_cast<double>(k) + 0.6) * step)};
    }
  }
  for (std::size_t index = 0; index < spec.hidden.size(); ++index) {
    const HiddenSpec& h = spec.hidden[index];
    const ObjectArt& object = Object(h.key);
    Cutouts cuts(art, object.code, h.size, h.rotation, h.hue, true);
    PlacedObject placed{h.name, h.key, h.rotation, {}, {}};
    placed.nominal = h.size;
    bool ok = false;
    Slot slot;
    for (int attempt = 0; attempt < 4000 && !ok; ++attempt) {
      const int spacing = attempt < 2000 ? kHiddenSpacing : 10;
      const Surface& near = cuts.At(1);
      const auto [xLo, xHi] = stretches[index];
      if (!PickSlot(stage, object.habit, near.Width(), near.Height(), rng, &slot, xLo, xHi)) continue;
      if (attempt < 3000 && !placesUsed.Room(slot.place)) continue;
      const double depth = DepthAt(stage, slot, H);
      const Surface& cut = cuts.At(depth);
      slot.box = Resized(slot, cut.Width(), cut.Height());
      const PixelRect& r = slot.box;
      if (!inside(r) || CrossesSeam(r, spec.seams)) continue;
      if (std::any_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                      [&](const PixelRect& o) { return o.Inflated(spacing).Intersects(r); }))
        continue;
      placed.depth = depth;
      placed.cutout = cut;
      ok = true;
    }
    if (!ok) throw std::runtime_error("no room for object " + h.name + " in " + spec.seed);
    placed.box = slot.box;
    placesUsed.Add(slot.place);
    hiddenBoxes.push_back(slot.box);
    slots.push_back(slot);
    out.objects.push_back(std::move(placed));
  }

  const auto clearOfHidden = [&](const PixelRect& r, int clearance) {
    return std::none_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                        [&](const PixelRect& o) { return o.Inflated(clearance).Intersects(r); });
  };

  // Decoys: things to look at that are not in the tray, from the theme's own
  // list, on the same shelves and grounds, each drawn by its size class.
  std::set<std::string> shunned(avoid);
  for (const auto& k : WithLookAlikes(spec.shun)) shunned.insert(k);
  std::vector<std::string> themed;
  for (const auto& k : ThemeObjects(spec.theme))
    if (!shunned.count(k)) themed.push_back(k);
  const int decoys = static_cast<int>(std::lround(diff.decoysPerMegapixel * W * H / 1e6));
  // Each decoy a few times at most, so the picture stays varied; a short list gives fewer decoys.
  const int most =
      themed.empty() ? 0 : std::clamp(static_cast<int>((decoys + themed.size() - 1) / themed.size()), 2, 4);
  const int setSize = spec.setSize > 0 ? spec.setSize : (diff.minSize + diff.maxSize) / 2;
  std::map<std::string, int> uses;
  for (int i = 0, attempts = 0; i < decoys && !themed.empty() && attempts < decoys * 40; ++attempts) {
    const std::string& key = rng.Pick(themed);
    const ObjectArt& object = Object(key);
    // One rainbow or whale a picture, two cars; the small things come more often.
    const int limit = object.size == SizeClass::Huge ? 1 : object.size == SizeClass::Large ? 2 : most;
    if (uses[key] >= std::min(most, limit)) continue;
    const int nominal =
        static_cast<int>(std::lround(setSize * SizeFactor(object.size) * rng.Range(0.96, 1.04)));
    // Turned no more than the theme's own things are; a car stays on its wheels.
    const double turn = std::min(35, RangeOf(spec.theme).maxTurn);
    double rotation = rng.Chance(0.4) ? rng.Range(-turn, turn) : 0;
    if (object.habit == Habit::Drives) rotation = 0;
    Cutouts cuts(art, object.code, nominal, rotation, 0, false);
    Slot slot;
    const Surface& near = cuts.At(1);
    // Late in a crowded picture a decoy may go wherever there is room.
    if (!PickSlot(stage, object.habit, near.Width(), near.Height(), rng, &slot)) continue;
    if ((attempts < decoys * 20 || placesUsed.Minor(slot.place)) && !placesUsed.Room(slot.place)) continue;
    const Surface& cut = cuts.At(DepthAt(stage, slot, H));
    const PixelRect r = Resized(slot, cut.Width(), cut.Height());
    if (r.x < 0 || r.y < 0 || r.x + r.w > W || r.y + r.h > H) continue;
    if (!clearOfHidden(r, kDecoyClearance)) continue;
    if (std::any_of(out.decoys.begin(), out.decoys.end(),
                    [&](const PlacedDecoy& o) { return OverlapFraction(o.box, r) > 0.3; }))
      continue;
    DrawShadow(out.picture, cut, r.x, r.y);
    Blit(out.picture, cut, r.x, r.y);
    out.decoys.push_back({key, r, nominal});
    placesUsed.Add(slot.place);
    ++uses[key];
    ++i;
  }

  // Every shadow before any hidden object, so no shadow darkens a neighbour.
  for (const PlacedObject& o : out.objects) DrawShadow(out.picture, o.cutout, o.box.x, o.box.y);
  for (const PlacedObject& o : out.objects) Blit(out.picture, o.cutout, o.box.x, o.box.y);

  // The foreground: first the props that tuck chosen objects partly away,
  // then free-standing ones that keep clear of every hidden object.
  out.foreground = Surface(W, H);
  Cover cover(out.objects);
  std::vector<double> allowance(out.objects.size(), 0), shares;
  std::vector<std::size_t> order(out.objects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.Shuffle(order);
  const auto tucks =
      static_cast<std::size_t>(std::lround(diff.tuckShare * static_cast<double>(order.size())));
  for (std::size_t t = 0; t < tucks && t < order.size(); ++t) {
    const std::size_t i = order[t];
    const Slot& slot = slots[i];
    if (slot.front == nullptr || slot.front->empty()) continue;
    const PixelRect& b = out.objects[i].box;
    std::vector<double> trial = allowance;
    trial[i] = diff.maxCover;
    const double least = std::min(0.08, diff.maxCover / 2);
    for (int attempt = 0; attempt < 24; ++attempt) {
      const Prop kind = rng.Pick(*slot.front);
      const double aspect = InfoOf(kind).aspect;
      const double ph = b.h * rng.Range(0.45, 0.9), pw = std::max(ph * aspect, b.w * 0.5);
      const Surface prop = PropSurface(kind, pw, pw / aspect, rng.Next());
      const double side = rng.Chance(0.5) ? 1 : -1;
      const double reach = (b.w + prop.Width()) / 2.0 * rng.Range(0.3, 0.85);
      int px = static_cast<int>(std::lround(b.x + b.w / 2.0 + side * reach - prop.Width() / 2.0)), py;
      if (slot.restY >= 0) {
        const int below = slot.front == &stage.ledgeFront ? rng.Int(2, 8) : rng.Int(6, 30);
        py = slot.restY + below - prop.Height();
      } else {
        py = static_cast<int>(std::lround(
            b.y + b.h / 2.0 + rng.Range(0.1, 0.5) * (b.h + prop.Height()) / 2.0 - prop.Height() / 2.0));
      }
      if (!cover.Try(prop, px, py, trial, &shares) || shares[i] < least) continue;
      Blit(out.foreground, prop, px, py);
      cover.Apply(prop, px, py);
      allowance = trial;
      break;
    }
  }
  std::vector<const Zone*> fronted;
  for (const Zone& z : stage.zones)
    if (!z.front.empty()) fronted.push_back(&z);
  const int extras = fronted.empty() ? 0 : static_cast<int>(std::lround(diff.clutter * 8 * W * H / 3.1e6));
  for (int i = 0, attempts = 0; i < extras && attempts < extras * 10; ++attempts) {
    const Zone& z = *rng.Pick(fronted);
    const Prop kind = rng.Pick(z.front);
    const double ph = rng.Range(90, 190), aspect = InfoOf(kind).aspect;
    const Surface prop = PropSurface(kind, ph * aspect, ph, rng.Next());
    const int px = rng.Int(z.area.x - prop.Width() / 3, z.area.x + z.area.w - prop.Width() * 2 / 3);
    const int py = z.ground ? rng.Int(z.area.y, z.area.y + z.area.h) - prop.Height()
                            : rng.Int(z.area.y, std::max(z.area.y, z.area.y + z.area.h - prop.Height()));
    if (!cover.Try(prop, px, py, allowance, &shares)) continue;
    Blit(out.foreground, prop, px, py);
    cover.Apply(prop, px, py);
    ++i;
  }
  Blit(out.picture, out.foreground, 0, 0);

  std::vector<std::string> faults = CheckPlacement(out);
  for (auto& f : CheckTheme(spec.theme, out)) faults.push_back(std::move(f));
  for (auto& f : CheckSizes(out)) faults.push_back(std::move(f));
  if (!faults.empty()) {
    std::string text = spec.seed + ": unfair placement";
    for (const auto& f : faults) text += "\n  " + f;
    throw std::runtime_error(text);
  }
  return out;
}

Surface Thumbnail(const Surface& picture, int width, int height) {
  const double aspect = static_cast<double>(width) / height;
  // Tries the full width first and falls back to the full height if that is too tall. A square
  // from 1536 x 2048 is 1536 x 1536 taken from y 256. The height asked for must not be 0.
  int cw = picture.Width(), ch = static_cast<int>(std::lround(cw / aspect));
  if (ch > picture.Height()) {
    ch = picture.Height();
    cw = static_cast<int>(std::lround(ch * aspect));
  }
  const PixelRect crop{(picture.Width() - cw) / 2, (picture.Height() - ch) / 2, cw, ch};
  return picture.Crop(crop).Scaled(width, height);
}

}  // namespace sw::contentgen
