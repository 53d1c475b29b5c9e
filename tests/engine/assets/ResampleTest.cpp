// Shrinking a picture to the size it is drawn at: flat colours stay exact, detail averages out
// rather than dropping texels, and transparent pixels neither tint nor darken the visible ones.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Resample.h"
#include "engine/assets/Texture.h"
#include "tools/bundler/PngEncoder.h"

namespace sw {
namespace {

using Rgba = std::array<int, 4>;

Rgba At(const std::vector<uint8_t>& px, int w, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * w + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

std::vector<uint8_t> Filled(int w, int h, Rgba c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(c[i % 4]);
  return px;
}

TEST(Resample, FlatColoursStayExactAtEverySize) {
  struct Case {
    const char* what;
    int w, h, toW, toH;
    Rgba colour;
  };
  const std::vector<Case> cases = {
      {"three quarters", 1148, 428, 861, 321, {200, 120, 40, 255}},
      {"half, one row", 64, 1, 32, 1, {1, 2, 3, 255}},
      {"odd sizes, half visible", 97, 53, 41, 29, {250, 10, 130, 128}},
      {"to one pixel", 16, 16, 1, 1, {9, 99, 199, 255}},
      {"larger", 4, 4, 10, 7, {30, 60, 90, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = ResampleRgba(Filled(c.w, c.h, c.colour), c.w, c.h, c.toW, c.toH);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.toW) * c.toH * 4);
    for (int y = 0; y < c.toH; ++y)
      for (int x = 0; x < c.toW; ++x) ASSERT_EQ(At(out, c.toW, x, y), c.colour) << x << "," << y;
  }
}

TEST(Resample, FineStripesAverageToTheirMean) {
  // One-pixel stripes of black and white halved: grey everywhere, where skipping texels (what a
  // linear filter does when it minifies) would keep black or white columns.
  const int w = 64, h = 8;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2)
      for (int c = 0; c < 3; ++c) px[(static_cast<size_t>(y) * w + x) * 4 + c] = 0;
  const auto out = ResampleRgba(px, w, h, w / 2, h / 2);
  for (int x = 4; x < w / 2 - 4; ++x) {
    const Rgba p = At(out, w / 2, x, 2);
    EXPECT_NEAR(p[0], 128, 2) << x;
    EXPECT_EQ(p[3], 255);
  }
}

TEST(Resample, TransparentPixelsNeitherTintNorDarkenTheirVisibleNeighbours) {
  // Red on the left half, on the right a transparent half whose stored colour is green: the
  // visible pixels near the edge stay pure red (a little less opaque), the ones that come out
  // transparent beside them take red, not black or green.
  const int w = 40, h = 10;
  std::vector<uint8_t> px = Filled(w, h, {0, 255, 0, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
    }
  const auto out = ResampleRgba(px, w, h, w * 3 / 4, h);
  bool sawPartial = false, sawBled = false;
  for (int x = 0; x < w * 3 / 4; ++x) {
    const Rgba p = At(out, w * 3 / 4, x, 5);
    if (p[3] > 0) {
      EXPECT_EQ((Rgba{p[0], p[1], p[2]}), (Rgba{255, 0, 0})) << x;
      sawPartial = sawPartial || p[3] < 255;
    } else if (p[0] != 0) {
      EXPECT_EQ((Rgba{p[0], p[1], p[2]}), (Rgba{255, 0, 0})) << x;
      sawBled = true;
    }
  }
  EXPECT_TRUE(sawPartial) << "the edge softens";
  EXPECT_TRUE(sawBled) << "the first transparent pixel takes its visible neighbour's colour";
}

// A picture file drawn smaller than it is stored is held at that size: the texture, and its pixels
// each time they decode again.
TEST(TextureDecode, APictureFileHeldWithinASizeDecodesAtIt) {
  const int w = 120, h = 40;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgba[(static_cast<size_t>(y) * w + x) * 4] = static_cast<uint8_t>(x * 2);
  auto png = bundler::EncodePng(w, h, rgba);
  ASSERT_TRUE(png.ok()) << png.error();
  const std::string path = ::testing::TempDir() + "/within.png";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(png->data(), 1, png->size(), f);
    std::fclose(f);
  }
  struct Case {
    const char* what;
    int maxW, maxH, w, h;
  };
  const std::vector<Case> cases = {
      {"the width binds", 90, 100, 90, 30},
      {"the height binds", 1000, 20, 60, 20},
      {"room for the whole", 120, 40, 120, 40},
      {"more than room", 500, 500, 120, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto tex = Texture::LoadFileWithin(path, c.maxW, c.maxH);
    ASSERT_TRUE(tex.ok()) << tex.error();
    const Texture& t = **tex;
    EXPECT_EQ(t.width(), c.w);
    EXPECT_EQ(t.height(), c.h);
    EXPECT_TRUE(t.pixelsPending()) << "decoded when first drawn, as any picture file";
    const Texture* all[] = {&t};
    Texture::DecodeForDrawing(all);
    const std::vector<uint8_t> first = t.pixels();
    ASSERT_EQ(first.size(), static_cast<size_t>(c.w) * c.h * 4);
    const auto expected = c.w == w ? rgba : ResampleRgba(rgba, w, h, c.w, c.h);
    EXPECT_EQ(first, expected);
    t.DropPixels();
    EXPECT_EQ(t.pixels(), first) << "decoded again at the same size";
  }
}

}  // namespace
}  // namespace sw
