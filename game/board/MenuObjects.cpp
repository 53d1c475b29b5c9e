/*
 * Turns taps on hidden objects into tray changes, using the child index as the one key that links
 * an item, its found entry and the selection. A tap arrives through HiddenObject::OnClicked at
 * ObjectFound, which clears the highlight, moves the selection on, hands the animation an optional
 * scroll target and only then records the find and tests for victory. Layout work is separate:
 * FitWholeItems sets the spacing at rest, and KeepContentInView corrects the scroll after an item
 * is hidden. Both scroll calculations measure from startingMenuX, so RefreshStartingPosition has
 * to run while the content is unscrolled.
 */
#include "game/board/MenuObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Text.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/PuzzleManager.h"
#include "game/board/PuzzleServices.h"
#include "game/board/SW_Shadow.h"

namespace sprig {

// ---------------------------------------------------------------- MenuObject

void MenuObject::Dump(sw::DumpFields& out) const {
  OrientableButton::Dump(out);
  if (sw::Text* t = description.get()) out.Add("label", t->text());
}

// Returns null when the template yields no object or the copy has no MenuObject; in the second
// case the copy is destroyed first, so nothing half-built remains. A successful item is created
// without a parent, and its sibling index means nothing until it is placed in the tray's content.
MenuObject* MenuObject::Create(const sw::PrefabFactory& menuObjectTemplate, const std::string& name,
                               const std::string& localizableText, std::shared_ptr<sw::Sprite> objSprite,
                               float cellSizeX, float cellSizeY, float rotation) {
  sw::Object* copy = sw::Prefabs::Instantiate(menuObjectTemplate, nullptr);
  if (!copy) return nullptr;
  auto* item = copy->GetComponent<MenuObject>();
  if (!item) {
    sw::Object::Destroy(copy);
    return nullptr;
  }
  if (auto* background = copy->GetComponent<sw::Image>()) background->SetColor(sw::Color::Clear());
  item->Init(name, localizableText, std::move(objSprite), cellSizeX, cellSizeY, rotation);
  return item;
}

void MenuObject::Init(const std::string& name, const std::string& localizableText,
                      std::shared_ptr<sw::Sprite> objSprite, float cellSizeX, float cellSizeY,
                      float rotation) {
  if (sw::Image* picture = image.get()) {
    sw::Transform& t = picture->transform();
    picture->SetSprite(std::move(objSprite));
    t.SetSize({cellSizeX, cellSizeY - LABEL_HEIGHT});
    picture->SetNativeSize();
    picture->SetPreserveAspect(true);
    picture->object()->SetName(name);

    // The size is read after SetNativeSize, so the scale follows from the sprite's own dimensions.
    // In a cell 200 wide, a 400 by 300 picture has a long side of 400 and gets 200 / 400 * 0.707,
    // about 0.35. A picture with a long side of 50 would get 2.83 and is held at 2. Using the long
    // side keeps the result valid when the picture is rotated.
    const sw::Vec2 size = t.size();
    const float r = size.x > 0 ? size.y / size.x : 1;
    const float longSide = r > 1 ? size.y : size.x;
    const float scale =
        longSide > 0 ? std::min(cellSizeX / longSide * 0.70710677f, MAX_MENU_OBJECT_SCALE) : 1;
    t.SetLocalScale({scale, scale, 1});
    t.SetLocalPosition({0, 50, 0});
    t.SetLocalRotation(rotation);
  }
  wordKey = localizableText;
  if (sw::Text* label = description.get()) {
    label->transform().SetSize({cellSizeX, LABEL_HEIGHT});
    label->SetText(PuzzleServices::LocalizedWord(localizableText));
  }
}

void MenuObject::OnPointerDown(sw::PointerEventData& data) {
  (void)data;
  // The word is spoken even while a hint is highlighted; in that case the selection below stays as
  // it was.
  PuzzleServices::SayWord(wordKey);
  if (MenuObjects* tray = object()->GetComponentInParent<MenuObjects>()) {
    tray->SetSelectedIndexObject(object()->siblingIndex());
  }
}

void MenuObject::Rotate(bool performAnimation) {
  (void)performAnimation;
  transform().SetLocalRotation(orientation == Orientation::LANDSCAPE ? 90.0f : 0.0f);
}

// --------------------------------------------------------------- MenuObjects

void MenuObjects::Dump(sw::DumpFields& out) const {
  out.Add("found", foundObjects.size());
  out.Add("hiddenObjectsCount", hiddenObjectsCount);
  out.Add("selectedIndexObject", selectedIndexObject);
  out.Add("isObjectHighlighted", isObjectHighlighted);
}

// Finds its partners by object name once, so the names in the scene must match these strings.
// Without the puzzle manager ObjectFound returns early; without the animations manager finds still
// count, but no animation runs.
void MenuObjects::Start() {
  HiddenObject::OnClicked.Add(this, [this](int index) { ObjectFound(index); });
  contentMenuObjects = object()->child(0);
  if (sw::Object* content = contentMenuObjects.get()) {
    if (auto* grid = content->GetComponent<sw::GridLayoutGroup>()) menubarCellSize = grid->cellSize;
  }
  if (sw::Object* o = sw::Object::Find("AnimationsManager"))
    animationsManager = o->GetComponent<AnimationsManager>();
  if (sw::Object* o = sw::Object::Find("SprigwellsManager")) manager = o->GetComponent<PuzzleManager>();
}

void MenuObjects::RefreshStartingPosition() {
  if (sw::Object* content = contentMenuObjects.get()) startingMenuX = content->transform().localPosition().x;
}

int32_t MenuObjects::itemCount() const {
  sw::Object* content = contentMenuObjects.get();
  return content ? static_cast<int32_t>(content->childCount()) : 0;
}

int32_t MenuObjects::GetSelectedIndexObject() {
  const int32_t count = itemCount();
  // At most one turn round the tray: every caller makes sure an item is unfound.
  for (int32_t step = 0; step < count; ++step) {
    // The result is written back to the field, so later reads start from it. With four items, 2
    // and 3 found and 2 selected, the steps go 2, 3, 0 and stop at 0.
    if (!IsFound(selectedIndexObject)) break;
    selectedIndexObject = selectedIndexObject + 1 >= count ? 0 : selectedIndexObject + 1;
  }
  return selectedIndexObject;
}

void MenuObjects::SetSelectedIndexObject(int32_t index) {
  if (isObjectHighlighted) return;
  selectedIndexObject = index;
}

// Colours whichever item selectedIndexObject names at this moment. Turn the highlight off before
// changing the selection, or the old item keeps its selected colour.
void MenuObjects::SetHighlight(bool turnOn) {
  isObjectHighlighted = turnOn;
  if (sw::Object* item = GetObject(selectedIndexObject)) {
    if (auto* background = item->GetComponent<sw::Image>()) {
      background->SetColor(turnOn ? selectedColor : unselectedColor);
    }
  }
}

sw::Object* MenuObjects::GetObject(int32_t index) const {
  sw::Object* content = contentMenuObjects.get();
  if (!content || index < 0) return nullptr;
  return content->child(static_cast<size_t>(index));
}

void MenuObjects::RemoveObjectFromMenu(int32_t index) {
  if (sw::Object* item = GetObject(index)) item->SetActive(false);
  // KeepContentInView must follow the hiding, because it measures the row without this item.
  selectedIndexObject = 0;
  KeepContentInView();
}

float MenuObjects::VisibleWidth() const {
  return transform().size().x;
}

void MenuObjects::FitWholeItems() {
  sw::Object* content = contentMenuObjects.get();
  auto* grid = content ? content->GetComponent<sw::GridLayoutGroup>() : nullptr;
  if (!grid) return;
  const float view = VisibleWidth();
  const float cell = grid->cellSize.x;
  const float pad = static_cast<float>(grid->padding.left);
  // A landscape item is turned a quarter: it shows the cell's height across.
  const bool turned = PuzzleManager::orientation == Orientation::LANDSCAPE;
  const float shown = turned ? grid->cellSize.y : cell;
  // This is the starting spacing from the orientation setup. The function overwrites it below, so
  // a repeated call has to be preceded by setting it again.
  const float spacing = grid->spacing.x;
  const float stride = cell + spacing;
  const int32_t count = itemCount();
  if (view <= 0 || stride <= 0 || count < 2) return;
  // Centre of item i from the strip's left edge, and the visible margin kept on both sides.
  const float firstCentre = pad + cell / 2;
  const float margin = firstCentre - shown / 2;
  // Counts the items whose far edge still leaves the margin free. With view 1000, cell 200,
  // padding 20 and spacing 30 in portrait, firstCentre is 120 and the count is floor(760 / 230) +
  // 1 = 4. If every item fits, the spacing stays unchanged.
  int32_t whole = static_cast<int32_t>(std::floor((view - margin - shown / 2 - firstCentre) / stride)) + 1;
  if (whole >= count) return;
  for (whole = std::max(whole, 2); whole >= 2; --whole) {
    // Places the first and last centres firstCentre away from the two edges and divides the rest
    // evenly. In the example s is 760 / 3 = 253.3, so the spacing becomes 53.3 and the fifth item
    // starts at 1033, beyond the view. When the next item would still show, one item fewer gives a
    // wider step. At least two items are needed, as the division is by whole - 1.
    const float s = (view - 2 * firstCentre) / static_cast<float>(whole - 1);
    // The next item must lie wholly beyond the right edge.
    if (firstCentre + whole * s - shown / 2 >= view - 0.5f) {
      grid->spacing.x = s - cell;
      break;
    }
  }
  sw::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
}

void MenuObjects::KeepContentInView() {
  sw::Object* content = contentMenuObjects.get();
  if (!content) return;
  // The rebuild comes first so that the width and item positions read below already reflect hidden
  // items.
  sw::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  const float visible = VisibleWidth();
  const float contentWidth = content->transform().size().x;
  const float cx = content->transform().localPosition().x;
  // Scrolling moves the content to smaller x. With a start of 0, a view of 1000 and content 1400
  // wide, the lowest allowed x is -400; content narrower than the view may only sit at the start.
  float lowest = startingMenuX + std::min(0.0f, visible - contentWidth);
  // No item still to find may be left behind beyond the strip's left edge: the
  // first of them stays no further left than the first item laid out at rest.
  sw::Object* firstShown = nullptr;
  sw::Object* firstToFind = nullptr;
  for (size_t i = 0; i < content->childCount() && !firstToFind; ++i) {
    sw::Object* item = content->child(i);
    // An item that is found but not yet hidden still takes up room, so it can be firstShown
    // without being firstToFind.
    if (!item->activeSelf()) continue;
    if (!firstShown) firstShown = item;
    if (!IsFound(static_cast<int32_t>(i))) {
      firstToFind = item;
    }
  }
  if (firstShown && firstToFind) {
    const float behind =
        firstToFind->transform().localPosition().x - firstShown->transform().localPosition().x;
    // If the first item to find lies 250 to the right of the first shown one, the limit of -400
    // rises to -250 and content at -400 slides back to -250.
    lowest = std::max(lowest, startingMenuX - behind);
  }
  // std::clamp needs ordered bounds, hence the inner min. Differences under half a unit start no
  // tween.
  const float x = std::clamp(cx, std::min(lowest, startingMenuX), startingMenuX);
  if (std::fabs(x - cx) < 0.5f) return;
  sw::Tweens::LocalMoveX(content, x, AnimationsManager::FOUND_OBJ_BAR_SHIFT_DURATION).SetTarget(content);
}

void MenuObjects::OrientationButtonCallback() {
  sw::Object* content = contentMenuObjects.get();
  if (!content) return;
  for (size_t i = 0; i < content->childCount(); ++i) {
    // Each item flips its own stored orientation instead of receiving one, so the items must
    // already agree with each other.
    if (auto* item = content->child(i)->GetComponent<MenuObject>()) item->OrientationButtonCallback();
  }
}

void MenuObjects::PlayTapSound(bool isLastObject) {
  PuzzleServices::PlaySound(isLastObject ? "Final Tap Success" : "Tap Success");
}

// Comparing sizes works because ObjectFound rejects an index that is already listed, so no find is
// counted twice.
bool MenuObjects::CheckObjectsCount() const {
  return static_cast<int32_t>(foundObjects.size()) == hiddenObjectsCount;
}

sw::Image* MenuObjects::CreateObjectCopy(sw::Object* hiddenObj) {
  auto* source = hiddenObj->GetComponent<sw::Image>();
  sw::Object* o = sw::Object::CreateRect("img", hiddenObj);
  sw::Transform& t = o->transform();
  t.SetLocalRotation(0);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition(sw::Vec3{hiddenObj->transform().rect().center(), 0});
  auto* copy = o->AddComponent<sw::Image>();
  if (source) copy->SetSprite(source->sprite());
  copy->SetNativeSize();
  const bool super = PuzzleManager::GetSuperChallenge();
  if (auto look = sw::Resources::Shared().Find<sw::Material>(super ? "Materials/SuperChallenge"
                                                                   : "Materials/RacerMaterial")) {
    // Without the material the copy keeps the image's default look.
    copy->SetMaterial(look);
  }
  copy->SetColor(sw::Color::White());
  t.SetPosition(hiddenObj->transform().position());
  return copy;
}

// Converts the picture's child index to a tray index, so 1 becomes 0. Repeated taps and missing
// objects are turned away before any state changes.
void MenuObjects::ObjectFound(int32_t index) {
  const int32_t idx = index - 1;
  if (IsFound(idx)) return;
  PuzzleManager* puzzle = manager.get();
  sw::Object* hidden = puzzle ? puzzle->GetHiddenObject(idx) : nullptr;
  sw::Object* item = GetObject(idx);
  if (!hidden || !item) return;

  SetHighlight(false);
  // The selection moves off the item being found. Finding item 2 selects item 1; if that one is
  // already found, the next GetSelectedIndexObject walks on past 2 to a later item.
  if (GetSelectedIndexObject() == idx) {
    if (AnimationsManager* a = animationsManager.get()) a->KillHintCircle();
    if (idx >= 1) {
      selectedIndexObject = idx - 1;
    } else if (itemCount() >= 2) {
      selectedIndexObject = 1;
    }
  }

  CreateObjectCopy(hidden);
  if (!hidden->GetComponent<SW_Shadow>()) hidden->AddComponent<SW_Shadow>();

  // Scroll the tray when the item is out of view.
  std::optional<float> newX;
  if (sw::Object* content = contentMenuObjects.get()) {
    const float ix = item->transform().localPosition().x;
    const float cx = content->transform().localPosition().x;
    const float half = menubarCellSize.x / 2;
    const float width = VisibleWidth();
    // p is the item's position within the strip, with the current scroll included. With half 100
    // and width 1000, p = -200 moves the content right by 300 so the item lands at 100, and p =
    // 1200 moves it left by 300 so it lands at 900. An empty newX asks for no scroll.
    const float p = ix + cx - startingMenuX;
    if (p < 0) {
      newX = cx - (p - half);
    } else if (p > width - half) {
      newX = cx - (p - (width - half));
      if (PuzzleManager::orientation == Orientation::LANDSCAPE) *newX -= 100;
    }
  }
  // Called before idx joins foundObjects, so code run directly inside this call still sees the
  // item as unfound.
  if (AnimationsManager* a = animationsManager.get()) a->FoundObject(this, idx, hidden, item, newX);

  foundObjects.push_back(idx);
  const bool last = CheckObjectsCount();
  PlayTapSound(last);
  // The object's name over the success sound.
  if (auto* found = item->GetComponent<MenuObject>()) PuzzleServices::SayWord(found->wordKey);
  // puzzle cannot be null here, since hidden was obtained through it.
  if (last) puzzle->Victory();
}

}  // namespace sprig
