#include "engine/assets/EdgeBleed.h"

#include <cstddef>
#include <cstring>

#include "engine/assets/BundleFormat.h"

namespace sw {

void BleedRow(uint8_t* row, const uint8_t* above, const uint8_t* below, int width) {
  const uint8_t* rows[3] = {above, row, below};
  // Whether column x of the three rows holds a visible pixel. A clear pixel with none in its own
  // column or the two beside it has no colour to take, and most of a cut-out's margin is such:
  // it is passed over after three looks instead of eight. (The bleed writes colours only, so the
  // alphas looked at do not change during the row.)
  auto visible = [&](int x) {
    if (x >= width) return false;
    const size_t a = static_cast<size_t>(x) * 4 + 3;
    return row[a] != 0 || (above && above[a] != 0) || (below && below[a] != 0);
  };
  bool left = false, middle = visible(0);
  for (int x = 0; x < width; ++x) {
    const bool right = visible(x + 1);
    const bool near = left || middle || right;
    left = middle;
    middle = right;
    uint8_t* p = row + static_cast<size_t>(x) * 4;
    if (p[3] != 0 || !near) continue;
    int r = 0, g = 0, b = 0, n = 0;
    for (const uint8_t* line : rows) {
      if (!line) continue;
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        if (nx < 0 || nx >= width || (line == row && dx == 0)) continue;
        const uint8_t* q = line + static_cast<size_t>(nx) * 4;
        if (q[3] == 0) continue;
        r += q[0];
        g += q[1];
        b += q[2];
        ++n;
      }
    }
    if (n == 0) continue;
    p[0] = static_cast<uint8_t>(r / n);
    p[1] = static_cast<uint8_t>(g / n);
    p[2] = static_cast<uint8_t>(b / n);
  }
}

void BleedRows(uint8_t* px, int w, int h, int y0, int y1) {
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = px + stride * static_cast<size_t>(y);
    // Neighbours are bounded by the picture, not the band, so row y0 may read row y0 - 1.
    BleedRow(row, y > 0 ? row - stride : nullptr, y + 1 < h ? row + stride : nullptr, w);
  }
}

bool PngEdgesBled(std::span<const uint8_t> png) {
  if (!bundle_format::IsPng(png)) return false;
  size_t at = 8;
  while (png.size() - at >= 12) {
    const uint8_t* c = png.data() + at;
    const uint32_t length = bundle_format::ReadBigEndian32(png, at);
    if (std::memcmp(c + 4, "IDAT", 4) == 0) return false;
    if (std::memcmp(c + 4, kBledChunk, 4) == 0) return true;
    if (length > png.size() - at - 12) return false;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

}  // namespace sw
