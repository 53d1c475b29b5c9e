#pragma once
// The interface art of the package's UI folder (buttons, panels, the hint
// ring, the wrong-guess dot ...), loaded once each and shared. Every picture
// has 24 transparent pixels around its shape for its shadow; nine-patch
// borders include them.

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/math/Color.h"

namespace sprig {

class PuzzleArt {
 public:
  static constexpr float SHADOW_MARGIN = 24;
  // The soft shadow around the shape in an interface picture, in the picture's pixels:
  // SHADOW_MARGIN for the panels, the title strip, the pill buttons and the category
  // buttons' pill, 0 for the others.
  static float ShadowMarginOf(std::string_view spriteName);

  // "<package>/UI/<name>.png" as a sprite (with a nine-patch border for the
  // panels and pill buttons), or null when the package has no such picture.
  static std::shared_ptr<sw::Sprite> UiSprite(std::string_view name);
  // The same picture for a place that draws it at most maxWidth x maxHeight pixels: a larger one
  // is held at that size (sw::Texture::LoadFileWithin), unless a scene holds it whole already.
  static std::shared_ptr<sw::Sprite> UiSpriteWithin(std::string_view name, int maxWidth, int maxHeight);
  // A one-pixel-wide texture from `top` to `bottom` (128 rows, drawn smooth when
  // stretched), for backdrops over a screen.
  static std::shared_ptr<sw::Texture> VerticalGradient(std::string name, sw::Color top, sw::Color bottom);
};

}  // namespace sprig
