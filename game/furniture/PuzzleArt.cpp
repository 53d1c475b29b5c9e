/*
 * Loads interface pictures from the package as sprites, shares them through the resource cache,
 * and builds gradient textures in memory. UiSprite is UiSpriteWithin without a size limit, so both
 * follow the same path: cache, name check, package file, texture, sprite. BorderOf decides which
 * pictures are sliced, and through that also which are never loaded at a reduced size.
 */
#include "game/furniture/PuzzleArt.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/foundation/AppServices.h"

namespace sprig {
namespace {

// The shadow margin is added to the shape's own border: a panel gets 80 + 24 = 104 on all four
// sides, a progress bar 28 + 24 = 52 on two. An unlisted name gets an empty border, which the
// callers read as "not sliced".
sw::SpriteBorder BorderOf(std::string_view name) {
  const float m = PuzzleArt::SHADOW_MARGIN;
  if (name == "panel" || name == "panel_blue" || name == "title_bar") return {80 + m, 80 + m, 80 + m, 80 + m};
  if (name == "button_green" || name == "button_blue" || name == "button_orange" || name == "button_pink") {
    return {80 + m, 0, 80 + m, 0};
  }
  if (name == "progress_track" || name == "progress_fill") return {28 + m, 0, 28 + m, 0};
  return {};
}

}  // namespace

float PuzzleArt::ShadowMarginOf(std::string_view spriteName) {
  // The category buttons' pill is drawn the same way; the menu slices it with a border of its own.
  if (spriteName == "nav_button") return SHADOW_MARGIN;
  return BorderOf(spriteName).empty() ? 0.0f : SHADOW_MARGIN;
}

std::shared_ptr<sw::Sprite> PuzzleArt::UiSprite(std::string_view name) {
  return UiSpriteWithin(name, 0, 0);
}

std::shared_ptr<sw::Sprite> PuzzleArt::UiSpriteWithin(std::string_view name, int maxWidth, int maxHeight) {
  const std::string key = "UI/" + std::string(name);
  sw::Resources& resources = sw::Resources::Shared();
  // A scene that shows the whole picture already holds it: a smaller copy beside it would only add.
  if (auto cached = resources.Find<sw::Sprite>(key)) return cached;
  // A sliced picture's border is in its own pixels: it is held whole.
  const sw::SpriteBorder border = BorderOf(name);
  if (!border.empty()) maxWidth = maxHeight = 0;
  // A limited copy has its own key, such as "UI/icon_offline@200x100", so it can never be taken
  // for the whole picture. Without a positive maxWidth the limit is off, whatever maxHeight says.
  const std::string within = maxWidth > 0 ? fmt::format("{}@{}x{}", key, maxWidth, maxHeight) : key;
  if (auto cached = resources.Find<sw::Sprite>(within)) return cached;
  if (!AppServices::installed() || !sw::files::IsSafeFileName(std::string(name) + ".png")) return nullptr;
  auto path = AppServices::Folders().PackagePath(key + ".png");
  if (!path) return nullptr;
  std::error_code ec;
  // With the error code, a failed file query counts as a missing picture instead of throwing.
  if (!std::filesystem::is_regular_file(*path, ec)) return nullptr;
  auto texture = maxWidth > 0 ? sw::Texture::LoadFileWithin(path->string(), maxWidth, maxHeight)
                              : sw::Texture::LoadFile(path->string());
  if (!texture) {
    sw::Log::Warning("brask error: interface picture '{}' cannot be read: {}", name, texture.error());
    return nullptr;
  }
  auto sprite = std::make_shared<sw::Sprite>(std::string(name), *texture,
                                             sw::RectInt{0, 0, (*texture)->width(), (*texture)->height()},
                                             sw::Vec2{0.5f, 0.5f}, border);
  resources.Add<sw::Sprite>(within, sprite);
  return sprite;
}

std::shared_ptr<sw::Texture> PuzzleArt::VerticalGradient(std::string name, sw::Color top, sw::Color bottom) {
  constexpr int kHeight = 128;
  std::vector<uint8_t> px(static_cast<size_t>(kHeight) * 4);
  for (int y = 0; y < kHeight; ++y) {
    // Dividing by 127 rather than 128 makes the ends exact: row 0 is `top` and row 127 is
    // `bottom`.
    sw::Color c = sw::Color::Lerp(top, bottom, static_cast<float>(y) / (kHeight - 1));
    px[static_cast<size_t>(y) * 4 + 0] = c.R8();
    px[static_cast<size_t>(y) * 4 + 1] = c.G8();
    px[static_cast<size_t>(y) * 4 + 2] = c.B8();
    px[static_cast<size_t>(y) * 4 + 3] = c.A8();
  }
  return sw::Texture::FromPixels(std::move(name), 1, kHeight, std::move(px));
}

}  // namespace sprig
