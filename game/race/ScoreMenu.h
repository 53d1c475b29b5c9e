#pragma once
// The race's score tray: one slot per object in a single row, filled from
// left to right in the order the objects are found (whichever object it was),
// a counter "found/total" and a preview picture. It takes the finds from the
// hidden objects (HiddenObject::OnClicked) and keeps the race's found count,
// which the race stores as its score and the win screen shows.
//
// The class-wide counts are reset when a tray is created, so every race starts
// at 0/0 until its strip is built; they keep their values after the race scene
// is gone, which is how the win screen reads them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Sprite;
class Text;
}  // namespace sw

namespace sprig {

class AnimationsManager;

class ScoreMenu : public sw::Component {
 public:
  const char* kind() const override { return "ScoreMenu"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr float NOT_FOUND_SCALE = 0.45f;
  static constexpr float FOUND_SCALE = 0.95f;

  sw::Ref<AnimationsManager> animationsManager;
  std::shared_ptr<sw::Sprite> spriteObjFound, spriteObjNotFound;
  sw::Ref<sw::Text> scoreText;
  // Definition indices of the objects found, in the order found.
  std::vector<int32_t> foundObjects;
  // The rectangle of the first grid among the tray's children: the slots.
  sw::Ref<sw::Object> objContainer;
  sw::Ref<sw::Object> hiddenObjectsContent;
  // The word key of each object, by definition index (its label: the name
  // before any "#"); a find says the object's name, as the puzzle's tray does.
  std::vector<std::string> wordKeys;

  static inline int32_t objectsToFind = 0;
  static inline int32_t objectsFound = 0;

  static int32_t GetFoundObjects() { return objectsFound; }
  static void SetFoundObjects(int32_t number) { objectsFound = number; }
  static int32_t GetObjectsNumber() { return objectsToFind; }

  // The number of slots; the grid's cells become W / n square so that they all fit in one row.
  void SetObjectsNumber(int32_t itemsCount);
  // A new empty slot "Object<number>".
  void AddObject(int32_t number);
  // Shows the picture in the "Window" of the scene object "Preview", fitted inside it.
  void SetPreview(std::shared_ptr<sw::Sprite> previewSprite);
  // A find: counts it once, shows the found copy over the object and flies a
  // trail to the next slot, which then shows as filled.
  void ObjectFound(int32_t index);

  // Called once the last object's slot has filled (the race then ends early).
  std::function<void()> onAllFound;

  // From now on finds are not counted (the race has ended).
  void StopCounting() { counting_ = false; }
  bool isCounting() const { return counting_; }
  // The slot filled by the n-th find (from 0), or null.
  sw::Object* Slot(int32_t n) const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  uint64_t subscription_ = 0;
  bool counting_ = true;
};

}  // namespace sprig
