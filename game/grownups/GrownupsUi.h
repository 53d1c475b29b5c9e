#pragma once
// The building blocks of the grown-ups' screens (settings, parents' page,
// parental gate, login, registration, the two e-mail popups): canvases on the
// 1080 x 1920 portrait reference, panels, pill and round buttons, input fields
// with their placeholders, check boxes and labels. Every label is a
// localization key that localizes itself; pictures come from the package's UI
// folder. Only the scene builders include this.

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace sw {
class Button;
class Image;
class InputField;
class Object;
class Text;
class Toggle;
}  // namespace sw

namespace sprig::ui {

inline constexpr sw::Color kInk = sw::Color::Hex(0x2B3A67);
inline constexpr sw::Color kTitleInk = sw::Color::Hex(0xF76707);
inline constexpr sw::Color kErrorInk = sw::Color::Hex(0xD6336C);
inline constexpr sw::Color kSuccessInk = sw::Color::Hex(0x2B8A3E);
inline constexpr sw::Color kDim = sw::Color(0.08f, 0.1f, 0.2f, 0.6f);

// Draw order of the grown-ups' screens over the scenes they open on.
inline constexpr int kSettingsSortingOrder = 40;
inline constexpr int kAccountSortingOrder = 45;
inline constexpr int kGateSortingOrder = 70;

sw::Object* CanvasRoot(const std::string& name, sw::Object* parent, int sortingOrder);
sw::Object* Rect(const std::string& name, sw::Object* parent, sw::Vec2 anchor, sw::Vec2 position,
                 sw::Vec2 size);
sw::Object* Stretched(const std::string& name, sw::Object* parent);
// A full-screen layer that dims what lies behind and takes its taps.
sw::Object* DarkLayer(sw::Object* parent);
// A full-screen soft background.
sw::Object* Backdrop(sw::Object* parent, sw::Color top, sw::Color bottom);
// The white card with the yellow rim ("panel"), sliced.
sw::Object* Panel(const std::string& name, sw::Object* parent, sw::Vec2 position, sw::Vec2 size);
// A picture of the package's UI folder on `o` ("switch_knob" ...).
sw::Image* Picture(sw::Object* o, const std::string& sprite);
// A text; `key` is localized when `localize` (a LocalizableLabel), shown as it is otherwise.
sw::Text* Label(sw::Object* o, const std::string& key, int size, sw::Color color, bool bold,
                bool localize = true);
// A pill button ("button_green", "button_blue" ...) with a localized label "<name>Text".
sw::Button* PillButton(const std::string& name, sw::Object* parent, const std::string& key,
                       const std::string& sprite, sw::Vec2 anchor, sw::Vec2 position, sw::Vec2 size,
                       int fontSize = 56);
// A round picture button ("button_close", "button_back" ...).
sw::Button* RoundButton(const std::string& name, sw::Object* parent, const std::string& sprite,
                        sw::Vec2 anchor, sw::Vec2 position, float side);
// A one-line input field on a pale card, with a localized placeholder "<name>Placeholder";
// password fields mask what is typed.
sw::InputField* Field(const std::string& name, sw::Object* parent, const std::string& placeholderKey,
                      sw::Vec2 position, float width, bool password);
// A check box with a localized label beside it; starts as `on`.
sw::Toggle* CheckBox(const std::string& name, sw::Object* parent, const std::string& key, sw::Vec2 position,
                     float width, bool on);

}  // namespace sprig::ui
