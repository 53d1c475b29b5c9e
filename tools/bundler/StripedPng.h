#pragma once
// Writes large pictures as standard PNG files that the game can decode in
// parallel: the zlib stream is fully flushed (byte-aligned, no back-references
// across it) at the start of every strip of rows, each strip's first row is
// filtered without the row above (None or Sub), and a private ancillary chunk
// "swSt" before the IDAT chunks lists each strip's first row and where its
// data begins in the concatenated IDAT data. Every PNG reader reads the file
// as usual and skips the chunk; docs/bundle-format.md describes it.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace sw::bundler {

// How many strips a picture of this many rows is cut into by default: about
// 256 rows each, at most 8 (measured in bench/png_bench).
int DefaultStripCount(int height);

// `pixels` holds `height` rows of `width` * `channels` bytes, top to bottom:
// channels 3 is 8-bit RGB, 4 is 8-bit RGBA (straight alpha). `strips` is
// clamped to 1..height; the output is the same bytes for the same input.
Result<std::vector<uint8_t>> EncodeStripedPng(int width, int height, int channels,
                                              std::span<const uint8_t> pixels, int strips);

}  // namespace sw::bundler
