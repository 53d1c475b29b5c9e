// Decoding pictures: pixels arrive as written, and cut-outs carry no dark fringe.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "engine/assets/EdgeBleed.h"
#include "engine/assets/Texture.h"
#include "tests/engine/assets/BmpTestUtil.h"
#include "tests/support/FreshProcess.h"
#include "tools/bundler/PngEncoder.h"
#include "tools/bundler/StripedPng.h"

namespace sw {
namespace {

// Writes `bytes` to `path` and returns the path.
std::string WriteTestFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

TEST(TextureDecode, TransparentEdgesTakeTheColourOfTheirVisibleNeighbours) {
  // 4x1: red opaque, clear black, clear black, clear black. Only the clear
  // pixel beside the red one takes its colour; alpha stays as written.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto png = bundler::EncodePng(4, 1, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  auto tex = Texture::Decode("edge", *png);
  ASSERT_TRUE(tex.ok()) << tex.error();
  const auto& px = (*tex)->pixels();
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 4, px.begin() + 8), (std::vector<uint8_t>{255, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(px.begin() + 8, px.end()), (std::vector<uint8_t>(8, 0)));
}

TEST(TextureDecode, LargePicturesBleedAcrossTheBandsOfRowsTheyAreSplitInto) {
  // Large pictures bleed in bands of rows on several threads. Every other row
  // clear: each clear pixel takes the average of the visible pixels above and
  // below it (a band's edge row reads its neighbours' rows), whatever band it lies in.
  const int w = 1024, h = 641;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
  auto colour = [](int x, int y) { return std::array<int, 3>{x % 256, y % 256, (x * y) % 256}; };
  for (int y = 0; y < h; y += 2) {
    for (int x = 0; x < w; ++x) {
      const auto c = colour(x, y);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c[0]), p[1] = static_cast<uint8_t>(c[1]), p[2] = static_cast<uint8_t>(c[2]);
      p[3] = 255;
    }
  }
  auto png = bundler::EncodePng(w, h, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  int dw = 0, dh = 0;
  auto px = Texture::DecodePixels(*png, &dw, &dh);
  ASSERT_TRUE(px.ok()) << px.error();
  int wrong = 0;
  for (int y = 1; y < h; y += 2) {
    for (int x = 0; x < w; ++x) {
      std::array<int, 3> sum{};
      int n = 0;
      for (int ny : {y - 1, y + 1}) {
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
          const auto c = colour(nx, ny);
          for (int k = 0; k < 3; ++k) sum[static_cast<size_t>(k)] += c[static_cast<size_t>(k)];
          ++n;
        }
      }
      const uint8_t* p = &(*px)[(static_cast<size_t>(y) * w + x) * 4];
      for (int k = 0; k < 3; ++k) wrong += p[k] != sum[static_cast<size_t>(k)] / n;
      wrong += p[3] != 0;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The bleed against the rule written out plainly: a clear pixel takes the average colour of its
// visible neighbours among the eight around it (those of the rows as written), its alpha kept.
// Pictures mostly clear, mostly visible and in between, one and a few pixels wide or high.
TEST(TextureDecode, TheBleedGivesEachClearPixelItsVisibleNeighboursAverage) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (const auto [w, h, visibleIn256] :
       {std::array<int, 3>{37, 23, 8}, std::array<int, 3>{64, 40, 128}, std::array<int, 3>{50, 30, 250},
        std::array<int, 3>{1, 17, 60}, std::array<int, 3>{19, 1, 60}, std::array<int, 3>{2, 2, 100}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      const bool visible = static_cast<int>(next() >> 24) < visibleIn256;
      for (int k = 0; k < 3; ++k) px[i + k] = static_cast<uint8_t>(next() >> 24);
      px[i + 3] = visible ? static_cast<uint8_t>(1 + (next() >> 25)) : 0;
    }
    std::vector<uint8_t> want = px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &want[(static_cast<size_t>(y) * w + x) * 4];
        if (p[3] != 0) continue;
        int sum[3] = {}, n = 0;
        for (int ny = y - 1; ny <= y + 1; ++ny) {
          for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (ny < 0 || ny >= h || nx < 0 || nx >= w || (nx == x && ny == y)) continue;
            const uint8_t* q = &px[(static_cast<size_t>(ny) * w + nx) * 4];
            if (q[3] == 0) continue;
            for (int k = 0; k < 3; ++k) sum[k] += q[k];
            ++n;
          }
        }
        if (n > 0)
          for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(sum[k] / n);
      }
    }
    BleedRows(px.data(), w, h, 0, h);
    EXPECT_EQ(px, want);
  }
}

