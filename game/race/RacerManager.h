#pragma once
// The race controller. A race lays several pictures side by side on a long
// strip; after a countdown the strip scrolls past the screen at an even speed
// for 60 seconds and the child taps as many hidden objects as they can. The
// score is the number of objects found, out of the number in the race.
//
// From the bundle handed over (PrepareSceneWithPuzzle) it reads
// "coordinates.json", the object images "ObjectList1" and the pictures
// "sw_image1", "sw_image2", ...; at the end of the first frame it builds the
// strip (pictures, hidden objects, slots of the score tray) and starts the
// race clock: one sequence, tagged "RacerPuzzle", holding the countdown, the
// hint button's release 1.5 s after it and the 60-second scroll. A pause
// freezes that sequence and any hint sweep alike.
//
// The race ends once: when the scroll completes, or early when every object
// has been found (after the last find's flight to its slot). Ending stores the
// score, counts the finished race for the categories and the keys, sends the
// score, and opens the win screen on top.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/tween/Tween.h"
#include "game/board/PuzzleManager.h"

namespace sprig {

class AnimationsManager;
class Countdown;
class HiddenObject;
class RacerLayer;
class ScoreMenu;

class RacerManager : public PuzzleManager {
 public:
  const char* kind() const override { return "RacerManager"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr const char* SCENE_NAME = "_Scenes/Racer";
  static constexpr const char* WIN_SCREEN_SCENE = "_Scenes/WinScreen";
  static constexpr const char* MENU_SCENE = "_Scenes/NewMenu";
  static constexpr const char* SEQUENCE_TAG = "RacerPuzzle";
  static constexpr const char* HINT_SEQUENCE_ID = "RacerHintSequence";
  static constexpr const char* DEFINITION_NAME = "coordinates.json";
  static constexpr const char* OBJECTS_NAME = "ObjectList1";
  static constexpr const char* PICTURE_PREFIX = "sw_image";
  // Seconds the strip scrolls, and seconds after the countdown before a hint may be taken.
  static constexpr float RACE_DURATION = 60.0f;
  static constexpr float HINT_DELAY = 1.5f;

  // Width of the stripe before and after the pictures.
  float stripesWidth = 30.0f;
  sw::Ref<sw::Object> mainImagesContent;
  sw::Ref<sw::Object> hiddenObjectsContent;
  sw::PrefabFactory wrongDot;
  sw::Ref<sw::Object> movingCanvas;
  sw::Ref<sw::Object> endScreen;
  sw::Ref<AnimationsManager> animationsManager;
  sw::Ref<Countdown> countDown;
  sw::Ref<ScoreMenu> scoreMenu;
  // The hint may be enabled (false until 1.5 s after the countdown).
  bool isHintEnabled = false;
  sw::Sequence sequence;
  sw::Sequence hintSequence;
  Sprites hiddenObjects, mainImages;
  ExerciseDefinition exercise;
  bool areImagesResized = false;

  // The race of the world the win screen's race button asks for (1 at start-up).
  static inline int32_t currentExerciseIndex = 1;
  // "not set", "replay" after Replay(), "win screen" when the win screen starts the race.
  static inline std::string startingSource = "not set";

  static RacerManager* GetInstance() { return sharedInstance.get(); }
  // The race of a world, asked for from the win screen: the world becomes the
  // current exercise, the starting source "win screen", and the world's race
  // (the entry world - 1 of the catalogue's race category, the last for a later
  // world, the first for world 0) opens through the bundle loader behind the
  // loading screen. Without a race in the catalogue nothing opens.
  static void OpenRaceOfWorld(int32_t world);
  static int32_t GetCurrentExercise() { return currentExerciseIndex; }
  static void SetCurrentExercise(int32_t index) { currentExerciseIndex = index; }

  bool LoadBundle() override;
  // (definition, object images, picture images)
  void SetExercise(const ExerciseDefinition& exercise, const Sprites& objectImages,
                   const Sprites& pictureImages) override;
  void StartScrollPuzzle();
  void SetPause(bool pause) override;
  // Every hidden object of the strip (the found copies shown over them are not among them).
  std::vector<HiddenObject*> GetAllHiddenObjects() const;
  // A hint: every object still to find shines at once; the button then cools down.
  void UseHint();
  void EndGame();
  void Replay();
  // Back to the menu behind the loading screen (once).
  void CloseGame(std::string_view endingReason, int score);

  bool isEnded() const { return ended_; }
  bool isLeaving() const { return leaving_; }
  // Seconds before the strip starts to move, and seconds of race left (for the driver and tests).
  double CountdownLeft() const;
  double RemainingTime() const;
  // How far the strip moves in all: the screen, the pictures and both stripes, as they are now.
  double ScrollDistance() const;
  // Seconds the countdown of this race lasts.
  double countdownDuration() const { return countdownDuration_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  sw::Routine BuildAtEndOfFirstFrame();
  void BuildStrip();
  // Sizes the pictures to the canvas's height, lays them side by side and puts
  // every object on its picture; run when the strip is built and again when the
  // screen changes shape, as the puzzle lays itself out again.
  void LayOutStrip(const ExerciseDefinition& definition);

  void ShowLoadError();
  // After the last find's flight, the race ends at once.
  void EndWhenAllFound();

  struct StripPicture {
    sw::Ref<sw::Object> picture, dots;  // the picture and its wrong-guess layer
    sw::Vec2 nativeSize;
  };
  std::vector<StripPicture> strip_;
  uint64_t laidOutForScreen_ = 0;
  static inline sw::Ref<RacerManager> sharedInstance;
  double countdownDuration_ = 0;
  bool ended_ = false;
  bool leaving_ = false;
  bool endingEarly_ = false;
};

}  // namespace sprig
