#pragma once
// Helpers for the bundle tests: real PNG pictures whose pixels tell where they
// came from, hand-made zip archives (for the damaged and forged cases the
// writer refuses to make), and a fixture that closes every bundle a test left open.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Bundle.h"
#include "tools/bundler/BundleWriter.h"
#include "tools/bundler/PngEncoder.h"

namespace sw::test {

// RGBA packed as 0xRRGGBBAA.
inline uint32_t PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
         rgba[i + 3];
}

// A picture split into cells of cellW x cellH; cell (cx, cy), counted from the
// top-left, is filled with CellColour(cx, cy) so that a sprite's pixels show
// which part of the sheet it was cut from.
inline uint32_t CellColour(int cx, int cy) {
  return (static_cast<uint32_t>(40 + 50 * cx) << 24) | (static_cast<uint32_t>(30 + 60 * cy) << 16) | 0x7F00u |
         0xFFu;
}

inline std::vector<uint8_t> CellPicturePixels(int cellsX, int cellsY, int cellW, int cellH) {
  const int w = cellsX * cellW, h = cellsY * cellH;
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = CellColour(x / cellW, y / cellH);
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      px[i] = static_cast<uint8_t>(c >> 24);
      px[i + 1] = static_cast<uint8_t>(c >> 16);
      px[i + 2] = static_cast<uint8_t>(c >> 8);
      px[i + 3] = static_cast<uint8_t>(c);
    }
  }
  return px;
}

inline std::vector<uint8_t> CellPng(int cellsX, int cellsY, int cellW, int cellH) {
  auto png =
      bundler::EncodePng(cellsX * cellW, cellsY * cellH, CellPicturePixels(cellsX, cellsY, cellW, cellH));
  EXPECT_TRUE(png.ok()) << (png.ok() ? "" : png.error());
  return png.ok() ? *png : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> SolidPng(int w, int h, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<uint8_t>(rgba >> 24);
    px[i + 1] = static_cast<uint8_t>(rgba >> 16);
    px[i + 2] = static_cast<uint8_t>(rgba >> 8);
    px[i + 3] = static_cast<uint8_t>(rgba);
  }
  auto png = bundler::EncodePng(w, h, px);
  EXPECT_TRUE(png.ok());
  return png.ok() ? *png : std::vector<uint8_t>{};
}

inline std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

inline std::vector<uint8_t> BuildOrFail(std::string_view name,
                                        const std::vector<bundler::AssetSource>& assets) {
  auto bytes = bundler::BuildBundle(name, assets);
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
  return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

struct ZipEntry {
  std::string name;
  std::vector<uint8_t> bytes;
};

// A plain zip archive written with libzip, entries in the given order.
inline std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  EXPECT_NE(za, nullptr);
  for (const auto& e : entries) {
    zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    EXPECT_GE(zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << e.name;
  }
  EXPECT_EQ(zip_close(za), 0);
  std::vector<uint8_t> bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
    bytes.resize(static_cast<size_t>(st.size));
    EXPECT_EQ(zip_source_read(out, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
    zip_source_close(out);
  }
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

// Every test starts and ends with no bundle open.
class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override { Bundle::ReleaseAll(false); }
  void TearDown() override { Bundle::ReleaseAll(false); }
};

}  // namespace sw::test