TEST(TextureDecode, DroppedPixelsOfADecodedPictureComeBackWhenRead) {
  // A backend drops a decoded picture's pixels after its upload; whoever reads
  // them later (a silhouette, a re-upload) gets the same pixels, decoded again.
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 0, 0, 0, 0, 40, 50, 60, 128, 1, 2, 3, 4};
  auto png = bundler::EncodePng(2, 2, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  auto tex = Texture::Decode("picture", *png);
  ASSERT_TRUE(tex.ok()) << tex.error();
  const std::vector<uint8_t> decoded = (*tex)->pixels();
  const uint64_t version = (*tex)->version(), redecodes = Texture::redecodeCount();
  (*tex)->DropPixels();
  EXPECT_FALSE((*tex)->pixelsResident());
  EXPECT_EQ((*tex)->width(), 2);
  EXPECT_EQ((*tex)->pixels(), decoded);
  EXPECT_EQ(Texture::redecodeCount(), redecodes + 1);
  EXPECT_EQ((*tex)->version(), version) << "the same picture: nothing to upload again";

  // Pixels given by the program cannot be decoded again, so they stay.
  auto made = Texture::FromPixels("made", 2, 2, rgba);
  made->DropPixels();
  EXPECT_EQ(made->pixels(), rgba);
  // New pixels replace the picture for good: they are not dropped either.
  (*tex)->SetPixels(2, 2, rgba);
  (*tex)->DropPixels();
  EXPECT_EQ((*tex)->pixels(), rgba);
  // A released picture stays empty.
  auto again = Texture::Decode("picture", *png);
  ASSERT_TRUE(again.ok());
  (*again)->Release();
  (*again)->DropPixels();
  EXPECT_TRUE((*again)->pixels().empty());
}

// A large picture in bands of colour, striped as the content's large pictures are; with alpha,
// transparent patches cross the strips' edges.
sw::EncodedBytes LargeStripedPicture(int channels, std::vector<uint8_t>* rgbaOut) {
  const int w = 1024, h = 1024;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels), rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t alpha = channels == 4 && (x / 7 + y / 5) % 3 == 0 ? 0 : 255;
      const uint8_t c[4] = {static_cast<uint8_t>(y), static_cast<uint8_t>(x), static_cast<uint8_t>(x ^ y),
                            alpha};
      std::copy(c, c + channels, px.begin() + (static_cast<ptrdiff_t>(y) * w + x) * channels);
      rgba.insert(rgba.end(), c, c + 4);
    }
  }
  if (rgbaOut) *rgbaOut = std::move(rgba);
  auto png = bundler::EncodeStripedPng(w, h, channels, px, 8);
  EXPECT_TRUE(png.ok());
  return sw::OwnBytes(png.ok() ? *png : std::vector<uint8_t>{});
}

// Takes a streamed texture to its end; what it handed over, row by row.
std::vector<uint8_t> TakeAll(const Texture& t, Texture::StreamState* state) {
  std::vector<uint8_t> assembled(size_t{1024} * 1024 * 4);
  *state = t.TakeStreamed(
      [&](int firstRow, int rows, std::span<const uint8_t> rgba) {
        ASSERT_EQ(rgba.size(), size_t{1024} * 4 * rows);
        std::copy(rgba.begin(), rgba.end(), assembled.begin() + ptrdiff_t{1024} * 4 * firstRow);
      },
      true);
  return assembled;
}

