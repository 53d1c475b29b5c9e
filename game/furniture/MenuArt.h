#pragma once
// Small builders for the menu's scenes: rectangles, canvases, pictures of the
// package's UI folder and labels. Scenes are built in code; these keep the
// builders short.

#include <string>

#include "engine/assets/Sprite.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace sw {
class Image;
class Object;
class Text;
}  // namespace sw

namespace sprig::MenuArt {

inline constexpr sw::Color kInk = sw::Color::Hex(0x2B3A67);
inline constexpr sw::Color kTitleInk = sw::Color::Hex(0xF76707);

// A rectangle anchored at `anchor` of its parent, at `position`, of `size`.
sw::Object* Rect(const std::string& name, sw::Object* parent, sw::Vec2 anchor, sw::Vec2 position,
                 sw::Vec2 size);
// A rectangle that fills its parent.
sw::Object* Stretched(const std::string& name, sw::Object* parent);
// A root canvas over the whole screen, on the 1080 x 1920 portrait reference
// (under `parent` when a template is built there).
sw::Object* CanvasRoot(const std::string& name, int sortingOrder, sw::Object* parent = nullptr);
// An image of UI/<sprite>.png (sliced when a border is given); a plain colour when it is missing.
sw::Image* Picture(sw::Object* o, const std::string& sprite, sw::SpriteBorder border = {});
// A centred label; not a raycast target.
sw::Text* Label(sw::Object* o, const std::string& text, int size, sw::Color color, bool bold);

}  // namespace sprig::MenuArt
