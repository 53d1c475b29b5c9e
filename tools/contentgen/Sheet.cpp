#include "tools/contentgen/Sheet.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <numeric>

namespace sw::contentgen {
namespace {

// Every sprite keeps this many transparent pixels to each side of it, between sprites as at the
// sheet's edges: the filtered draws of one never sample its neighbour.
constexpr int kGap = 2;

struct Size {
  int w = 0;
  int h = 0;
};

// Places rectangles one after the other in a strip `width` wide and as tall as need be, each at the
// lowest place it fits (the leftmost of those): the free space is kept as every maximal free
// rectangle, so a rectangle also drops into a hole beside or below taller ones. Returns the
// height used; `at` gets each rectangle's corner, by index.
int PackStrip(const std::vector<Size>& sizes, const std::vector<std::size_t>& order, int width,
              std::vector<PixelRect>& at) {
  constexpr int kOpen = INT_MAX / 2;  // the strip's free height
  std::vector<PixelRect> free{{0, 0, width, kOpen}};
  std::vector<PixelRect> next;
  int height = 0;
  for (std::size_t i : order) {
    const Size s = sizes[i];
    const PixelRect* best = nullptr;
    for (const PixelRect& f : free) {
      if (s.w > f.w || s.h > f.h) continue;
      if (!best || f.y < best->y || (f.y == best->y && f.x < best->x)) best = &f;
    }
    if (!best) return kOpen;  // wider than the strip
    const PixelRect placed{best->x, best->y, s.w, s.h};
    at[i] = placed;
    height = std::max(height, placed.y + placed.h);
    // Every free rectangle the new one overlaps gives way to the parts of it on each side.
    next.clear();
    for (const PixelRect& f : free) {
      if (!f.Intersects(placed)) {
        next.push_back(f);
        continue;
      }
      if (placed.x > f.x) next.push_back({f.x, f.y, placed.x - f.x, f.h});
      if (placed.x + placed.w < f.x + f.w)
        next.push_back({placed.x + placed.w, f.y, f.x + f.w - placed.x - placed.w, f.h});
      if (placed.y > f.y) next.push_back({f.x, f.y, f.w, placed.y - f.y});
      if (placed.y + placed.h < f.y + f.h)
        next.push_back({f.x, placed.y + placed.h, f.w, f.y + f.h - placed.y - placed.h});
    }
    // A free rectangle inside another is no place of its own.
    free.clear();
    for (std::size_t a = 0; a < next.size(); ++a) {
      const PixelRect& r = next[a];
      bool inside = false;
      for (std::size_t b = 0; b < next.size() && !inside; ++b) {
        if (a == b) continue;
        const PixelRect& o = next[b];
        const bool within = r.x >= o.x && r.y >= o.y && r.x + r.w <= o.x + o.w && r.y + r.h <= o.y + o.h;
        // Of two equal rectangles, the first stays.
        inside = within && (r.x != o.x || r.y != o.y || r.w != o.w || r.h != o.h || b < a);
      }
      if (!inside) free.push_back(r);
    }
  }
  return height;
}

}  // namespace

PackedSheet PackSheet(const std::vector<std::pair<std::string, const Surface*>>& items, int maxWidth) {
  // Each sprite takes its size and one gap to its right and below it; the sheet adds one gap at
  // its left and top edges.
  std::vector<Size> padded;
  int widest = 0;
  for (const auto& it : items) {
    padded.push_back({it.second->Width() + kGap, it.second->Height() + kGap});
    widest = std::max(widest, padded.back().w);
  }
  // The driver holds the whole sheet: the smallest of the packings tried, in several orders on
  // every width from the widest sprite's up to the widest sheet (or the widest sprite, beyond it).
  using Before = std::function<bool(const Size&, const Size&)>;
  const std::array<Before, 4> orders = {
      [](const Size& a, const Size& b) { return a.h > b.h; },
      [](const Size& a, const Size& b) { return a.w > b.w; },
      [](const Size& a, const Size& b) {
        return static_cast<long>(a.w) * a.h > static_cast<long>(b.w) * b.h;
      },
      [](const Size& a, const Size& b) { return std::max(a.w, a.h) > std::max(b.w, b.h); },
  };
  std::vector<std::vector<std::size_t>> sequences;
  for (const Before& before : orders) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(padded[a], padded[b]); });
    if (std::find(sequences.begin(), sequences.end(), order) == sequences.end()) sequences.push_back(order);
  }
  // A strip wider than every sprite side by side packs as that one row does.
  int row = 0;
  for (const Size& s : padded) row += s.w;
  const int lastWidth = std::max(widest, std::min(maxWidth - kGap, row));
  std::vector<PixelRect> trial(items.size()), rects(items.size());
  // The smallest sheet no taller than the widest allowed, unless none is.
  auto rank = [&](int w, int h) { return std::pair{h > maxWidth, static_cast<long>(w) * h}; };
  int bestWidth = 0, bestHeight = 0;
  for (int width = widest; width <= lastWidth; ++width) {
    for (const auto& order : sequences) {
      const int height = PackStrip(padded, order, width, trial) + kGap;
      // The sheet ends at its rightmost sprite, whatever room the strip had beside it.
      int used = 0;
      for (const PixelRect& r : trial) used = std::max(used, r.x + r.w);
      used += kGap;
      if (bestWidth == 0 || rank(used, height) < rank(bestWidth, bestHeight)) {
        bestWidth = used;
        bestHeight = height;
        rects = trial;
      }
    }
  }
  PackedSheet out;
  out.picture = Surface(bestWidth, bestHeight);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PixelRect r{rects[i].x + kGap, rects[i].y + kGap, items[i].second->Width(),
                      items[i].second->Height()};
    Blit(out.picture, *items[i].second, r.x, r.y);
    out.entries.push_back({items[i].first, r});
  }
  return out;
}

}  // namespace sw::contentgen
