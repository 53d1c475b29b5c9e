#pragma once
// Where the generated content lies in the build tree, and small readers the
// content tests share.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"

namespace sw::contentgen::testing {

inline std::filesystem::path PackageDir() {
  return SW_PACKAGE_DIR;
}
inline std::filesystem::path ServerDir() {
  return SW_SERVER_DIR;
}
inline std::filesystem::path TwemojiDir() {
  return SW_TWEMOJI_DIR;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Opens a bundle file; the test fails (and the pointer is null) when it does not open.
inline std::shared_ptr<Bundle> OpenBundle(const std::filesystem::path& path) {
  auto bundle = Bundle::OpenFile(path.string());
  EXPECT_TRUE(bundle.ok()) << path << ": " << (bundle.ok() ? "" : bundle.error());
  return bundle.ok() ? *bundle : nullptr;
}

// RGBA of one pixel of a sprite, coordinates inside the sprite's region.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline Rgba PixelOf(const Sprite& sprite, int x, int y) {
  const auto& t = *sprite.texture();
  const size_t i = (static_cast<size_t>(sprite.region().y + y) * t.width() + sprite.region().x + x) * 4;
  return {t.pixels()[i], t.pixels()[i + 1], t.pixels()[i + 2], t.pixels()[i + 3]};
}

inline const std::vector<std::string>& Platforms() {
  static const std::vector<std::string> kPlatforms = {"ios", "android"};
  return kPlatforms;
}

}  // namespace sw::contentgen::testing
