/*
 * Encodes RGB or RGBA pixels as a PNG whose compressed data can be entered at several rows.
 * EncodeStripedPng cuts the picture into strips, filters their rows with FilterRow and deflates
 * them one after another into a single zlib stream, with a full flush between strips. A "swSt"
 * chunk ahead of the image data lists each strip's first row and stream offset. Since filters do
 * not reach across strips and the flush clears the compressor's history, strips can be decoded
 * independently, while an ordinary PNG reader can still take the stream as a whole.
 */
#include "tools/bundler/StripedPng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace sw::bundler {
namespace {

constexpr size_t kIdatChunkBytes = 1 << 16;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, but the CRC covers type and data, hence typeAt. The type is a
// four-letter literal whose closing null is not written.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutU32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left, above and upper left is nearest to a + b - c. Ties go to a, then b, and
// decoders rely on that order. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and
// 6, so the result is 20.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters one row with the filter whose output has the smallest sum of
// absolute (signed) bytes, the usual heuristic. A strip's first row has no
// row above it to use: only None and Sub are tried there.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, std::vector<uint8_t>& out) {
  std::array<std::vector<uint8_t>, 5> tried;
  uint64_t bestCost = UINT64_MAX;
  size_t best = 0;
  const size_t filters = above ? 5 : 2;
  for (size_t f = 0; f < filters; ++f) {
    auto& t = tried[f];
    t.resize(n);
    uint64_t cost = 0;
    for (size_t i = 0; i < n; ++i) {
      // Looks back one whole pixel, so a channel is predicted from the same channel. Neighbours
      // outside the row or strip count as 0, as the decoder assumes.
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = above ? above[i] : 0;
      const int c = (above && i >= bpp) ? above[i - bpp] : 0;
      int predicted = 0;
      switch (f) {
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          break;
      }
      // The difference wraps modulo 256, which the decoder undoes. The cost reads it as signed: 5
      // - 7 is stored as 254 but costs 2.
      const auto v = static_cast<uint8_t>(row[i] - predicted);
      t[i] = v;
      cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = f;
    }
  }
  // The filter's number leads the row, which is why a filtered row takes stride + 1 bytes.
  out.push_back(static_cast<uint8_t>(best));
  out.insert(out.end(), tried[best].begin(), tried[best].end());
}

}  // namespace

// One strip for every 32 rows begun: 100 rows give 131 / 32 = 4. From 2017 rows on the count stays
// at 64.
int DefaultStripCount(int height) {
  return std::clamp((height + 31) / 32, 1, 64);
}

Result<std::vector<uint8_t>> EncodeStripedPng(int width, int height, int channels,
                                              std::span<const uint8_t> pixels, int strips) {
  if (width <= 0 || height <= 0) return MakeError("a PNG picture needs a positive size");
  if (channels != 3 && channels != 4) return MakeError("a striped PNG picture is RGB or RGBA");
  const size_t bpp = static_cast<size_t>(channels);
  const size_t stride = static_cast<size_t>(width) * bpp;
  if (pixels.size() != stride * static_cast<size_t>(height)) {
    return MakeError("the pixels do not fill a " + std::to_string(width) + "x" + std::to_string(height) +
                     " picture");
  }
  strips = std::clamp(strips, 1, height);
  // Rounding the rows up can leave fewer strips than asked for, so the count is worked out again.
  // With 10 rows and 6 strips, each strip takes 2 rows and 5 strips remain; a sixth would start at
  // row 10, past the end.
  const int rowsPerStrip = (height + strips - 1) / strips;
  strips = (height + rowsPerStrip - 1) / rowsPerStrip;

  z_stream z{};
  // The settings libpng uses for filtered pictures, so the files stay as small as before.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
    return MakeError("cannot start compressing");
  // The buffer is not enlarged later, so it gets extra room per strip for what the full flushes
  // add to deflateBound's estimate.
  std::vector<uint8_t> stream(
      deflateBound(&z, static_cast<uLong>((stride + 1) * static_cast<size_t>(height))) +
      static_cast<size_t>(strips) * 16 + 64);
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(stream.size());
  std::vector<uint32_t> firstRows, offsets;
  std::vector<uint8_t> filtered;
  filtered.reserve((stride + 1) * static_cast<size_t>(rowsPerStrip));
  bool failed = false;
  for (int s = 0; s < strips && !failed; ++s) {
    const int first = s * rowsPerStrip, end = std::min(height, first + rowsPerStrip);
    // Strip 0 begins after the two bytes of the zlib header, every other one after a full flush.
    firstRows.push_back(static_cast<uint32_t>(first));
    offsets.push_back(s == 0 ? 2u : static_cast<uint32_t>(z.total_out));
    filtered.clear();
    for (int y = first; y < end; ++y) {
      const uint8_t* row = pixels.data() + stride * static_cast<size_t>(y);
      FilterRow(row, y == first ? nullptr : row - stride, stride, bpp, filtered);
    }
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    const int flush = s + 1 == strips ? Z_FINISH : Z_FULL_FLUSH;
    const int rc = deflate(&z, flush);
    // A strip succeeds only if all its input was taken; the last one must also report the end of
    // the stream.
    failed = z.avail_in != 0 || (flush == Z_FINISH ? rc != Z_STREAM_END : rc != Z_OK);
  }
  // The total is read before deflateEnd, which runs ahead of the failure test so that zlib's
  // memory is freed either way.
  const size_t streamBytes = z.total_out;
  deflateEnd(&z);
  if (failed) return MakeError("cannot compress the picture");

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.push_back(8);                      // bit depth
  header.push_back(channels == 3 ? 2 : 6);  // colour type: RGB or RGBA
  header.insert(header.end(), {0, 0, 0});   // deflate, adaptive filtering, not interlaced
  PutChunk(png, "IHDR", header);
  std::vector<uint8_t> table;
  PutU32(table, static_cast<uint32_t>(strips));
  for (size_t i = 0; i < firstRows.size(); ++i) {
    PutU32(table, firstRows[i]);
    PutU32(table, offsets[i]);
  }
  PutChunk(png, "swSt", table);
  const std::span<const uint8_t> data(stream.data(), streamBytes);
  // Chunk borders ignore the strips, so the table's offsets count through the joined IDAT data. A
  // stream of 150000 bytes is split into 65536, 65536 and 18928.
  for (size_t at = 0; at < streamBytes; at += kIdatChunkBytes)
    PutChunk(png, "IDAT", data.subspan(at, std::min(kIdatChunkBytes, streamBytes - at)));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace sw::bundler
