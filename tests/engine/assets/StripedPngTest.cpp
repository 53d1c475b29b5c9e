// Striped pictures: the parallel decoder gives libpng's pixels, and anything
// inconsistent in a striped file falls back to libpng's result (or to its
// failure when libpng fails too), never half a picture.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/StripedPng.h"
#include "engine/assets/Texture.h"
#include "tools/bundler/PngEncoder.h"
#include "tools/bundler/StripedPng.h"

namespace sw {
namespace {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> Libpng(const Bytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  Bytes px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return px;
}

// Smooth gradients, flat patches and noise, so that every filter gets chosen somewhere.
Bytes Picture(int w, int h, int channels) {
  Bytes px(static_cast<size_t>(w) * h * channels);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245u + 12345u;
        uint8_t v = static_cast<uint8_t>(x * (c + 1) + y * 3);
        if ((x / 8 + y / 8) % 3 == 0) v = static_cast<uint8_t>(seed >> 24);
        if ((x / 16) % 4 == 1) v = 90;
        if (c == 3) v = (x + y) % 5 == 0 ? 0 : static_cast<uint8_t>(128 + (x % 128));
        px[(static_cast<size_t>(y) * w + x) * channels + c] = v;
      }
    }
  }
  return px;
}

struct Shape {
  int width, height, channels, strips;
};

// A stream's strips put together, taking what is ready until it ends (with `waitAtOnce`,
// everything in one waiting call), and the most strips it held at once.
struct Streamed {
  StripStream::State state = StripStream::State::Pending;
  Bytes rgba;
  std::vector<int> rowsSeen;  // how often each row was handed over
  bool inOrder = true;        // every call's rows right after the last call's
  uint32_t nextRow = 0;
  size_t mostHeld = 0;
  size_t calls = 0;
};
Streamed Stream(const Bytes& png, unsigned maxHeld, bool waitAtOnce, unsigned threads = 0) {
  auto layout = ReadPngStripLayout(png);
  Streamed out;
  if (!layout) return out;
  out.rgba.assign(size_t{layout->width} * layout->height * 4, 0);
  out.rowsSeen.assign(layout->height, 0);
  StripStream stream(sw::OwnBytes(png), *layout, maxHeld, threads);
  const size_t stride = size_t{layout->width} * 4;
  while (out.state == StripStream::State::Pending) {
    ++out.calls;
    out.state = stream.Take(
        [&](uint32_t firstRow, uint32_t rows, std::span<const uint8_t> rgba) {
          out.mostHeld = std::max(out.mostHeld, stream.held());
          EXPECT_EQ(rgba.size(), stride * rows);
          for (uint32_t r = firstRow; r < firstRow + rows && r < out.rowsSeen.size(); ++r) ++out.rowsSeen[r];
          out.inOrder = out.inOrder && firstRow == out.nextRow;
          out.nextRow = firstRow + rows;
          std::memcpy(out.rgba.data() + stride * firstRow, rgba.data(),
                      std::min(rgba.size(), out.rgba.size() - stride * firstRow));
        },
        waitAtOnce);
  }
  return out;
}

class StripedPngMatchesLibpng : public ::testing::TestWithParam<Shape> {};

