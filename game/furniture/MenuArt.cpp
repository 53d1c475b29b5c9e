#include "game/furniture/MenuArt.h"

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/furniture/PuzzleArt.h"

namespace sprig::MenuArt {

sw::Object* Rect(const std::string& name, sw::Object* parent, sw::Vec2 anchor, sw::Vec2 position,
                 sw::Vec2 size) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().SetAnchors(anchor, anchor);
  o->transform().SetAnchoredPosition(position);
  o->transform().SetSizeDelta(size);
  return o;
}

sw::Object* Stretched(const std::string& name, sw::Object* parent) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().StretchToParent();
  return o;
}

sw::Object* CanvasRoot(const std::string& name, int sortingOrder, sw::Object* parent) {
  sw::Object* root = sw::Object::CreateRect(name, parent);
  // The whole 1080 x 1920 reference fits every shape, from a 4:3 landscape tablet to a 9:21
  // phone: a wide screen shows more beside it, a tall one more below it, never less of it.
  auto* scaler = root->AddComponent<sw::CanvasScaler>();
  scaler->keepReferenceWidth = true;
  scaler->matchWidthOrHeight = 1;
  auto* canvas = root->AddComponent<sw::Canvas>();
  canvas->renderMode = sw::Canvas::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  return root;
}

sw::Image* Picture(sw::Object* o, const std::string& sprite, sw::SpriteBorder border) {
  auto* image = o->AddComponent<sw::Image>();
  if (auto s = PuzzleArt::UiSprite(sprite)) {
    if (!border.empty()) {
      // The shared picture keeps its own border; a sliced copy carries this one.
      auto sliced = std::make_shared<sw::Sprite>(s->name(), s->texture(), s->region(), s->pivot(), border);
      image->SetSprite(sliced);
      image->SetType(sw::Image::Type::Sliced);
    } else {
      image->SetSprite(s);
    }
  } else {
    image->SetColor(sw::Color::Hex(0xDDE8F5));
  }
  return image;
}

sw::Text* Label(sw::Object* o, const std::string& text, int size, sw::Color color, bool bold) {
  auto* label = o->AddComponent<sw::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetFontStyle(bold ? sw::FontStyle::Bold : sw::FontStyle::Normal);
  label->SetAlignment(sw::TextAnchor::MiddleCenter);
  label->SetColor(color);
  label->raycastTarget = false;
  return label;
}

}  // namespace sprig::MenuArt
