/*
 * Judges a composed picture by its pixels, boxes and palette entries, and returns each fault as a
 * line of text. CheckPlacement measures coverage through AlphaView, writes each object's visible
 * share back into the composition and compares boxes and look-alikes. CheckTheme and CheckSizes
 * read no pixels: they need just the keys, names and nominal sizes. The look-alike groups serve
 * both the check and WithLookAlikes, so a change to them alters both.
 */
#include "tools/contentgen/Placement.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "tools/contentgen/Difficulty.h"
#include "tools/contentgen/Palette.h"

namespace sw::contentgen {

namespace {

// Objects a child takes for one another.
const std::vector<std::set<std::string>>& LookAlikeGroups() {
  // Likeness holds inside one group and does not chain: a key put in two groups would look like
  // the members of both, but those members would not look like each other.
  static const std::vector<std::set<std::string>> kGroups = {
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
  return kGroups;
}

}  // namespace

AlphaView::AlphaView(const Surface& s) {
  // An invalid surface keeps width and height at 0, so At answers 0 everywhere and never touches
  // the null data pointer.
  if (!s.Valid()) return;
  // Cairo may still hold pending drawing; the flush must come before the pixels are read directly.
  cairo_surface_flush(s.Raw());
  data_ = cairo_image_surface_get_data(s.Raw());
  stride_ = cairo_image_surface_get_stride(s.Raw());
  width_ = s.Width();
  height_ = s.Height();
}

// Cut-out pixel (x, y) is compared with picture pixel (box.x + x, box.y + y), so the cut-out must
// already be at its drawn size. Any foreground alpha above 0 counts as cover, even a faint edge.
double VisibleFraction(const Surface& cutout, const PixelRect& box, const Surface& foreground) {
  const AlphaView object(cutout), front(foreground);
  long total = 0, covered = 0;
  for (int y = 0; y < object.Height(); ++y) {
    for (int x = 0; x < object.Width(); ++x) {
      if (object.At(x, y) < kObjectAlpha) continue;
      ++total;
      if (front.At(box.x + x, box.y + y) > 0) ++covered;
    }
  }
  // With 1000 own pixels and 400 covered this gives 0.6. A cut-out without own pixels gives 0,
  // which CheckPlacement reports instead of dividing by zero.
  return total > 0 ? 1.0 - static_cast<double>(covered) / total : 0.0;
}

int CentreRadius(const PixelRect& box) {
  // A 200 x 140 box gives 14; a 25 x 25 box gives 3, not 2.
  return std::max(3, std::min(box.w, box.h) / 10);
}

bool CentreCovered(const PixelRect& box, const Surface& foreground) {
  const AlphaView front(foreground);
  const int cx = box.x + box.w / 2, cy = box.y + box.h / 2, r = CentreRadius(box);
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r && front.At(cx + x, cy + y) > 0) return true;
  return false;
}

bool LooksAlike(const std::string& a, const std::string& b) {
  // Equal keys return before the palette lookup, which throws for an unknown key.
  if (a == b || Object(a).code == Object(b).code) return true;
  return std::any_of(LookAlikeGroups().begin(), LookAlikeGroups().end(),
                     [&](const std::set<std::string>& g) { return g.count(a) && g.count(b); });
}

// One pass over the given keys: "moon" and "apple" become "apple", "full moon", "moon", sorted and
// without duplicates.
std::vector<std::string> WithLookAlikes(const std::vector<std::string>& keys) {
  std::set<std::string> out(keys.begin(), keys.end());
  for (const auto& k : keys)
    for (const auto& g : LookAlikeGroups())
      if (g.count(k)) out.insert(g.begin(), g.end());
  return {out.begin(), out.end()};
}

std::vector<std::string> CheckPlacement(Composition& c) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < c.objects.size(); ++i) {
    PlacedObject& o = c.objects[i];
    o.visible = c.foreground.Valid() ? VisibleFraction(o.cutout, o.box, c.foreground) : 1.0;
    if (o.visible < kMinVisibleFraction)
      faults.push_back(fmt::format("{}: {:.0f} % visible, needs {:.0f} %", o.name, o.visible * 100,
                                   kMinVisibleFraction * 100));
    if (c.foreground.Valid() && CentreCovered(o.box, c.foreground))
      faults.push_back(fmt::format("{}: its centre is covered", o.name));
    if (std::min(o.box.w, o.box.h) < kMinTapPixels)
      faults.push_back(fmt::format("{}: {} x {} pixels, smaller than a tap target ({} pixels)", o.name,
                                   o.box.w, o.box.h, kMinTapPixels));
    // Looking back only at earlier objects reports each overlapping pair once, under the later
    // name.
    for (std::size_t j = 0; j < i; ++j)
      if (c.objects[j].box.Intersects(o.box))
        faults.push_back(fmt::format("{}: overlaps {}", o.name, c.objects[j].name));
    for (const PlacedDecoy& d : c.decoys)
      if (LooksAlike(d.key, o.key))
        faults.push_back(fmt::format("{}: a decoy {} looks alike", o.name, d.key));
  }
  return faults;
}

std::vector<std::string> CheckTheme(Theme theme, const Composition& composition) {
  std::vector<std::string> faults;
  for (const PlacedObject& o : composition.objects)
    if (!InTheme(theme, o.key))
      faults.push_back(fmt::format("{}: not a thing of the {}", o.name, ThemeName(theme)));
  std::set<std::string> told;
  // The theme test comes first, so only foreign keys enter `told`, and a decoy drawn several times
  // gets one line.
  for (const PlacedDecoy& d : composition.decoys)
    if (!InTheme(theme, d.key) && told.insert(d.key).second)
      faults.push_back(fmt::format("{}: a decoy, not a thing of the {}", d.key, ThemeName(theme)));
  return faults;
}

std::vector<std::string> CheckSizes(const Composition& composition) {
  struct Thing {
    std::string name;
    SizeClass size;
    int nominal;
  };
  std::vector<Thing> things;
  for (const PlacedObject& o : composition.objects) things.push_back({o.name, Object(o.key).size, o.nominal});
  for (const PlacedDecoy& d : composition.decoys) things.push_back({d.key, Object(d.key).size, d.nominal});
  std::vector<std::string> faults;
  std::set<std::string> told;
  for (const Thing& a : things) {
    for (const Thing& b : things) {
      // Relies on SizeClass running from small to large. Equal nominal sizes are a fault too: a
      // small thing at 230 beside a large one at 230 is reported. Each name is reported once,
      // against the first larger thing found.
      if (a.size >= b.size || a.nominal < b.nominal || told.count(a.name)) continue;
      faults.push_back(fmt::format("{}: drawn at {}, the {} {} at {}", a.name, a.nominal,
                                   SizeClassName(b.size), b.name, b.nominal));
      told.insert(a.name);
    }
  }
  return faults;
}

}  // namespace sw::contentgen