// A reader of a few rows (an object's halo in a sheet whose pixels went once uploaded) gets them
// without the picture kept whole: from its pixels when they are resident, else from the strips
// that hold them, else from a whole decode that is dropped again. Rows are clipped to the picture;
// a wholly transparent pixel's colour may be the stored one, not its neighbours'.
TEST(TextureDecode, RowsAreReadFromThePixelsOrTheStripsThatHoldThem) {
  std::vector<uint8_t> expected;
  const EncodedBytes striped = LargeStripedPicture(4, &expected);
  auto plainPng = bundler::EncodePng(1024, 1024, expected);
  ASSERT_TRUE(plainPng.ok()) << plainPng.error();
  const EncodedBytes plain = OwnBytes(std::move(*plainPng));
  const struct {
    const char* what;
    int firstRow, rows;
    int wantFirst, wantRows;
  } ranges[] = {
      {"rows inside one strip", 130, 20, 130, 20},
      {"rows across strips", 100, 300, 100, 300},
      {"rows past the picture's foot", 1000, 100, 1000, 24},
      {"rows above its top", -10, 30, 0, 20},
      {"no rows", 50, 0, 50, 0},
  };
  const struct {
    const char* what;
    EncodedBytes encoded;  // none: the pixels resident
    bool decodesWhole;
  } sources[] = {
      {"resident pixels", nullptr, false}, {"striped", striped, false}, {"a plain PNG", plain, true}};
  for (const auto& source : sources) {
    for (const auto& r : ranges) {
      SCOPED_TRACE(std::string(source.what) + ", " + r.what);
      auto t = source.encoded ? Texture::Deferred("t", 1024, 1024, source.encoded)
                              : Texture::FromPixels("t", 1024, 1024, expected);
      const uint64_t redecodes = Texture::redecodeCount();
      int next = r.wantFirst;
      std::vector<uint8_t> got;
      t->ReadRows(r.firstRow, r.rows, [&](int firstRow, int rows, std::span<const uint8_t> rgba) {
        EXPECT_EQ(firstRow, next) << "bands in order, none twice";
        EXPECT_EQ(rgba.size(), size_t{1024} * 4 * rows);
        next = firstRow + rows;
        got.insert(got.end(), rgba.begin(), rgba.end());
      });
      ASSERT_EQ(next - r.wantFirst, r.wantRows);
      ASSERT_EQ(got.size(), size_t{1024} * 4 * r.wantRows);
      const size_t base = size_t{1024} * 4 * r.wantFirst;
      for (size_t i = 0; i < got.size(); i += 4) {
        ASSERT_EQ(got[i + 3], expected[base + i + 3]) << "alpha of pixel " << i / 4;
        if (got[i + 3] == 255) {
          ASSERT_TRUE(std::equal(got.begin() + i, got.begin() + i + 3, expected.begin() + base + i))
              << "colour of pixel " << i / 4;
        }
      }
      EXPECT_EQ(Texture::redecodeCount() - redecodes, source.decodesWhole && r.wantRows > 0 ? 1u : 0u);
      EXPECT_EQ(t->pixelsResident(), source.encoded == nullptr) << "no whole picture kept for the reader";
    }
  }
}

