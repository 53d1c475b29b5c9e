/*
 * Paints one puzzle picture from back to front and fails with an exception rather than return one
 * that breaks the placement check. Hidden objects get their places first but are painted after the
 * decoys, so decoys can keep clear of boxes that are not yet drawn. PickSlot offers random places
 * on the Stage, Shares limits how many things each place takes, and Cover counts which object
 * pixels the foreground props hide. Compose drives all three from one seeded generator, so the
 * order of the random draws is part of the result.
 */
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

// Themes whose objects would not look lost in a theme's pictures: the decoys
// beyond the theme's own come from them.
std::vector<Theme> Neighbours(Theme theme) {
  switch (theme) {
    case Theme::Sky:
      return {};  // only things that fly
    case Theme::Sea:
      return {Theme::Beach};
    case Theme::Forest:
      return {Theme::Garden, Theme::Fall};
    case Theme::Farm:
      return {Theme::Garden, Theme::Fall};
    case Theme::Kitchen:
      return {Theme::Party, Theme::Farm};
    case Theme::Space:
      return {Theme::Playroom, Theme::Sky};
    case Theme::Town:
      return {Theme::Playroom, Theme::Party};
    case Theme::Garden:
      return {Theme::Spring, Theme::Forest};
    case Theme::Playroom:
      return {Theme::Party, Theme::Town};
    case Theme::Party:
      return {Theme::Kitchen, Theme::Playroom};
    case Theme::Beach:
      return {Theme::Summer, Theme::Sea};
    case Theme::Spring:
      return {Theme::Garden, Theme::Sky};
    case Theme::Summer:
      return {Theme::Beach, Theme::Sea};
    case Theme::Fall:
      return {Theme::Forest, Theme::Farm};
    case Theme::Winter:
      return {Theme::Party, Theme::Playroom};
  }
  // Reached only for a value outside the cases above; such a theme borrows no decoys.
  return {};
}

}  // namespace

