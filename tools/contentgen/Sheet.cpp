/*
 * Places the pictures in rows, tallest first, and copies them only once the last row gives the
 * sheet's height. Rectangles are stored under the input index, so the entries keep the given order
 * despite the sort.
 */
#include "tools/contentgen/Sheet.h"

#include <algorithm>
#include <numeric>

namespace sw::contentgen {

PackedSheet PackSheet(const std::vector<std::pair<std::string, const Surface*>>& items, int maxWidth) {
  constexpr int kGap = 2;
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return items[a].second->Height() > items[b].second->Height();
  });
  int widest = 0;
  for (const auto& it : items) widest = std::max(widest, it.second->Width());
  // The sheet is 1024 wide unless maxWidth is smaller or the widest picture and its two gaps need
  // more: a picture of 1100 gives 1104.
  const int width = std::max(widest + 2 * kGap, std::min(maxWidth, 1024));
  std::vector<PixelRect> rects(items.size());
  int x = kGap, y = kGap, shelf = 0;
  for (std::size_t i : order) {
    const Surface& s = *items[i].second;
    if (x + s.Width() + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    rects[i] = {x, y, s.Width(), s.Height()};
    x += s.Width() + kGap;
    shelf = std::max(shelf, s.Height());
  }
  PackedSheet out;
  out.picture = Surface(width, y + shelf + kGap);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Blit(out.picture, *items[i].second, rects[i].x, rects[i].y);
    out.entries.push_back({items[i].first, rects[i]});
  }
  return out;
}

}  // namespace sw::contentgen