TEST(TextureDecode, LargeStripedPicturesStreamAndGiveTheirPixelsWhenRead) {
  std::vector<uint8_t> expected;
  auto png = LargeStripedPicture(3, &expected);
  // Not one of another size, not a small one.
  EXPECT_EQ(Texture::Streamed("size", 1024, 1000, png), nullptr);
  auto small = bundler::EncodeStripedPng(64, 64, 3, std::vector<uint8_t>(64 * 64 * 3, 9), 4);
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(Texture::Streamed("small", 64, 64, sw::OwnBytes(*small)), nullptr);

  // With alpha (an object sheet): the rows as the whole decode gives them, edge colours included.
  auto sheet = LargeStripedPicture(4, nullptr);
  int w = 0, h = 0;
  auto whole = Texture::DecodePixels(*sheet, &w, &h);
  ASSERT_TRUE(whole.ok());
  auto streamedSheet = Texture::Streamed("sheet", 1024, 1024, sheet);
  ASSERT_NE(streamedSheet, nullptr);
  EXPECT_FALSE(streamedSheet->streamsOpaque());
  Texture::StreamState sheetState{};
  EXPECT_TRUE(TakeAll(*streamedSheet, &sheetState) == *whole);
  EXPECT_EQ(sheetState, Texture::StreamState::Done);

  // Taken strip by strip to the end: every row as decoded, the pixels left to decode again.
  auto taken = Texture::Streamed("taken", 1024, 1024, png);
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->streaming());
  EXPECT_TRUE(taken->streamsOpaque());
  const auto streaming = Texture::Streaming();
  EXPECT_EQ(std::count(streaming.begin(), streaming.end(), taken), 1);
  Texture::StreamState state{};
  const std::vector<uint8_t> assembled = TakeAll(*taken, &state);
  EXPECT_EQ(state, Texture::StreamState::Done);
  EXPECT_FALSE(taken->streaming());
  EXPECT_TRUE(assembled == expected);
  EXPECT_TRUE(taken->pixelsPending());
  EXPECT_TRUE(taken->pixels() == expected);

  // Read before any backend took it: the stream stops and the picture decodes whole.
  auto read = Texture::Streamed("read", 1024, 1024, png);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->pixels() == expected);
  EXPECT_FALSE(read->streaming());
  const auto after = Texture::Streaming();
  EXPECT_EQ(std::count(after.begin(), after.end(), read), 0);
  // Dropped unread, mid-stream: its helpers stop with it.
  auto dropped = Texture::Streamed("dropped", 1024, 1024, png);
  dropped.reset();
}

TEST(TextureDecode, DeferredPictureThatCannotBeDecodedStaysEmptyAndIsTriedOnce) {
  auto png = bundler::EncodePng(2, 1, std::vector<uint8_t>(8, 200));
  ASSERT_TRUE(png.ok());
  std::vector<uint8_t> cut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
  auto bad = Texture::Deferred("cut", 2, 1, sw::OwnBytes(cut));
  auto good = Texture::Deferred("whole", 2, 1, sw::OwnBytes(*png));
  auto wrongSize = Texture::Deferred("wrong", 4, 4, sw::OwnBytes(*png));
  const Texture* all[] = {bad.get(), good.get(), wrongSize.get()};
  Texture::DecodeForDrawing(all);
  EXPECT_EQ(good->pixels(), std::vector<uint8_t>(8, 200));
  for (const auto& t : {bad, wrongSize}) {
    EXPECT_TRUE(t->pixels().empty()) << t->name();
    EXPECT_FALSE(t->pixelsPending()) << t->name() << ": not tried at every frame";
  }
}

TEST(TextureDecode, APngFileDecodesWhenItsPixelsAreFirstNeeded) {
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 4};
  auto png = bundler::EncodePng(2, 2, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  const std::string dir = ::testing::TempDir();
  auto write = [&](const std::string& name, std::span<const uint8_t> bytes) {
    return WriteTestFile(dir + "/" + name, bytes);
  };
  auto tex = Texture::LoadFile(write("lazy.png", *png));
  ASSERT_TRUE(tex.ok()) << tex.error();
  EXPECT_EQ((*tex)->width(), 2);
  EXPECT_EQ((*tex)->height(), 2);
  EXPECT_TRUE((*tex)->pixelsPending()) << "nothing decoded before it is drawn";
  EXPECT_EQ((*tex)->pixels(), rgba);
  (*tex)->DropPixels();
  EXPECT_FALSE((*tex)->pixelsResident()) << "dropped after an upload, as a bundle's pictures are";

  // A file whose header is sound but whose body is cut off: drawn as nothing, not a crash.
  std::vector<uint8_t> cut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
  auto damaged = Texture::LoadFile(write("cut.png", cut));
  ASSERT_TRUE(damaged.ok()) << damaged.error();
  EXPECT_TRUE((*damaged)->pixels().empty());
  // Neither a PNG header nor anything else SDL_image reads: an error at once.
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  EXPECT_FALSE(Texture::LoadFile(write("junk.png", junk)).ok());
  EXPECT_FALSE(Texture::LoadFile(dir + "/missing.png").ok());
}

