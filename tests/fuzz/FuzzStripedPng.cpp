// A picture from a bundle as the striped decoder reads it: its chunks, the
// strip table and each strip's data, decoded on one thread and on several.
// Whatever it makes of the input, it either gives a whole picture or nothing.
// Each input is tried as it is and with its chunks' CRCs written afresh, so
// that mutations reach the table and the strips' data past the CRC checks.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/assets/StripedPng.h"

namespace {

void Decode(std::span<const uint8_t> png) {
  auto layout = sw::ReadPngStripLayout(png);
  for (unsigned threads : {1u, 3u}) {
    int w = 0, h = 0;
    auto px = sw::DecodeStripedPng(png, &w, &h, threads);
    if (px && !layout) std::abort();  // a picture from a file whose layout does not hold
    if (px && px->size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) std::abort();
  }
}

std::vector<uint8_t> WithFreshCrcs(std::span<const uint8_t> in) {
  std::vector<uint8_t> png(in.begin(), in.end());
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length =
        (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
    if (length > png.size() - at - 12) break;
    const auto crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(4 + length)));
    for (size_t i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> png(data, size);
  Decode(png);
  Decode(WithFreshCrcs(png));
  return 0;
}