// The result is usually smaller than size because the empty border is cropped away, so callers
// must read its real width and height before placing it.
Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation) {
  const Surface base = art.Render(code, size);
  Surface turned = base;
  if (rotation != 0) {
    const double a = rotation * kPi / 180.0;
    // Side of the square that holds the turned art, with 4 pixels to spare for soft edges. Size
    // 100 turned by 30 degrees needs 100 * (0.866 + 0.5) = 136.6, so 137 + 4 = 141.
    const int side =
        static_cast<int>(std::ceil(size * (std::fabs(std::cos(a)) + std::fabs(std::sin(a))))) + 4;
    turned = Surface(side, side);
    Context cr(turned);
    // Cairo applies the last transform to the art first: its centre moves to the origin, it turns
    // there, then it moves to the middle of the new surface. Another order would swing it out of
    // the surface.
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
  // When set, this equals the bottom edge of the box, on the ground and on a ledge alike; the
  // tucking props are lined up with it.
  int restY = -1;  // -1: it floats
  int place = -1;  // the zone's index, or the zones' count for a ledge
  // Points into the Stage and owns nothing, so the Stage must outlive the slot. Null for an object
  // placed outside the stage's zones and ledges.
  const std::vector<Prop>* front = nullptr;
};

// Picks a place by weight, then a random position in it. If the thing does not fit there, it
// returns false without trying another place, and the slot may be partly filled; callers draw
// again.
bool PickSlot(const Stage& stage, int w, int h, Random& rng, Slot* slot) {
  double total = 0;
  const bool ledges = !stage.ledges.empty() && stage.ledgeWeight > 0;
  for (const Zone& z : stage.zones) total += z.weight;
  // Scales the total so that ledges get exactly ledgeWeight of it, which must be below 1. Zones
  // summing to 3 with ledgeWeight 0.25 give 4, and picks below 1 go to a ledge.
  if (ledges) total = total / (1 - stage.ledgeWeight);
  if (total <= 0) return false;
  double pick = rng.Range(0, total);
  if (ledges && pick < total * stage.ledgeWeight) {
    const Ledge& l = rng.Pick(stage.ledges);
    if (l.x1 - l.x0 < w) return false;
    // Sinks the thing slightly into the ledge so it does not seem to hover: 6 pixels for a height
    // of 150, and at least 2.
    const int sink = std::max(2, h / 25);
    const int x = rng.Int(l.x0, l.x1 - w), y = l.y - h + sink;
    slot->box = {x, y, w, h};
    slot->restY = l.y + sink;
    slot->front = &stage.ledgeFront;
    slot->place = static_cast<int>(stage.zones.size());
    return true;
  }
  // Moves the pick into the zones' own range; in the example above 1..4 becomes 0..3.
  if (ledges) pick -= total * stage.ledgeWeight;
  for (const Zone& z : stage.zones) {
    slot->place = static_cast<int>(&z - stage.zones.data());
    if (pick >= z.weight) {
      pick -= z.weight;
      continue;
    }
    const PixelRect& a = z.area;
    if (a.w < w) return false;
    const int x = rng.Int(a.x, a.x + a.w - w);
    if (z.ground) {
      // Only the bottom edge has to lie in a ground area, so a tall thing may rise above it; a
      // floating one must fit in whole.
      const int bottom = rng.Int(a.y, a.y + a.h);
      slot->box = {x, bottom - h, w, h};
      slot->restY = bottom;
    } else {
      if (a.h < h) return false;
      slot->box = {x, rng.Int(a.y, a.y + a.h - h), w, h};
      slot->restY = -1;
    }
    slot->front = &z.front;
    return true;
  }
  // Reached when rounding leaves the pick at or beyond the last weight.
  return false;
}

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
  // Every later choice draws from this generator in turn, so adding, removing or moving one draw
  // changes all that follows it in the picture.
  Random rng(Random::SeedFrom(spec.seed));
  const Difficulty& diff = spec.difficulty;
  const int W = spec.width, H = spec.height;
  Composition out;
  out.picture = Surface(W, H);
  Context cr(out.picture);
  DrawBackdrop(cr, spec.theme, W, H, rng);

  // Nothing in the scenery or among the decoys shows a hidden object or one that looks much like it.
  std::vector<std::string> hiddenKeys;
  for (const auto& h : spec.hidden) hiddenKeys.push_back(h.key);
  const std::vector<std::string> avoidList = WithLookAlikes(hiddenKeys);
  const std::set<std::string> avoid(avoidList.begin(), avoidList.end());
  const Stage stage = DrawMidground(cr, spec.theme, W, H, diff, avoid, rng, art);

  // The top margin is wider: at a height of 2048 it is 36 + 51 = 87 pixels, against 36 on the
  // other sides.
  const auto inside = [&](const PixelRect& r) {
    return r.x >= kMargin && r.y >= kMargin + H / 40 && r.x + r.w <= W - kMargin && r.y + r.h <= H - kMargin;
  };

  // The hidden objects, among the props.
  Shares placesUsed(stage);
  std::vector<PixelRect> hiddenBoxes;
  std::vector<Slot> slots;
  for (const HiddenSpec& h : spec.hidden) {
    // Never smaller than a comfortable tap target: a thin object is drawn larger.
    int size = h.size;
    Surface cut = MakeCutout(art, Object(h.key).code, size, h.rotation);
    // Grows until the shorter side reaches 88 pixels. If that side is half the size, 160 gives 80,
    // 172 gives 86 and 184 gives 92, which stops it. The bound at 480 ends the loop for art too
    // thin to get there.
    while (std::min(cut.Width(), cut.Height()) < kMinTapPixels + 4 && size < 480) {
      size += 12;
      cut = MakeCutout(art, Object(h.key).code, size, h.rotation);
    }
    PlacedObject placed{h.name, h.key, h.rotation, {}, std::move(cut)};
    // Read from placed, since cut has been moved from.
    const int w = placed.cutout.Width(), hh = placed.cutout.Height();
    bool ok = false;
    Slot slot;
    // The rules loosen in steps: 2000 tries with the full spacing, 1000 with spacing 10, then 1000
    // anywhere in the picture without regard to shares. Margins and seams hold throughout.
    for (int attempt = 0; attempt < 4000 && !ok; ++attempt) {
      const int spacing = attempt < 2000 ? kHiddenSpacing : 10;
      if (attempt < 3000) {
        if (!PickSlot(stage, w, hh, rng, &slot)) continue;
      } else {  // anywhere at all
        // Clears what a failed PickSlot may have left behind. With no place and no front props,
        // such an object is never chosen for tucking.
        slot = Slot{};
        slot.box = {rng.Int(kMargin, W - w - kMargin), rng.Int(kMargin + H / 20, H - hh - kMargin), w, hh};
      }
      const PixelRect& r = slot.box;
      if (attempt < 3000 && !placesUsed.Room(slot.place)) continue;
      if (!inside(r) || CrossesSeam(r, spec.seams)) continue;
      if (std::any_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                      [&](const PixelRect& o) { return o.Inflated(spacing).Intersects(r); }))
        continue;
      ok = true;
    }
    if (!ok) throw std::runtime_error("no room for object " + h.name + " in " + spec.seed);
    placed.box = slot.box;
    placesUsed.Add(slot.place);
    hiddenBoxes.push_back(slot.box);
    // slots and out.objects grow together, so one index serves both in the tucking step below.
    slots.push_back(slot);
    out.objects.push_back(std::move(placed));
  }

  const auto clearOfHidden = [&](const PixelRect& r, int clearance) {
    return std::none_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                        [&](const PixelRect& o) { return o.Inflated(clearance).Intersects(r); });
  };

  // Decoys: things to look at that are not in the tray, on the same shelves and grounds.
  std::vector<std::string> themed, others;
  for (const auto& k : ThemeObjects(spec.theme))
    if (!avoid.count(k)) themed.push_back(k);
  const auto addOthers = [&](const std::vector<std::string>& keys) {
    for (const auto& k : keys)
      if (!avoid.count(k) && std::find(themed.begin(), themed.end(), k) == themed.end() &&
          std::find(others.begin(), others.end(), k) == others.end())
        others.push_back(k);
  };
  for (Theme t : Neighbours(spec.theme)) addOthers(ThemeObjects(t));
  // Each decoy may appear only twice, so a very short list could not fill the picture; the whole
  // palette then joins in.
  if (themed.size() + others.size() < 6)
    for (const auto& o : Palette()) addOthers({o.key});
  std::map<std::string, int> uses;  // each decoy at most twice, so the picture stays varied
  // A picture of 1536 x 2048 is 3.146 megapixels, so 3 per megapixel gives 9 decoys and 14 gives
  // 44.
  const int decoys = static_cast<int>(std::lround(diff.decoysPerMegapixel * W * H / 1e6));
  // Gives up after 40 tries per wanted decoy; a crowded picture simply ends up with fewer.
  for (int i = 0, attempts = 0; i < decoys && attempts < decoys * 40; ++attempts) {
    const std::string& key =
        (!themed.empty() && (others.empty() || rng.Chance(0.8))) ? rng.Pick(themed) : rng.Pick(others);
    if (uses[key] >= 2) continue;
    const int size = rng.Int(std::max(100, diff.minSize * 4 / 5), diff.maxSize);
    const double rotation = rng.Chance(0.4) ? rng.Range(-35, 35) : 0;
    const Surface cut = MakeCutout(art, Object(key).code, size, rotation);
    Slot slot;
    // Late in a crowded picture a decoy may go wherever there is room.
    if (!PickSlot(stage, cut.Width(), cut.Height(), rng, &slot)) continue;
    // In the first half of the tries every place keeps to its share; after that only places with a
    // share under 0.1 do.
    if ((attempts < decoys * 20 || placesUsed.Minor(slot.place)) && !placesUsed.Room(slot.place)) continue;
    const PixelRect r = slot.box;
    // Unlike hidden objects, decoys may reach the picture's edge and may straddle a seam.
    if (r.x < 0 || r.y < 0 || r.x + r.w > W || r.y + r.h > H) continue;
    if (!clearOfHidden(r, kDecoyClearance)) continue;
    // Decoys may overlap a little, the later one lying on top, but by no more than 30 percent of
    // the smaller box.
    if (std::any_of(out.decoys.begin(), out.decoys.end(),
                    [&](const PlacedDecoy& o) { return OverlapFraction(o.box, r) > 0.3; }))
      continue;
    DrawShadow(out.picture, cut, r.x, r.y);
    Blit(out.picture, cut, r.x, r.y);
    out.decoys.push_back({key, r});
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
  // Zero for every object at first: no prop may cover any of it until it has been tucked.
  std::vector<double> allowance(out.objects.size(), 0), shares;
  std::vector<std::size_t> order(out.objects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  rng.Shuffle(order);
  const auto tucks =
      static_cast<std::size_t>(std::lround(diff.tuckShare * static_cast<double>(order.size())));
  for (std::size_t t = 0; t < tucks && t < order.size(); ++t) {
    const std::size_t i = order[t];
    const Slot& slot = slots[i];
    // The turn is dropped, not passed to another object, so tucks is an upper limit.
    if (slot.front == nullptr || slot.front->empty()) continue;
    const PixelRect& b = out.objects[i].box;
    // Raised in a copy, so that an object for which all 24 tries fail keeps its allowance of 0.
    std::vector<double> trial = allowance;
    trial[i] = diff.maxCover;
    // A tuck that hides next to nothing is refused: with maxCover 0.12 at least 0.06 must be
    // covered, with 0.36 at least 0.08.
    const double least = std::min(0.08, diff.maxCover / 2);
    for (int attempt = 0; attempt < 24; ++attempt) {
      const Prop kind = rng.Pick(*slot.front);
      const double aspect = InfoOf(kind).aspect;
      // The prop is at least half as wide as the object, and its height follows from the final
      // width. For a 160 x 160 object, ph 80 and aspect 0.5, the width rises from 40 to 80 and the
      // height becomes 160.
      const double ph = b.h * rng.Range(0.45, 0.9), pw = std::max(ph * aspect, b.w * 0.5);
      const Surface prop = PropSurface(kind, pw, pw / aspect, rng.Next());
      const double side = rng.Chance(0.5) ? 1 : -1;
      // Distance between the two centres; at a factor of 1 they would only touch side by side.
      // Widths of 160 and 80 give 36 to 102 pixels, so the boxes always share some columns.
      const double reach = (b.w + prop.Width()) / 2.0 * rng.Range(0.3, 0.85);
      int px = static_cast<int>(std::lround(b.x + b.w / 2.0 + side * reach - prop.Width() / 2.0)), py;
      if (slot.restY >= 0) {
        // The prop's foot sits lower than the object's, which makes it look nearer; on a ledge the
        // step is small so that it still stands on the ledge.
        const int below = slot.front == &stage.ledgeFront ? rng.Int(2, 8) : rng.Int(6, 30);
        py = slot.restY + below - prop.Height();
      } else {
        py = static_cast<int>(std::lround(
            b.y + b.h / 2.0 + rng.Range(0.1, 0.5) * (b.h + prop.Height()) / 2.0 - prop.Height() / 2.0));
      }
      // Try must run first, because it fills shares for the second test.
      if (!cover.Try(prop, px, py, trial, &shares) || shares[i] < least) continue;
      Blit(out.foreground, prop, px, py);
      cover.Apply(prop, px, py);
      // The raised allowance stays, so the props added below may cover more of this object, up to
      // maxCover in all.
      allowance = trial;
      break;
    }
  }
  std::vector<const Zone*> fronted;
  for (const Zone& z : stage.zones)
    if (!z.front.empty()) fronted.push_back(&z);
  // At 1536 x 2048 clutter 0.3 gives 2 props and clutter 1 gives 8.
  const int extras = fronted.empty() ? 0 : static_cast<int>(std::lround(diff.clutter * 8 * W * H / 3.1e6));
  for (int i = 0, attempts = 0; i < extras && attempts < extras * 10; ++attempts) {
    const Zone& z = *rng.Pick(fronted);
    const Prop kind = rng.Pick(z.front);
    const double ph = rng.Range(90, 190), aspect = InfoOf(kind).aspect;
    const Surface prop = PropSurface(kind, ph * aspect, ph, rng.Next());
    // Up to about a third of the prop may stick out of the area on either side.
    const int px = rng.Int(z.area.x - prop.Width() / 3, z.area.x + z.area.w - prop.Width() * 2 / 3);
    const int py = z.ground ? rng.Int(z.area.y, z.area.y + z.area.h) - prop.Height()
                            : rng.Int(z.area.y, std::max(z.area.y, z.area.y + z.area.h - prop.Height()));
    if (!cover.Try(prop, px, py, allowance, &shares)) continue;
    Blit(out.foreground, prop, px, py);
    cover.Apply(prop, px, py);
    ++i;
  }
  Blit(out.picture, out.foreground, 0, 0);

  // Runs on the finished composition and gathers every fault, so one exception reports them all
  // together with the seed.
  const std::vector<std::string> faults = CheckPlacement(out);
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
