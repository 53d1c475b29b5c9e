/*
 * Runs the score tray during a race: it listens for clicks on hidden objects, counts each object
 * once and fills the slots from the left. The counts are static, while the list of found indices
 * and the counting flag belong to one tray. Awake has to run first, as it finds the scene objects
 * and zeroes the counts; SetObjectsNumber and AddObject then build the row. From there ObjectFound
 * does the work for a click, and Update writes the counts into the text every frame.
 */
#include "game/race/ScoreMenu.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/Text.h"
#include "game/audio/TapticEngine.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/PuzzleServices.h"
#include "game/board/SW_Shadow.h"

namespace sprig {
namespace {

// The object's own image wins over one in its children; passing true extends the search to
// inactive children.
sw::Image* FirstImageIn(sw::Object* o) {
  if (!o) return nullptr;
  if (auto* image = o->GetComponent<sw::Image>()) return image;
  return o->GetComponentInChildren<sw::Image>(true);
}

}  // namespace

void ScoreMenu::Dump(sw::DumpFields& out) const {
  out.Add("objectsFound", objectsFound);
  out.Add("objectsToFind", objectsToFind);
  out.Add("counting", counting_);
}

void ScoreMenu::Awake() {
  // These objects are found by name in the scene. If one is missing its reference stays empty, and
  // the methods using it test for that.
  if (sw::Object* a = sw::Object::Find("AnimationsManager"))
    animationsManager = a->GetComponent<AnimationsManager>();
  if (auto* grid = object()->GetComponentInChildren<sw::GridLayoutGroup>(true)) objContainer = grid->object();
  hiddenObjectsContent = sw::Object::Find("HiddenObjectsContent");
  subscription_ = HiddenObject::OnClicked.Add(this, [this](int index) { ObjectFound(index); });
  objectsToFind = 0;
  objectsFound = 0;
}

void ScoreMenu::OnDestroy() {
  // The event is static and outlives the tray, so a handler left behind would call into a
  // destroyed object.
  HiddenObject::OnClicked.Remove(subscription_);
}

void ScoreMenu::Update() {
  if (sw::Text* text = scoreText.get()) text->SetText(fmt::format("{}/{}", objectsFound, objectsToFind));
}

void ScoreMenu::SetObjectsNumber(int32_t itemsCount) {
  objectsToFind = itemsCount;
  sw::Object* container = objContainer.get();
  // The total is stored even when there is no row to lay out; stopping at 0 or less also keeps the
  // division below valid.
  if (!container || itemsCount <= 0) return;
  if (auto* grid = container->GetComponent<sw::GridLayoutGroup>()) {
    // A row 900 wide with 6 objects gets cells of 150 by 150.
    const float cell = container->transform().size().x / static_cast<float>(itemsCount);
    grid->cellSize = {cell, cell};
  }
}

void ScoreMenu::AddObject(int32_t number) {
  sw::Object* container = objContainer.get();
  if (!container) return;
  sw::Object* slot = sw::Object::CreateRect(fmt::format("Object{}", number), container);
  auto* image = slot->AddComponent<sw::Image>();
  // The sprite has to be assigned to the tray before slots are added, since it is read here once
  // per slot.
  image->SetSprite(spriteObjNotFound);
  image->SetNativeSize();
  image->raycastTarget = false;
  slot->transform().SetLocalScale({NOT_FOUND_SCALE, NOT_FOUND_SCALE, NOT_FOUND_SCALE});
  sw::Vec3 p = slot->transform().localPosition();
  slot->transform().SetLocalPosition({p.x, p.y, 0});
}

void ScoreMenu::SetPreview(std::shared_ptr<sw::Sprite> previewSprite) {
  sw::Object* preview = sw::Object::Find("Preview");
  sw::Object* window = preview ? preview->FindChild("Window") : nullptr;
  sw::Image* image = FirstImageIn(window);
  if (!window || !image || !previewSprite) return;
  image->SetSprite(previewSprite);
  image->SetNativeSize();
  image->SetPreserveAspect(true);
  image->transform().SetLocalPosition({0, 0, 0});
  const sw::Vec2 size = previewSprite->size();
  const sw::Vec2 box = window->transform().size();
  // Both sizes are divisors below, so a sprite without an area gets no new scale.
  if (size.x <= 0 || size.y <= 0) return;
  // The smaller ratio makes both sides fit: a 400 x 300 picture in a 200 x 200 window gets
  // min(0.67, 0.5) = 0.5 and shows as 200 x 150.
  const float scale = std::min(box.y / size.y, box.x / size.x);
  image->transform().SetLocalScale({scale, scale, scale});
}

sw::Object* ScoreMenu::Slot(int32_t n) const {
  sw::Object* container = objContainer.get();
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return container && n >= 0 ? container->child(static_cast<size_t>(n)) : nullptr;
}

void ScoreMenu::ObjectFound(int32_t index) {
  // Nothing counts once the race is over.
  if (!counting_) return;
  // A second click on the same object must neither raise the count nor use up another slot.
  if (std::find(foundObjects.begin(), foundObjects.end(), index) != foundObjects.end()) return;
  sw::Object* layer = hiddenObjectsContent.get();
  // The index serves both as the child position in the layer and as the position in wordKeys, so
  // the children must keep the order of the definitions.
  sw::Object* hidden = layer && index >= 0 ? layer->child(static_cast<size_t>(index)) : nullptr;
  if (!hidden || !hidden->GetComponent<HiddenObject>()) return;

  // Recorded only after the checks above, so an index that leads to no hidden object is not
  // remembered as found.
  foundObjects.push_back(index);
  PuzzleServices::PlaySound("Tap Success");
  // The object's name over the success sound.
  if (static_cast<size_t>(index) < wordKeys.size())
    PuzzleServices::SayWord(wordKeys[static_cast<size_t>(index)]);
  TapticEngine::TriggerSuccess();
  // The count before the increment is the slot number: the first find fills slot 0, whichever
  // object it was.
  const int32_t slot = objectsFound;
  ++objectsFound;

  // The copy is what the child sees of the found object: opaque, in the found look, taking no touches.
  sw::Object* copy = sw::Object::CreateRect(hidden->name() + " (found)", hidden);
  copy->transform().StretchToParent();
  copy->transform().SetLocalScale({1, 1, 1});
  copy->transform().SetLocalPosition({0, 0, 0});
  auto* copyImage = copy->AddComponent<sw::Image>();
  if (auto* original = hidden->GetComponent<sw::Image>()) copyImage->SetSprite(original->sprite());
  if (auto material = sw::Resources::Shared().Find<sw::Material>(sw::MaterialLibrary::kFound)) {
    copyImage->SetMaterial(material);
  }
  copyImage->SetColor({1, 1, 1, 1});
  copyImage->raycastTarget = false;

  if (!hidden->GetComponent<SW_Shadow>()) hidden->AddComponent<SW_Shadow>();

  sw::Object* slotObject = Slot(slot);
  // Decided now and carried into the callback, because further finds can raise the count while the
  // trail is flying. A total of 0 never counts as complete.
  const bool last = objectsToFind > 0 && objectsFound >= objectsToFind;
  AnimationsManager* animations = animationsManager.get();
  if (!animations) {
    // With no animation to wait for, the end is reported at once.
    if (last && onAllFound) onAllFound();
    return;
  }
  sw::Sequence seq = animations->FoundObject(nullptr, index, copy, slotObject, std::nullopt);
  // The callback runs after the animation, when the slot or the tray may be gone; the references
  // then come back null, where plain pointers would dangle. It does not look at counting_, so a
  // find accepted before StopCounting still fills its slot.
  sw::Ref<sw::Object> slotRef(slotObject);
  std::shared_ptr<sw::Sprite> filled = spriteObjFound;
  sw::Ref<ScoreMenu> self(this);
  seq.AppendCallback([slotRef, filled, self, last] {
    if (sw::Object* s = slotRef.get()) {
      if (auto* image = s->GetComponent<sw::Image>()) {
        image->SetSprite(filled);
        image->SetNativeSize();
      }
      s->transform().SetLocalScale({FOUND_SCALE, FOUND_SCALE, FOUND_SCALE});
    }
    ScoreMenu* tray = self.get();
    if (last && tray && tray->onAllFound) tray->onAllFound();
  });
}

}  // namespace sprig
