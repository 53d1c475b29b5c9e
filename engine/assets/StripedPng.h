#pragma once
// Decoding a striped PNG picture in parallel. The content generator writes its
// large pictures as standard PNG files whose zlib stream is fully flushed at the
// start of every strip of rows, each strip's first row filtered without the row
// above, with a private chunk "swSt" before the IDAT data listing where each
// strip begins (docs/bundle-format.md). Each strip then inflates and unfilters
// on a thread of its own, into its rows of the one picture.
//
// Anything unexpected (no strip table, a picture that is not 8-bit RGB or RGBA
// or is interlaced, chunks that would change its colours, a bad CRC, offsets
// out of range or not increasing, a strip that does not end where the next
// begins, an inflate error or a wrong length, a strip's first row filtered with
// the row above, a wrong Adler-32) makes the decoder give up on the whole
// picture: the caller then decodes it with libpng, so the result is always
// libpng's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sw {

struct PngStripLayout {
  struct Strip {
    uint32_t firstRow = 0;
    uint32_t offset = 0;  // where its deflate data begins in the concatenated IDAT data
  };
  // One IDAT chunk's data: where it lies in the file and in the concatenated stream.
  struct Piece {
    size_t fileOffset = 0;
    size_t streamOffset = 0;
    size_t length = 0;
  };
  uint32_t width = 0, height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<Strip> strips;
  std::vector<Piece> pieces;
  size_t streamLength = 0;
};

// The strip layout of a PNG file, checked against its chunks (each chunk's CRC,
// the header, the strip table, the zlib header): nullopt when the file is not a
// striped picture the parallel decoder takes.
std::optional<PngStripLayout> ReadPngStripLayout(std::span<const uint8_t> png);

// Decodes a striped picture to RGBA8 (straight alpha, rows top to bottom) on up
// to `maxThreads` threads (0: as many as the machine offers, at most 8; the
// browser build decodes the strips one after the other). nullopt when the
// picture is not one or anything in it is inconsistent; width and height are
// set only on success.
std::optional<std::vector<uint8_t>> DecodeStripedPng(std::span<const uint8_t> png, int* width, int* height,
                                                     unsigned maxThreads = 0);

}  // namespace sw