// A PNG with the bled mark (its chunk inserted after the header, as the content generator
// writes it before the image data).
std::vector<uint8_t> MarkedBled(std::vector<uint8_t> png) {
  const uint8_t chunk[12] = {0, 0, 0, 0, 's', 'w', 'B', 'l', 0, 0, 0, 0};
  std::vector<uint8_t> marked(png.begin(), png.begin() + 33);  // signature and IHDR
  marked.insert(marked.end(), chunk, chunk + 12);
  const uLong crc = crc32(crc32(0L, nullptr, 0), chunk + 4, 4);
  for (int i = 0; i < 4; ++i) marked[33 + 8 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  marked.insert(marked.end(), png.begin() + 33, png.end());
  return marked;
}

// Interface pictures are bled when the content is built and marked so: decoded, they give the
// pixels a picture bled when decoded gives, and the decoder leaves their colours as they are
// (a marked picture that was never bled keeps the black of its clear pixels).
TEST(TextureDecode, PicturesBledWhenWrittenDecodeAsThoseBledWhenDecoded) {
  const uint8_t C = 0;  // a clear black pixel
  struct Case {
    const char* name;
    int w, h;
    std::vector<uint8_t> rgba;
  };
  const std::vector<Case> cases = {
      {"a cut-out in a clear margin", 4, 3, {C, C, C, 0, C,   C,  C,  0,   C,  C,  C,   0,   C, C, C, 0,
                                             C, C, C, 0, 200, 40, 10, 255, 10, 40, 200, 128, C, C, C, 0,
                                             C, C, C, 0, C,   C,  C,  0,   C,  C,  C,   0,   C, C, C, 0}},
      {"opaque everywhere", 2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
      {"clear everywhere", 2, 1, {C, C, C, 0, C, C, C, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = bundler::EncodePng(c.w, c.h, c.rgba);
    ASSERT_TRUE(plain.ok());
    int w = 0, h = 0;
    auto expected = Texture::DecodePixels(*plain, &w, &h);
    ASSERT_TRUE(expected.ok());
    std::vector<uint8_t> bled = c.rgba;
    BleedRows(bled.data(), c.w, c.h, 0, c.h);
    auto written = bundler::EncodePng(c.w, c.h, bled);
    ASSERT_TRUE(written.ok());
    const std::vector<uint8_t> marked = MarkedBled(*written);
    EXPECT_TRUE(PngEdgesBled(marked));
    EXPECT_FALSE(PngEdgesBled(*written));
    auto decoded = Texture::DecodePixels(marked, &w, &h);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(*decoded, *expected);
    auto unbled = Texture::DecodePixels(MarkedBled(*plain), &w, &h);
    ASSERT_TRUE(unbled.ok());
    EXPECT_EQ(*unbled, c.rgba) << "the mark is taken at its word";
  }
  // Not a PNG, or the mark after the image data (where the generator never writes it): no mark.
  const uint8_t junk[] = {'s', 'w', 'B', 'l'};
  EXPECT_FALSE(PngEdgesBled(junk));
  const std::vector<uint8_t> two = {1, 2, 3, 0, 4, 5, 6, 255};
  auto png = bundler::EncodePng(2, 1, two);
  ASSERT_TRUE(png.ok());
  std::vector<uint8_t> late(png->begin(), png->end() - 12);
  const uint8_t chunk[12] = {0, 0, 0, 0, 's', 'w', 'B', 'l', 0, 0, 0, 0};
  late.insert(late.end(), chunk, chunk + 12);
  late.insert(late.end(), png->end() - 12, png->end());
  EXPECT_FALSE(PngEdgesBled(late));
}

// Pictures prefetched (read and decoded on worker threads ahead of their LoadFile) load as if
// read then: the same size, pixels and errors; only a sound PNG comes already decoded, once.
TEST(TextureDecode, PrefetchedPicturesLoadAsIfReadWhenAsked) {
  // 3x2 with a clear pixel beside visible ones: its colour comes from the edge bleed either way.
  const std::vector<uint8_t> rgba = {200, 10, 10,  255, 0, 0, 0, 0,   10, 200, 10, 255,
                                     10,  10, 200, 255, 9, 9, 9, 128, 0,  0,   0,  0};
  auto png = bundler::EncodePng(3, 2, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  const std::string dir = ::testing::TempDir();
  auto write = [&](const std::string& name, std::span<const uint8_t> bytes) {
    return WriteTestFile(dir + "/prefetch_" + name, bytes);
  };
  const std::vector<uint8_t> cut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  struct Case {
    const char* name;
    std::string path;
    bool takenDecoded;
  };
  const Case cases[] = {
      {"a sound PNG", write("sound.png", *png), true},
      {"a PNG cut short", write("cut.png", cut), false},
      {"not a picture", write("junk.png", junk), false},
      {"a missing file", dir + "/prefetch_missing.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expected = Texture::LoadFile(c.path);
    Texture::Prefetch({dir + "/prefetch_other.png", c.path});
    const size_t takenBefore = Texture::prefetchTakenCount();
    auto loaded = Texture::LoadFile(c.path);
    EXPECT_EQ(Texture::prefetchTakenCount(), takenBefore + 1);
    ASSERT_EQ(loaded.ok(), expected.ok());
    if (!loaded.ok()) continue;
    EXPECT_EQ((*loaded)->width(), (*expected)->width());
    EXPECT_EQ((*loaded)->height(), (*expected)->height());
    EXPECT_EQ((*loaded)->pixelsResident(), c.takenDecoded);
    EXPECT_EQ((*loaded)->pixels(), (*expected)->pixels());
    // Its pixels drop after an upload and decode again, as a picture read here does.
    (*loaded)->DropPixels();
    EXPECT_EQ((*loaded)->pixels(), (*expected)->pixels());
    // Taken once: the same file asked again is read as usual.
    auto again = Texture::LoadFile(c.path);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE((*again)->pixelsPending());
    Texture::ForgetPrefetched();
  }
  // What nobody took goes with ForgetPrefetched: a later load reads the file itself.
  Texture::Prefetch({cases[0].path});
  Texture::ForgetPrefetched();
  const size_t taken = Texture::prefetchTakenCount();
  auto later = Texture::LoadFile(cases[0].path);
  ASSERT_TRUE(later.ok());
  EXPECT_TRUE((*later)->pixelsPending());
  EXPECT_EQ(Texture::prefetchTakenCount(), taken);
  EXPECT_EQ((*later)->pixels()[4 * 1], (200 + 10 + 10 + 9) / 4)
      << "the clear pixel takes its neighbours' colour";
}

TEST(TextureDecode, DamagedBytesAreAnErrorNotACrash) {
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(Texture::Decode("junk", junk).ok());
  EXPECT_FALSE(Texture::Decode("empty", {}).ok());
}

bool SdlImageLoaded() {
  void* library = ::dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (library) ::dlclose(library);
  return library != nullptr;
}

// The game's PNGs decode through libpng alone; SDL_image (and the JPEG, TIFF
// and WebP libraries it brings) is loaded only for a picture of another
// format, which then decodes as before.
void DecodePngThenBmp() {
  ASSERT_FALSE(SdlImageLoaded()) << "SDL_image is linked into the tests or was loaded before this check";
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 200, 100, 50, 255};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> png(256);
  png_alloc_size_t size = png.size();
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  auto fromPng = Texture::Decode("png", png);
  ASSERT_TRUE(fromPng.ok()) << fromPng.error();
  EXPECT_EQ((*fromPng)->pixels(), rgba);
  EXPECT_FALSE(SdlImageLoaded());

  // The same pixels as a BMP, written by SDL itself.
  const std::vector<uint8_t> bmp = test::EncodeBmp(rgba, 2, 1);
  ASSERT_FALSE(bmp.empty()) << SDL_GetError();
  auto fromBmp = Texture::Decode("bmp", bmp);
  ASSERT_TRUE(fromBmp.ok()) << fromBmp.error();
  EXPECT_EQ((*fromBmp)->pixels(), rgba);
  EXPECT_TRUE(SdlImageLoaded());
}

TEST(TextureDecode, SdlImageIsLoadedOnlyForPicturesThatAreNotPng) {
  SW_EXPECT_IN_FRESH_PROCESS(DecodePngThenBmp());
}

}  // namespace
}  // namespace sw
