// Decoding pictures: pixels arrive as written, and cut-outs carry no dark fringe.

#include <gtest/gtest.h>

#include "engine/assets/Texture.h"
#include "tools/bundler/PngEncoder.h"

namespace sw {
namespace {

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

TEST(TextureDecode, DamagedBytesAreAnErrorNotACrash) {
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(Texture::Decode("junk", junk).ok());
  EXPECT_FALSE(Texture::Decode("empty", {}).ok());
}

}  // namespace
}  // namespace sw
