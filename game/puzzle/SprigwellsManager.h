#pragma once
// The puzzle controller. From the bundle handed over by the menu it reads the
// definition, builds the picture, the hidden objects and the tray, turns
// everything to the puzzle's orientation, fits the picture to the screen and
// starts the opening; it counts the time played (all but the time with the
// pause panel open), pauses and resumes, locks and unlocks the hidden objects
// (locks nest: pauses and hints each add one), and on the last find rates the
// time, records the result and opens the win screen.
//
// The scene's other start-ups (tray, zoom, hint circle, layer) run before this
// one, which reads the tray's cell size and the zoom's pivot: the scene
// builder adds this component last.

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "game/board/PuzzleManager.h"

namespace sw {
class Image;
}

namespace sprig {

class AnimationsManager;
class HintCircle;
class MenuObjects;
class PinchZoom;
class SprigwellsLayer;

// Holds the daily-challenge label's animation.
class SW_BonusManager : public PuzzleManager {
 public:
  const char* kind() const override { return "SW_BonusManager"; }
  sw::Color colorClear{1, 1, 1, 0};
  sw::Ref<sw::Image> dailyChallengeLabel;
  // Grows and shows the label, then fades it out (nothing in the game calls it).
  void DailyChallengeUnlock();

 protected:
  void Start() override;
};

class SprigwellsManager : public SW_BonusManager, public IAndroidHardwareBackButtonHandler {
 public:
  const char* kind() const override { return "SprigwellsManager"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr const char* WIN_SCREEN_SCENE = "_Scenes/WinScreen";
  static constexpr const char* MENU_SCENE = "_Scenes/NewMenu";

  sw::PrefabFactory menuObjectTemplate;
  sw::Ref<AnimationsManager> animationsManager;
  sw::Ref<MenuObjects> menuObjects;
  sw::Ref<SprigwellsLayer> layer;
  sw::Ref<sw::Object> orientationButton;
  sw::Ref<HintCircle> hintCircle;
  sw::Ref<sw::Image> mainImage;
  sw::Ref<sw::Object> fittedRect;
  float elapsedTime = 0;
  int32_t objectsLock = 0;

  static SprigwellsManager* GetInstance() { return static_cast<SprigwellsManager*>(PuzzleInstance()); }

  // The picture's child index + 1, or null.
  sw::Object* GetHiddenObject(int32_t index) const override;
  sw::Object* GetSelectedHiddenObject() const;

  bool LoadBundle() override;
  // (picture images, object images)
  void SetExercise(const ExerciseDefinition& exercise, const Sprites& pictureImages,
                   const Sprites& objectImages) override;
  void SetOrientation(Orientation newOrientation, bool performOrientation);
  void Rotate();
  void SetSprigwellBound();
  void FitImage();
  // Lays the bars out for the screen's shape: where the screen is taller than
  // the picture needs at full width, the top bar grows (up to
  // PuzzleLayout::MAX_BAR_GROWTH), the bars sit against the picture, which gets
  // an area of exactly its own height, and what is left is shared by the
  // screen's top and bottom edges (where notches and home bars are); other
  // screens keep the reference layout.
  void ArrangeForScreen();
  void SetPause(bool pause) override;
  void SetObjectsLock(bool locked) override;
  bool IsObjectsLock() const { return objectsLock > 0; }
  void Victory() override;
  void OpenWinScreen();
  void AndroidHardwareBackButtonBehaviour() override;

  // Victory() has run (the win animation or the win screen is under way).
  bool victoryStarted() const { return victoryStarted_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool victoryStarted_ = false;
  // The screen was asked to turn for this landscape puzzle (and is asked back as it goes).
  bool askedLandscape_ = false;
  // The engine's screen version the layout was made for: a turned device or a
  // resized window lays the puzzle out again.
  uint64_t laidOutForScreen_ = 0;
};

}  // namespace sprig
