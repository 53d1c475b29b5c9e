#include "tools/contentgen/Compose.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/contentgen/Random.h"
#include "tools/contentgen/Scenery.h"

namespace sw::contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMargin = 36;          // objects keep clear of the picture's edges
constexpr int kHiddenSpacing = 44;   // free space between two hidden objects
constexpr int kDecoyClearance = 14;  // decoys never come closer than this to a hidden object
constexpr int kShadowPad = 14;

bool CrossesSeam(const PixelRect& r, const std::vector<int>& seams) {
  return std::any_of(seams.begin(), seams.end(), [&](int s) { return r.x - 16 < s && s < r.x + r.w + 16; });
}

void DrawShadow(const Surface& picture, const Surface& cutout, int x, int y) {
  Surface padded(cutout.Width() + 2 * kShadowPad, cutout.Height() + 2 * kShadowPad);
  Blit(padded, cutout, kShadowPad, kShadowPad);
  const Surface shadow = ShadowOf(padded, 6, 0.12, 0.1, 0.2, 0.3);
  Blit(picture, shadow, x - kShadowPad + 5, y - kShadowPad + 9);
}

double OverlapFraction(const PixelRect& a, const PixelRect& b) {
  const int ix = std::max(0, std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x));
  const int iy = std::max(0, std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
  const double smaller = std::min(static_cast<double>(a.w) * a.h, static_cast<double>(b.w) * b.h);
  return smaller > 0 ? (static_cast<double>(ix) * iy) / smaller : 0;
}

}  // namespace

Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation) {
  const Surface base = art.Render(code, size);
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

Composition Compose(const SceneSpec& spec, Twemoji& art) {
  Random rng(Random::SeedFrom(spec.seed));
  const int W = spec.width, H = spec.height;
  Composition out;
  out.picture = Surface(W, H);

  // Hidden objects first: their places decide where everything else may go.
  std::vector<PixelRect> hiddenBoxes;
  for (const HiddenSpec& h : spec.hidden) {
    PlacedObject placed{
        h.name, h.key, h.rotation, {}, MakeCutout(art, Object(h.key).code, h.size, h.rotation)};
    const int w = placed.cutout.Width(), hh = placed.cutout.Height();
    bool ok = false;
    for (int attempt = 0; attempt < 3000 && !ok; ++attempt) {
      const int spacing = attempt < 1500 ? kHiddenSpacing : 8;
      const PixelRect r{rng.Int(kMargin, W - w - kMargin), rng.Int(kMargin + H / 20, H - hh - kMargin), w,
                        hh};
      if (CrossesSeam(r, spec.seams)) continue;
      if (std::any_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                      [&](const PixelRect& o) { return o.Inflated(spacing).Intersects(r); }))
        continue;
      placed.box = r;
      ok = true;
    }
    if (!ok) throw std::runtime_error("no room for object " + h.name + " in " + spec.seed);
    hiddenBoxes.push_back(placed.box);
    out.objects.push_back(std::move(placed));
  }

  Context cr(out.picture);
  DrawBackdrop(cr, spec.theme, W, H, rng);

  const auto clearOfHidden = [&](const PixelRect& r, int clearance) {
    return std::none_of(hiddenBoxes.begin(), hiddenBoxes.end(),
                        [&](const PixelRect& o) { return o.Inflated(clearance).Intersects(r); });
  };

  // Scenery props, then decoy objects: things to look at that are not in the tray.
  const int props = W * H / 140000;
  for (int i = 0; i < props; ++i) {
    const int s = rng.Int(90, 200);
    const PixelRect r{rng.Int(0, W - s), rng.Int(H / 4, H - s), s, s};
    if (!clearOfHidden(r, kDecoyClearance)) continue;
    DrawProp(cr, spec.theme, r.x, r.y, s, rng);
  }

  // Decoys never show a hidden object, nor one that looks much like it.
  static const std::vector<std::set<std::string>> kLookAlikes = {
      {"star", "glowing star", "shooting star", "comet"},
      {"moon", "full moon"},
      {"leaf", "maple leaf", "herb", "clover"},
      {"ice cream", "ice cream cone"},
      {"hen", "rooster", "chick", "turkey"},
      {"car", "taxi", "police car"},
      {"bus", "tram", "train"},
      {"cake", "birthday cake", "pie", "cupcake"},
      {"umbrella", "beach umbrella"},
      {"fish", "tropical fish"},
      {"bird", "dove"},
      {"rabbit", "mouse"},
      {"scooter", "motor scooter"},
      {"milk", "cup with straw", "juice box"},
      {"gloves", "socks"},
      {"tulip", "rose"},
  };
  std::set<std::string> hiddenKeys;
  for (const auto& h : spec.hidden) {
    hiddenKeys.insert(h.key);
    for (const auto& group : kLookAlikes)
      if (group.count(h.key)) hiddenKeys.insert(group.begin(), group.end());
  }
  std::vector<std::string> themed, others;
  for (const auto& k : ThemeObjects(spec.theme))
    if (!hiddenKeys.count(k)) themed.push_back(k);
  for (const auto& o : Palette())
    if (!hiddenKeys.count(o.key) && std::find(themed.begin(), themed.end(), o.key) == themed.end())
      others.push_back(o.key);

  std::vector<PixelRect> decoyBoxes;
  std::map<std::string, int> uses;  // each decoy at most twice, so the picture stays varied
  const int decoys = W * H / 72000;
  for (int i = 0, attempts = 0; i < decoys && attempts < decoys * 40; ++attempts) {
    const std::string& key = (!themed.empty() && rng.Chance(0.6)) ? rng.Pick(themed) : rng.Pick(others);
    if (uses[key] >= 2) continue;
    const int size = rng.Int(110, 210);
    const double rotation = rng.Chance(0.4) ? rng.Range(-35, 35) : 0;
    const Surface cut = MakeCutout(art, Object(key).code, size, rotation);
    const PixelRect r{rng.Int(0, W - cut.Width()), rng.Int(0, H - cut.Height()), cut.Width(), cut.Height()};
    if (!clearOfHidden(r, kDecoyClearance)) continue;
    if (std::any_of(decoyBoxes.begin(), decoyBoxes.end(),
                    [&](const PixelRect& o) { return OverlapFraction(o, r) > 0.3; }))
      continue;
    DrawShadow(out.picture, cut, r.x, r.y);
    Blit(out.picture, cut, r.x, r.y);
    decoyBoxes.push_back(r);
    ++uses[key];
    ++i;
  }

  // Every shadow before any hidden object, so no shadow darkens a neighbour.
  for (const PlacedObject& o : out.objects) DrawShadow(out.picture, o.cutout, o.box.x, o.box.y);
  for (const PlacedObject& o : out.objects) Blit(out.picture, o.cutout, o.box.x, o.box.y);

  std::vector<PixelRect> keep;
  for (const auto& b : hiddenBoxes) keep.push_back(b.Inflated(6));
  DrawForeground(cr, spec.theme, W, H, keep, rng);
  return out;
}

Surface Thumbnail(const Surface& picture, int width, int height) {
  const double aspect = static_cast<double>(width) / height;
  int cw = picture.Width(), ch = static_cast<int>(std::lround(cw / aspect));
  if (ch > picture.Height()) {
    ch = picture.Height();
    cw = static_cast<int>(std::lround(ch * aspect));
  }
  const PixelRect crop{(picture.Width() - cw) / 2, (picture.Height() - ch) / 2, cw, ch};
  return picture.Crop(crop).Scaled(width, height);
}

}  // namespace sw::contentgen