TEST_P(StripedPngMatchesLibpng, OnAnyNumberOfThreads) {
  const Shape s = GetParam();
  const Bytes px = Picture(s.width, s.height, s.channels);
  auto png = bundler::EncodeStripedPng(s.width, s.height, s.channels, px, s.strips);
  ASSERT_TRUE(png.ok()) << png.error();
  auto layout = ReadPngStripLayout(*png);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->strips.size(), static_cast<size_t>(std::min(s.strips, s.height)));
  auto expected = Libpng(*png);
  ASSERT_TRUE(expected.has_value());
  for (unsigned threads : {1u, 3u, 0u}) {
    int w = 0, h = 0;
    auto decoded = DecodeStripedPng(*png, &w, &h, threads);
    ASSERT_TRUE(decoded.has_value()) << threads << " threads";
    EXPECT_EQ(w, s.width);
    EXPECT_EQ(h, s.height);
    EXPECT_TRUE(*decoded == *expected) << threads << " threads";
  }
  // Strip by strip, a few held at a time or all at once: every row once, in order, the texture
  // decoder's pixels (an RGBA picture's transparent pixels take their neighbours' colour across
  // the strips' edges as within them).
  int dw = 0, dh = 0;
  auto decodedWhole = Texture::DecodePixels(*png, &dw, &dh);
  ASSERT_TRUE(decodedWhole.ok());
  if (s.channels == 3) {
    EXPECT_TRUE(*decodedWhole == *expected);
  }
  for (unsigned maxHeld : {1u, 2u}) {
    for (bool waitAtOnce : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "held " << maxHeld << (waitAtOnce ? ", waiting" : ""));
      const Streamed streamed = Stream(*png, maxHeld, waitAtOnce);
      ASSERT_EQ(streamed.state, StripStream::State::Done);
      EXPECT_TRUE(streamed.rgba == *decodedWhole);
      EXPECT_TRUE(
          std::all_of(streamed.rowsSeen.begin(), streamed.rowsSeen.end(), [](int n) { return n == 1; }));
      EXPECT_TRUE(streamed.inOrder);
      EXPECT_LE(streamed.mostHeld, maxHeld);
      EXPECT_GE(streamed.mostHeld, 1u);
    }
  }
  // With no helper thread (as in the browser), a call that does not wait decodes as many strips
  // as it may hold.
  const Streamed alone = Stream(*png, 2, false, 1);
  ASSERT_EQ(alone.state, StripStream::State::Done);
  EXPECT_TRUE(alone.rgba == *decodedWhole);
  EXPECT_EQ(alone.calls, (layout->strips.size() + 1) / 2);
  // Through the texture decoder, the same as the same pixels written the usual way.
  Bytes rgba = px;
  if (s.channels == 3) {
    rgba.clear();
    for (size_t i = 0; i < px.size(); i += 3) rgba.insert(rgba.end(), {px[i], px[i + 1], px[i + 2], 255});
  }
  auto plain = bundler::EncodePng(s.width, s.height, rgba);
  ASSERT_TRUE(plain.ok());
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  auto viaStrips = Texture::DecodePixels(*png, &w1, &h1);
  auto viaLibpng = Texture::DecodePixels(*plain, &w2, &h2);
  ASSERT_TRUE(viaStrips.ok() && viaLibpng.ok());
  EXPECT_TRUE(*viaStrips == *viaLibpng);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StripedPngMatchesLibpng,
                         ::testing::Values(Shape{61, 203, 3, 8},     // height not a multiple of the strips
                                           Shape{64, 64, 4, 1},      // one strip
                                           Shape{300, 1000, 3, 16},  // many
                                           Shape{33, 40, 4, 7}, Shape{20, 12, 4, 6},  // strips of two rows
                                           Shape{5, 6, 3, 50}, Shape{7, 9, 4, 50}));  // a strip per row

// A striped RGB file built from filtered rows as given, for the faults the
// writer never makes: `flush` between strips, the table as given.
struct Fault {
  std::string name;
  std::function<void(std::vector<uint32_t>& rows, std::vector<uint32_t>& offsets)> table;
  std::function<void(Bytes& filtered)> rows;
  int flush = Z_FULL_FLUSH;
  std::function<void(Bytes& png)> file;
};

constexpr int kW = 40, kH = 30, kStrips = 3;

void PutU32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// Rows the same on every line (so deflate reaches back across strips unless flushed),
// filtered Sub on strip-first rows and by turns Sub, Up, Average, Paeth, None elsewhere.
Bytes BuildFaulty(const Fault& f) {
  const size_t stride = kW * 3;
  Bytes filtered;
  for (int y = 0; y < kH; ++y) {
    filtered.push_back(static_cast<uint8_t>(y % (kH / kStrips) == 0 ? 1 : y % 5));
    for (size_t i = 0; i < stride; ++i) filtered.push_back(static_cast<uint8_t>(i * 7 % 13));
  }
  if (f.rows) f.rows(filtered);
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  Bytes stream(deflateBound(&z, static_cast<uLong>(filtered.size())) + 256);
  z.next_out = stream.data();
  z.avail_out = static_cast<uInt>(stream.size());
  std::vector<uint32_t> rows, offsets;
  const size_t stripBytes = (stride + 1) * (kH / kStrips);
  for (int s = 0; s < kStrips; ++s) {
    rows.push_back(static_cast<uint32_t>(s * (kH / kStrips)));
    offsets.push_back(s == 0 ? 2u : static_cast<uint32_t>(z.total_out));
    z.next_in = filtered.data() + stripBytes * s;
    z.avail_in = static_cast<uInt>(s + 1 == kStrips ? filtered.size() - stripBytes * s : stripBytes);
    deflate(&z, s + 1 == kStrips ? Z_FINISH : f.flush);
  }
  stream.resize(z.total_out);
  deflateEnd(&z);
  if (f.table) f.table(rows, offsets);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutU32(header, kW);
  PutU32(header, kH);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  Bytes table;
  PutU32(table, static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    PutU32(table, rows[i]);
    PutU32(table, offsets[i]);
  }
  PutChunk(png, "swSt", table);
  // Two IDAT chunks, split inside the second strip.
  const size_t split = stream.size() / 2;
  PutChunk(png, "IDAT", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(split)));
  PutChunk(png, "IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(split), stream.end()));
  PutChunk(png, "IEND", {});
  if (f.file) f.file(png);
  return png;
}

// Where chunk `type` begins in the file (its length field).
size_t ChunkAt(const Bytes& png, const char* type) {
  for (size_t at = 8; at + 8 <= png.size();) {
    if (std::memcmp(png.data() + at + 4, type, 4) == 0) return at;
    at += 12 +
          ((size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3]);
  }
  return png.size();
}

size_t LastChunkAt(const Bytes& png, const char* type) {
  size_t found = png.size();
  for (size_t at = 8; at + 8 <= png.size();) {
    if (std::memcmp(png.data() + at + 4, type, 4) == 0) found = at;
    at += 12 +
          ((size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3]);
  }
  return found;
}

