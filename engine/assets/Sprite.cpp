/*
 * Builds sprites over a shared texture and converts their pixel regions to texture coordinates.
 */
#include "engine/assets/Sprite.h"

namespace sw {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, RectInt region, Vec2 pivot,
               SpriteBorder border)
    : name_(std::move(name)), texture_(std::move(texture)), region_(region), pivot_(pivot), border_(border) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
  RectInt region{0, 0, texture->width(), texture->height()};
  // Size and name are read before the texture is moved into the sprite.
  if (name.empty()) name = texture->name();
  return std::make_shared<Sprite>(std::move(name), std::move(texture), region);
}

Rect Sprite::uv() const {
  // Covers the whole range when there is no size to divide by.
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
  float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  // For example, x 32 and width 64 in a 256-pixel-wide texture give 0.125 and 0.25.
  return {region_.x / tw, region_.y / th, region_.width / tw, region_.height / th};
}

}  // namespace sw
