/*
 * Builds a development scene with a five-card carousel and its arrows above a three-page swipe
 * view. Registration only hands over the builder; when it runs, it creates the camera, audio and
 * canvas first and then hangs both parts under the canvas. The card positions and scales set here
 * are working data: CarouselController reads them from the cards at each turn and passes them
 * around. Creation order matters too, since it decides sibling order and so what is drawn in
 * front.
 */
#include "game/menu/DevCarouselScene.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/furniture/PuzzleArt.h"
#include "game/menu/CarouselController.h"
#include "game/menu/HorizontalPageSnapper.h"
#include "game/menu/PassDrag.h"

namespace sprig {
namespace {

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
constexpr sw::Color kCardColors[] = {sw::Color::Hex(0xf7b32b), sw::Color::Hex(0x52b947),
                                     sw::Color::Hex(0x3b8fe0), sw::Color::Hex(0xe8594a),
                                     sw::Color::Hex(0x9b6fd6)};
constexpr sw::Color kPageColors[] = {sw::Color::Hex(0xfff1d6), sw::Color::Hex(0xdff3da),
                                     sw::Color::Hex(0xdcebfb)};

// Both anchors are the same point, so the size delta is the full size and pos the offset from that
// point. The title, with anchor {0.5, 1} and y = -130, sits 130 units below the middle of the
// canvas's top edge.
sw::Object* Place(sw::Object* parent, const std::string& name, sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().SetAnchors(anchor, anchor);
  o->transform().SetAnchoredPosition(pos);
  o->transform().SetSizeDelta(size);
  return o;
}

sw::Image* Panel(sw::Object* o, sw::Color color) {
  auto* image = o->AddComponent<sw::Image>();
  // Without the sprite the image remains a plain rectangle in the given color, so the scene works
  // without the art.
  if (auto panel = PuzzleArt::UiSprite("panel")) {
    image->SetSprite(panel);
    image->SetType(sw::Image::Type::Sliced);
  }
  image->SetColor(color);
  return image;
}

sw::Text* Label(sw::Object* parent, const std::string& text, int size, sw::Color color) {
  sw::Object* o = sw::Object::CreateRect("Text", parent);
  o->transform().StretchToParent();
  auto* t = o->AddComponent<sw::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  // The size is an upper limit: longer text shrinks down to 20 to fit its rectangle, so callers
  // should pass at least 20.
  t->SetBestFit(true, 20, size);
  t->SetFontStyle(sw::FontStyle::Bold);
  t->SetAlignment(sw::TextAnchor::MiddleCenter);
  t->SetColor(color);
  // The label covers its whole parent; as a raycast target it would take the touches meant for the
  // button or card beneath.
  t->raycastTarget = false;
  return t;
}

void BuildCarousel(sw::Object* canvas) {
  sw::Object* carousel = Place(canvas, "Carousel", {0.5f, 1}, {0, -560}, {960, 620});
  // Fully transparent, but still a graphic that the pointer can hit, so a swipe may also begin in
  // the gaps around the cards.
  carousel->AddComponent<sw::RawImage>()->SetColor(sw::Color::Clear());
  auto* controller = carousel->AddComponent<CarouselController>();
  // Five slots: the middle one in front and largest, the outer ones behind.
  const float xs[] = {-330, -190, 0, 190, 330};
  // Belongs to xs by index. An outer card is 340 x 0.6 = 204 wide, so around x = -330 it reaches
  // to -432, inside the carousel's half width of 480.
  const float scales[] = {0.6f, 0.8f, 1.0f, 0.8f, 0.6f};
  // The count must match the entries of xs, scales and kCardColors, which are all indexed by k.
  for (int k = 0; k < 5; ++k) {
    sw::Object* card = Place(carousel, "Card" + std::to_string(k + 1), {0.5f, 0.5f}, {xs[k], 0}, {340, 500});
    Panel(card, kCardColors[k]);
    // Scaling the card instead of resizing it makes the star and number shrink along with it, also
    // during a turn.
    card->transform().SetLocalScale({scales[k], scales[k], 1});
    sw::Object* star = Place(card, "Star", {0.5f, 0.5f}, {0, 70}, {220, 220});
    auto* image = star->AddComponent<sw::Image>();
    if (auto sprite = PuzzleArt::UiSprite("star_on")) image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    image->raycastTarget = false;
    sw::Object* number = Place(card, "Number", {0.5f, 0}, {0, 100}, {300, 140});
    Label(number, std::to_string(k + 1), 120, sw::Color::White());
    // The array position is the slot, so the cards must be added from left to right. The
    // controller's layering then orders them, back to front, as 1, 5, 2, 4, 3, with the middle
    // card on top.
    controller->cards.emplace_back(card);
  }
  sw::Ref<CarouselController> self(controller);
  auto arrow = [&](const char* name, float x, bool left) {
    // The arrows are children of the canvas, not of the carousel, so they are no siblings of the
    // cards. With centred pivots the carousel ends at 560 + 310 = 870 below the top edge and the
    // arrows begin at 960 - 75 = 885.
    sw::Object* o = Place(canvas, name, {0.5f, 1}, {x, -960}, {150, 150});
    auto* image = o->AddComponent<sw::Image>();
    if (auto sprite = PuzzleArt::UiSprite("button_next")) image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    // Mirrors the one arrow picture instead of needing a second.
    if (left) o->transform().SetLocalScale({-1, 1, 1});
    auto* button = o->AddComponent<sw::Button>();
    button->SetTargetGraphic(image);
    // The handler outlives this function, so it copies self and left; the check of self covers a
    // controller that has been destroyed.
    button->onClick.Add(button, [self, left] {
      if (CarouselController* c = self.get()) left ? c->ShiftLeft() : c->ShiftRight();
    });
  };
  arrow("ArrowLeft", -170, true);
  arrow("ArrowRight", 170, false);
}

void BuildPages(sw::Object* canvas) {
  // The page snapper: a horizontal scroll view, one page per child of its content.
  sw::Object* worlds = sw::Object::CreateRect("WorldsMainMenu", canvas);
  worlds->transform().StretchToParent({40, 60}, {40, 1100});
  worlds->AddComponent<sw::RectMask2D>();
  worlds->AddComponent<sw::RawImage>()->SetColor(sw::Color::Hex(0xffffff, 0.5f));
  // The content is as wide as the three pages side by side.
  constexpr int kPages = 3;
  sw::Object* pages = sw::Object::CreateRect("Pages", worlds);
  // The anchors run from 0 to 3 parent widths: in a view 1000 wide the content is 3000 wide and
  // follows when the view is resized.
  pages->transform().SetAnchors({0, 0}, {static_cast<float>(kPages), 1});
  // With the pivot on the left edge, an offset of 0 shows the first page.
  pages->transform().SetPivot({0, 0.5f});
  pages->transform().SetSizeDelta({0, 0});
  auto* scroll = worlds->AddComponent<sw::ScrollRect>();
  scroll->SetContent(pages);
  // Sideways movement only; up and down belongs to the list inside each page.
  scroll->vertical = false;
  scroll->movementType = sw::ScrollRect::MovementType::Elastic;
  worlds->AddComponent<HorizontalPageSnapper>();

  for (int p = 0; p < kPages; ++p) {
    // Page p: a third of the content, to the right of the one before.
    sw::Object* page = sw::Object::CreateRect("Page" + std::to_string(p + 1), pages);
    // The cast keeps the division in floating point, as 1 / 3 in integers would be 0. Page index 1
    // spans 1/3 to 2/3 of the content.
    page->transform().SetAnchors({static_cast<float>(p) / kPages, 0},
                                 {static_cast<float>(p + 1) / kPages, 1});
    page->transform().SetSizeDelta({0, 0});
    page->AddComponent<sw::RectMask2D>();
    page->AddComponent<sw::RawImage>()->SetColor(kPageColors[p]);
    sw::Object* list = sw::Object::CreateRect("List", page);
    list->transform().SetAnchors({0, 1}, {1, 1});
    // Pinned at its top edge, the list grows downward as its height is fitted.
    list->transform().SetPivot({0.5f, 1});
    list->transform().SetSizeDelta({0, 0});
    auto* layout = list->AddComponent<sw::VerticalLayoutGroup>();
    layout->spacing = 24;
    layout->padding = {40, 40, 30, 30};
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    // The list has no height of its own; it comes from the items. Eight of 150 with seven gaps of
    // 24 give 1368, plus the padding.
    list->AddComponent<sw::ContentSizeFitter>()->verticalFit = sw::ContentSizeFitter::FitMode::PreferredSize;
    auto* listScroll = page->AddComponent<sw::ScrollRect>();
    listScroll->SetContent(list);
    listScroll->horizontal = false;
    for (int i = 0; i < 8; ++i) {
      sw::Object* item =
          sw::Object::CreateRect("Item_" + std::to_string(p + 1) + "_" + std::to_string(i + 1), list);
      // Gives the layout a height to add up; without it the fitted list would not have room for
      // its items.
      item->AddComponent<sw::LayoutElement>()->preferredHeight = 150;
      sw::Image* background = Panel(item, sw::Color::White());
      auto* button = item->AddComponent<sw::Button>();
      button->SetTargetGraphic(background);
      item->AddComponent<PassDrag>();
      Label(item, "Page " + std::to_string(p + 1) + " - item " + std::to_string(i + 1), 52, kInk);
    }
  }
}

void BuildDevCarousel(sw::Scene&) {
  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Menu Music");

  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  // Created as the first child of the canvas, so that everything added later is drawn over it.
  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->AddComponent<sw::RawImage>()->SetColor(sw::Color::Hex(0xcdeeff));
  sw::Object* title = Place(canvas, "Title", {0.5f, 1}, {0, -130}, {800, 130});
  Label(title, "Carousel", 80, kInk);

  BuildCarousel(canvas);
  BuildPages(canvas);
}

}  // namespace

void RegisterDevCarouselScene() {
  // Stores the builder under the scene's name; the objects come into being only when that scene is
  // loaded.
  sw::SceneManager::RegisterScene(kDevCarouselScene, BuildDevCarousel);
}

}  // namespace sprig