// Writes the CRC of the chunk at `at` again, after its data was changed.
void FixCrc(Bytes& png, size_t at) {
  const size_t length =
      (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
  const auto crc = static_cast<uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(4 + length)));
  for (size_t i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

void InsertChunkBefore(Bytes& png, const char* before, const char* type, const Bytes& data) {
  Bytes chunk;
  PutChunk(chunk, type, data);
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(ChunkAt(png, before)), chunk.begin(), chunk.end());
}

TEST(StripedPngFaults, TheSoundFileDecodesInStrips) {
  const Bytes png = BuildFaulty({"sound"});
  int w = 0, h = 0;
  auto decoded = DecodeStripedPng(png, &w, &h);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(*decoded == *Libpng(png));
}

TEST(StripedPngFaults, EachFallsBackToLibpngsResult) {
  using Rows = std::vector<uint32_t>;
  const size_t stride = kW * 3 + 1;
  const std::vector<Fault> faults = {
      {"offsets not increasing", [](Rows&, Rows& o) { std::swap(o[1], o[2]); }},
      {"an offset past the data", [](Rows&, Rows& o) { o[2] = 1u << 20; }},
      {"an offset inside a strip", [](Rows&, Rows& o) { o[1] += 1; }},
      {"the first strip not at row 0", [](Rows& r, Rows&) { r[0] = 1; }},
      {"the first strip not after the zlib header", [](Rows&, Rows& o) { o[0] = 0; }},
      {"rows not increasing", [](Rows& r, Rows&) { r[2] = r[1]; }},
      {"a strip past the last row", [](Rows& r, Rows&) { r[2] = kH; }},
      {"rows that are not where the flushes are", [](Rows& r, Rows&) { r[1] += 1; }},
      {"an empty table", [](Rows& r, Rows& o) { r.clear(), o.clear(); }},
      {"a strip's first row filtered Up", nullptr, [&](Bytes& f) { f[stride * (kH / kStrips)] = 2; }},
      {"a strip's first row filtered Paeth", nullptr, [&](Bytes& f) { f[stride * 2 * (kH / kStrips)] = 4; }},
      {"an unknown filter", nullptr, [&](Bytes& f) { f[stride * 4] = 7; }},
      {"back-references across strips (no full flush)", nullptr, nullptr, Z_SYNC_FLUSH},
      {"the table's CRC wrong", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) { p[ChunkAt(p, "swSt") + 9] ^= 1; }},
      {"an IDAT CRC wrong", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) { p[ChunkAt(p, "IDAT") + 20] ^= 1; }},
      {"the Adler-32 wrong", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) {
         const size_t last = LastChunkAt(p, "IDAT"), end = ChunkAt(p, "IEND");
         p[end - 5] ^= 1;  // the stream's last byte, before the chunk's CRC
         FixCrc(p, last);
       }},
      {"the file cut short", nullptr, nullptr, Z_FULL_FLUSH, [](Bytes& p) { p.resize(p.size() - 40); }},
      {"a gamma chunk", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) {
         InsertChunkBefore(p, "IDAT", "gAMA", {0, 0, 0x4e, 0x20});
       }},
      {"a second table", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) {
         const size_t at = ChunkAt(p, "swSt");
         const size_t len = 12 + 4 + 8 * kStrips;
         p.insert(p.begin() + static_cast<std::ptrdiff_t>(at), p.begin() + static_cast<std::ptrdiff_t>(at),
                  p.begin() + static_cast<std::ptrdiff_t>(at + len));
       }},
      {"the table after the data", nullptr, nullptr, Z_FULL_FLUSH,
       [](Bytes& p) {
         const size_t at = ChunkAt(p, "swSt");
         const size_t len = 12 + 4 + 8 * kStrips;
         Bytes chunk(p.begin() + static_cast<std::ptrdiff_t>(at),
                     p.begin() + static_cast<std::ptrdiff_t>(at + len));
         p.erase(p.begin() + static_cast<std::ptrdiff_t>(at),
                 p.begin() + static_cast<std::ptrdiff_t>(at + len));
         const size_t end = ChunkAt(p, "IEND");
         p.insert(p.begin() + static_cast<std::ptrdiff_t>(end), chunk.begin(), chunk.end());
       }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    const Bytes png = BuildFaulty(f);
    int w = 0, h = 0;
    EXPECT_FALSE(DecodeStripedPng(png, &w, &h).has_value());
    EXPECT_EQ(w, 0);
    // A stream finds it too, at the latest once its last strip is in (the Adler-32).
    if (ReadPngStripLayout(png)) {
      EXPECT_EQ(Stream(png, 2, false).state, StripStream::State::Failed);
    }
    const auto expected = Libpng(png);
    auto decoded = Texture::DecodePixels(png, &w, &h);
    ASSERT_EQ(decoded.ok(), expected.has_value()) << (decoded.ok() ? "" : decoded.error());
    if (expected) {
      EXPECT_TRUE(*decoded == *expected);
    }
  }
}

}  // namespace
}  // namespace sw
