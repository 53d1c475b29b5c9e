#pragma once
// A sprite is a named region of a texture with a pivot and, for sliced
// (nine-patch) drawing, a border. Sizes are in texture pixels.

#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/math/Rect.h"

namespace sw {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
 public:
  Sprite(std::string name, std::shared_ptr<Texture> texture, RectInt region, Vec2 pivot = {0.5f, 0.5f},
         SpriteBorder border = {});
  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = {});

  const std::string& name() const { return name_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Region in texture pixels, origin at the texture's top-left corner.
  const RectInt& region() const { return region_; }
  Vec2 size() const { return {static_cast<float>(region_.width), static_cast<float>(region_.height)}; }
  Vec2 pivot() const { return pivot_; }
  const SpriteBorder& border() const { return border_; }
  // Texture coordinates (0..1, v downwards) of the region's corners.
  Rect uv() const;

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  RectInt region_;
  Vec2 pivot_;
  SpriteBorder border_;
};

}  // namespace sw
