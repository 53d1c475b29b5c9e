/*
 * Builds the widgets of the grown-ups' screens by stacking engine components on scene objects. A
 * builder makes its rectangle through MenuArt, adds pictures from PuzzleArt and returns what the
 * caller goes on to wire up or fill. Label is the shared step for text, so shrinking, colour and
 * localization are decided there, and Field and CheckBox change only the alignment afterwards.
 * Nothing is kept between calls; FitInside alone goes on working once a screen is built.
 */
#include "game/grownups/GrownupsUi.h"

#include <algorithm>
#include <cmath>

#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/furniture/MenuArt.h"
#include "game/furniture/PuzzleArt.h"
#include "game/localization/LocalizableLabel.h"

namespace sprig::ui {
namespace {

// A picture of the package's UI folder, sliced when it has a nine-patch border
// (the panel, the pills).
sw::Image* SlicedPicture(sw::Object* o, const std::string& sprite) {
  auto* image = o->AddComponent<sw::Image>();
  auto picture = PuzzleArt::UiSprite(sprite);
  // Slicing keeps the borders and stretches the middle, so a picture without a border stays with
  // the image's default type. The border has to be read before the move below empties `picture`.
  if (picture && !picture->border().empty()) image->SetType(sw::Image::Type::Sliced);
  image->SetSprite(std::move(picture));
  return image;
}

// Keeps a grown-ups' canvas whole on every screen: the 1080 x 1920 reference
// fits inside, matched by the width on tall phones and by the height on wider
// screens (tablets), so no panel is cut off.
class FitInside : public sw::Component {
 public:
  const char* kind() const override { return "FitInside"; }

