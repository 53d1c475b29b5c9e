#pragma once
// The win screen: the scripted result screen loaded on top of the puzzle or
// race scene ("_Scenes/WinScreen", additively). The puzzle or race tells it the
// result before the scene loads (ConfigureForSprigwells, ConfigureForRacer:
// class-wide values, so they survive the load); when the scene starts the
// manager builds the queue of steps for that kind of puzzle and runs them one
// after the other (game/winscreen/WinScreenStep.h), then the screen stays with
// its buttons: home, play again and, where the category has one, the next
// puzzle.
//
//   puzzle: fade in, time label, star sparkles, star fills, button bar, buttons
//   race:   fade in, star sparkles, star fills, race count, button bar, buttons
//
// Without a configuration the scene shows its static content and runs nothing.
// Once a puzzle or race has ended, every later load of the scene runs with the
// configuration last given (it is never cleared during a run).

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/Orientation.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class CanvasGroup;
class Object;
class Text;
class ParticleSystem;
}  // namespace sw

namespace sprig {

class WinScreenStar;
class WinScreenStep;
class StarsExplainerPanel;

class WinScreenManager : public sw::Component {
 public:
  static constexpr const char* SCENE_NAME = "_Scenes/WinScreen";
  static constexpr const char* OBJECT_NAME = "WinScreenManager";
  static constexpr const char* MENU_SCENE_NAME = "_Scenes/NewMenu";
  static constexpr const char* PUZZLE_SCENE_NAME = "_Scenes/Sprigwells";
  static constexpr const char* RACER_SCENE_NAME = "_Scenes/Racer";
  // The race button under the button row of a puzzle's result (PlayRacerCallback).
  static constexpr const char* RACE_BUTTON_NAME = "WSRaceButton";

  const char* kind() const override { return "WinScreenManager"; }
  void Dump(sw::DumpFields& out) const override;

  // --- the result, given before the scene loads
  static inline PuzzleType type = PuzzleType::Normal;
  static inline int totalNumberOfStarsInThisRun = 3;
  // Stars that count as already owned: the first star is never "new".
  static inline int numberOfStarsAlreadyCollected = 1;
  static inline int timeElapsedInSeconds = 0;
  static inline int foundObjectsInRacer = 0;
  static inline bool landscapeMode = false;
  static inline bool isConfigured = false;
  // The puzzle handed to the bundle loader by the replay and next buttons.
  static inline PuzzleId id;
  static inline int32_t category = 0;

  // A won puzzle: its kind, stars (1-3), whole seconds and orientation.
  static void ConfigureForSprigwells(PuzzleType puzzleType, int score, int secondsElapsed,
                                     Orientation orientation);
  // A finished race: the objects found.
  static void ConfigureForRacer(int score);
  // Back to "nothing has ended yet" (tests).
  static void ResetConfiguration();

  // The screen of the scene that is running, or null.
  static WinScreenManager* sharedInstance() { return sharedInstance_.get(); }

  // --- screen operations
  void NextStep();
  // Whether the category has a puzzle after the current one (Normal, Featured
  // and Racer only); sets nextPuzzleId, nextPuzzleUrl and nextPuzzleCategory.
  bool CheckNextEnabled();
  void PlayAgain();
  void PlayNext();
  void GoHome();

  // --- per-screen state
  std::vector<sw::Ref<WinScreenStar>> stars;
  bool isNextButtonEnabled = false;
  std::string nextPuzzleId;
  int32_t nextPuzzleCategory = 0;
  std::optional<std::string> nextPuzzleUrl;

  // --- the scene objects, set by the scene builder
  sw::Ref<sw::CanvasGroup> canvasForeground, canvasBackground;
  sw::Ref<sw::ParticleSystem> confetti, subConfetti, starsParticle, confetti_gold, subConfetti_gold;
  sw::Ref<sw::Object> popup;
  sw::Ref<sw::Object> buttonsWithNext, buttonsNoNext;
  sw::Ref<sw::Object> starsContainer;
  sw::Ref<sw::Object> timePanel;
  sw::Ref<sw::Text> TimeCounter;
  sw::Ref<StarsExplainerPanel> TimeStars;
  sw::Ref<sw::Object> racerScoreSection;
  sw::Ref<sw::Text> racerScore;
  sw::Ref<sw::Object> racerCup;
  sw::Ref<sw::Object> playNextButton;
  // Backdrop pieces placed around the card (light, glow): they follow it in the landscape turn.
  std::vector<sw::Ref<sw::Object>> backdrop;

  // The button panel this run shows, and its home button (the back key waits for it).
  sw::Object* buttonsPanel() const { return panel_.get(); }
  sw::Object* homeButton() const;

  // Which steps started when (seconds of game time), for the driver and tests.
  struct StepRecord {
    std::string kind;
    double time = 0;
  };
  const std::vector<StepRecord>& stepLog() const { return stepLog_; }
  double startTime() const { return startTime_; }
  size_t stepsLeft() const { return queue_.size(); }

  static constexpr float DISABLED_GREY = 0.5f;
  static constexpr float MARGIN = 24;  // canvas units between the lowest button and the screen's foot

  WinScreenManager();
  ~WinScreenManager() override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SprigwellsStart();
  // Upright on a low screen (a tablet held sideways) the race button under the row would pass the
  // screen's foot: the card shrinks about the screen's middle until it stands MARGIN inside.
  void FitToScreen();
  void RacerStart();
  void RotateForLandscapeMode();
  void TakeStarMarkers();
  void UsePanel(sw::Object* panel);
  void DisableNextButton();
  void Open(bool next);

  static inline sw::Ref<WinScreenManager> sharedInstance_;

  std::vector<std::unique_ptr<WinScreenStep>> steps_;  // every step of this screen
  std::deque<WinScreenStep*> queue_;                   // the ones still to run
  sw::Ref<sw::Object> panel_;
  std::vector<StepRecord> stepLog_;
  double startTime_ = 0;
  uint64_t fittedForScreen_ = 0;    // the screen version the card was last fitted to
  std::optional<float> cardRestY_;  // the card's height on the canvas at full size
};

}  // namespace sprig
