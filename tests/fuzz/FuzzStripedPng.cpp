// A picture from a bundle as the striped decoder reads it: its chunks, the
// strip table and each strip's data, decoded on one thread and on several.
// Whatever it makes of the input, it either gives a whole picture or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/assets/StripedPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> png(data, size);
  auto layout = sw::ReadPngStripLayout(png);
  for (unsigned threads : {1u, 3u}) {
    int w = 0, h = 0;
    auto px = sw::DecodeStripedPng(png, &w, &h, threads);
    if (px && !layout) std::abort();  // a picture from a file whose layout does not hold
    if (px && px->size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) std::abort();
  }
  return 0;
}