 protected:
  // Fitted at once so that the first layout is right, then again after each frame's updates,
  // because a screen can turn or a window change its size.
  void Awake() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  void Fit() {
    auto* scaler = object()->GetComponent<sw::CanvasScaler>();
    const sw::Engine& engine = sw::Engine::Get();
    if (!scaler || engine.screenWidth() <= 0 || engine.screenHeight() <= 0) return;
    const float aspect = static_cast<float>(engine.screenWidth()) / static_cast<float>(engine.screenHeight());
    // 0 scales by the width, 1 by the height. A 1080 x 2400 phone has the aspect 0.45, below
    // 0.5625, so the width rules and the canvas is 1080 x 2400 units; a 1536 x 2048 tablet has
    // 0.75, so the height rules and the canvas is 1440 x 1920.
    scaler->matchWidthOrHeight = aspect > 1080.0f / 1920.0f ? 1.0f : 0.0f;
  }
};

}  // namespace

sw::Image* Picture(sw::Object* o, const std::string& sprite) {
  return SlicedPicture(o, sprite);
}

// FitInside looks for the CanvasScaler on the object it is added to, and does nothing without one.
sw::Object* CanvasRoot(const std::string& name, sw::Object* parent, int sortingOrder) {
  sw::Object* root = MenuArt::CanvasRoot(name, sortingOrder, parent);
  root->AddComponent<FitInside>();
  return root;
}

sw::Object* Rect(const std::string& name, sw::Object* parent, sw::Vec2 anchor, sw::Vec2 position,
                 sw::Vec2 size) {
  return MenuArt::Rect(name, parent, anchor, position, size);
}

sw::Object* Stretched(const std::string& name, sw::Object* parent) {
  return MenuArt::Stretched(name, parent);
}

sw::Object* DarkLayer(sw::Object* parent) {
  sw::Object* dark = Stretched("DarkLayer", parent);
  dark->AddComponent<sw::Image>()->SetColor(kDim);
  return dark;
}

sw::Object* Backdrop(sw::Object* parent, sw::Color top, sw::Color bottom) {
  sw::Object* back = Stretched("Background", parent);
  back->AddComponent<sw::RawImage>()->SetTexture(PuzzleArt::VerticalGradient("GrownupsSky", top, bottom));
  return back;
}

sw::Object* Panel(const std::string& name, sw::Object* parent, sw::Vec2 position, sw::Vec2 size) {
  sw::Object* panel = Rect(name, parent, {0.5f, 0.5f}, position, size);
  SlicedPicture(panel, "panel");
  return panel;
}

// The smallest size is three fifths of `size` in whole numbers: 56 may shrink to 33. The floor of
// 1 matters for a size of 1, where 1 * 3 / 5 comes to 0.
sw::Text* Label(sw::Object* o, const std::string& key, int size, sw::Color color, bool bold, bool localize) {
  auto* text = o->AddComponent<sw::Text>();
  text->SetText(key);
  text->SetFontSize(size);
  // A longer text in the player's language (a title, an error of two lines) gives up some size
  // rather than spill out of its box.
  text->SetBestFit(true, std::max(1, size * 3 / 5), size);
  text->SetFontStyle(bold ? sw::FontStyle::Bold : sw::FontStyle::Normal);
  text->SetAlignment(sw::TextAnchor::MiddleCenter);
  text->SetColor(color);
  text->raycastTarget = false;
  if (localize) o->AddComponent<LocalizableLabel>();
  return text;
}

sw::Button* PillButton(const std::string& name, sw::Object* parent, const std::string& key,
                       const std::string& sprite, sw::Vec2 anchor, sw::Vec2 position, sw::Vec2 size,
                       int fontSize) {
  sw::Object* button = Rect(name, parent, anchor, position, size);
  // The multiplier set below is the picture's height in pixels over the button's height: 200
  // pixels on a button 100 high give 2. A missing picture or a height of zero leaves it alone.
  sw::Image* image = SlicedPicture(button, sprite);
  // The pill fills the button top to bottom: its caps at that scale stay round.
  if (const auto& picture = image->sprite(); picture && size.y > 0)
    image->SetPixelsPerUnitMultiplier(static_cast<float>(picture->region().height) / size.y);
  // The label keeps clear of the pill's soft shadow and its round ends, which grow with its height.
  sw::Object* label = Stretched(name + "Text", button);
  // A button 150 high moves its label in by 54 at the sides and by 21 above and below. The max
  // offset is negated because it counts from the parent's opposite corner.
  const sw::Vec2 inset{std::round(0.36f * size.y), std::round(0.14f * size.y)};
  label->transform().SetOffsetMin(inset);
  label->transform().SetOffsetMax(-inset);
  Label(label, key, fontSize, sw::Color::White(), true);
  return button->AddComponent<sw::Button>();
}

sw::Button* RoundButton(const std::string& name, sw::Object* parent, const std::string& sprite,
                        sw::Vec2 anchor, sw::Vec2 position, float side) {
  sw::Object* button = Rect(name, parent, anchor, position, {side, side});
  Picture(button, sprite);
  return button->AddComponent<sw::Button>();
}

sw::InputField* Field(const std::string& name, sw::Object* parent, const std::string& placeholderKey,
                      sw::Vec2 position, float width, bool password) {
  sw::Object* field = Rect(name, parent, {0.5f, 1}, position, {width, 120});
  field->AddComponent<sw::Image>()->SetColor(sw::Color::Hex(0xE7F5FF));
  sw::Object* textObject = Stretched(name + "Text", field);
  textObject->transform().SetOffsetMin({50, 10});
  textObject->transform().SetOffsetMax({-50, -10});
  // What is typed must appear as it is, so this text starts empty and is not localized.
  sw::Text* text = Label(textObject, "", 50, kInk, false, false);
  text->SetAlignment(sw::TextAnchor::MiddleLeft);
  sw::Object* placeholder = Stretched(name + "Placeholder", field);
  placeholder->transform().SetOffsetMin({50, 10});
  placeholder->transform().SetOffsetMax({-50, -10});
  sw::Text* hint = Label(placeholder, placeholderKey, 46, sw::Color(0.45f, 0.5f, 0.62f, 1), false);
  hint->SetAlignment(sw::TextAnchor::MiddleLeft);
  auto* input = field->AddComponent<sw::InputField>();
  input->SetTextComponent(text);
  input->SetPlaceholder(placeholder);
  input->SetCharacterLimit(128);
  if (password) input->SetContentType(sw::InputField::ContentType::Password);
  return input;
}

sw::Toggle* CheckBox(const std::string& name, sw::Object* parent, const std::string& key, sw::Vec2 position,
                     float width, bool on) {
  sw::Object* row = Rect(name, parent, {0.5f, 1}, position, {width, 110});
  // The row's image is fully transparent and is there to catch taps: the label lets them through,
  // so a tap on the words also works the toggle on the row.
  row->AddComponent<sw::Image>()->SetColor(sw::Color(1, 1, 1, 0));
  sw::Object* box = Rect(name + "Box", row, {0, 0.5f}, {55, 0}, {90, 90});
  box->AddComponent<sw::Image>()->SetColor(sw::Color::Hex(0xD0EBFF));
  sw::Object* check = Rect(name + "Check", box, {0.5f, 0.5f}, {0, 0}, {76, 76});
  sw::Image* mark = Picture(check, "checkmark");
  mark->raycastTarget = false;
  sw::Object* label = Stretched(name + "Label", row);
  label->transform().SetOffsetMin({130, 0});
  sw::Text* text = Label(label, key, 44, kInk, false);
  text->SetAlignment(sw::TextAnchor::MiddleLeft);
  auto* toggle = row->AddComponent<sw::Toggle>();
  toggle->SetGraphic(mark);
  // The starting state is not a choice of the user, so the toggle's listeners are not told of it.
  toggle->SetIsOnWithoutNotify(on);
  return toggle;
}

}  // namespace sprig::ui
