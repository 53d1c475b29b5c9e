#pragma once
// The base of the puzzle and race controllers: the hand-over of a puzzle to
// its scene (class-wide values set before the scene is opened), the pause
// button, the hint button and the pause panel. The board's pieces (the
// animations, the hint, the tray) reach the puzzle's own controller through
// PuzzleInstance() and the virtual calls below, so that they never need the
// puzzle screen itself; the win screen, the race and the grown-ups read the
// hand-over values here too.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/board/ExerciseDefinition.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

class HintButton;
class PausePanel;

using Sprites = std::vector<std::shared_ptr<sw::Sprite>>;

// Every image of a named multi-image asset of a puzzle or race bundle (a sheet,
// or a single sprite); none when it is missing or cannot be read (logged).
Sprites LoadImages(sw::Bundle& bundle, const char* name);

// The device's back key.
class IAndroidHardwareBackButtonHandler {
 public:
  virtual ~IAndroidHardwareBackButtonHandler() = default;
  virtual void AndroidHardwareBackButtonBehaviour() = 0;
};

class PuzzleManager : public sw::Component {
 public:
  const char* kind() const override { return "PuzzleManager"; }

  // --- the hand-over from the menu; these outlive the scene
  static inline PuzzleType puzzleType = PuzzleType::Normal;
  static inline PuzzleId puzzleId;
  // The menu category the puzzle was opened from (the win screen reads it).
  static inline int32_t categoryIndex = 0;
  static inline std::shared_ptr<sw::Bundle> puzzleBundle;
  // Orientation of the puzzle shown now (the pause panel, the tray and the win screen read it).
  static inline Orientation orientation = Orientation::PORTRAIT;

  // Times below these many seconds give three and two stars.
  static inline float ThreeStarsThreshold = 90.0f;
  static inline float TwoStarsThreshold = 150.0f;
  static inline int32_t currentExerciseIndex = 0;
  static inline int32_t currentWeekIndex = 0;
  static inline bool isSuperChallenge = false;
  static inline bool isMainPagePuzzle = false;
  static inline bool isMonthlyPuzzle = false;

  static void SetCurrentExercise(int32_t index, int32_t week, bool isFromMainPage);
  static void SetCurrentExerciseWithMonthlyPuzzle();
  static bool GetSuperChallenge() { return isSuperChallenge; }
  static Orientation GetOrientation() { return orientation; }
  // The stars a time earns: strictly below 90 s three, below 150 s two, else one.
  static int StarsFor(float seconds);

  // The puzzle's own controller while a puzzle is played; none in a race.
  static PuzzleManager* PuzzleInstance() { return puzzleInstance_.get(); }
  // The picture's hidden object at `index` (the puzzle's; none in a race).
  virtual sw::Object* GetHiddenObject(int32_t index) const {
    (void)index;
    return nullptr;
  }
  // Locks (nesting) or unlocks the hidden objects (the puzzle's; a race has no lock).
  virtual void SetObjectsLock(bool locked) { (void)locked; }
  // The last object found: the puzzle rates the time and opens the win screen (a race ends on its own).
  virtual void Victory() {}

  // Stores the four values; the bundle loader calls it, then opens the scene.
  static void PrepareSceneWithPuzzle(PuzzleType type, PuzzleId id, int32_t category,
                                     std::shared_ptr<sw::Bundle> bundle);
  static std::shared_ptr<sw::Bundle> GetBundle() { return puzzleBundle; }

  // True exactly while the pause panel is open.
  bool IsPaused() const;
  // The pause button takes presses only when not paused; the hint button follows too.
  virtual void SetPause(bool pause);
  virtual bool LoadBundle() = 0;
  virtual void SetExercise(const ExerciseDefinition& exercise, const Sprites& imagesA,
                           const Sprites& imagesB) = 0;

  // Hooks for usage tracking; they do nothing yet.
  void TrackGameStart() {}
  void TrackGameEnd(std::string_view endingReason, int score) {
    (void)endingReason;
    (void)score;
  }

  sw::Ref<HintButton> hintButton;
  sw::Ref<sw::Object> pauseButton;
  sw::Ref<PausePanel> pausePanel;

 protected:
  // Set by the puzzle's controller as it wakes (the first one wins).
  static inline sw::Ref<PuzzleManager> puzzleInstance_;

  // The start-up step: finds the hint button, the pause button and the pause panel, and hides the panel.
  void Start() override;

  // The T of the scene object named `objectName`; empty when there is no such object or it has no T.
  template <typename T>
  static sw::Ref<T> FindComponent(const char* objectName) {
    sw::Object* o = sw::Object::Find(objectName);
    return o ? sw::Ref<T>(o->GetComponent<T>()) : sw::Ref<T>();
  }
};

}  // namespace sprig
