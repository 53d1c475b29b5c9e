#pragma once
// Where the win screen meets the rest of the game. The win screen reads the
// puzzle that was just played and the race's counts, and leaves through the
// bundle loader (replay, next) or the loading screen (home, super challenge,
// race). Those belong to other parts of the game, so the screen reaches them
// through these hooks; the program installs them at start-up (see
// docs/progression.md). Every hook has a default that keeps the screen usable
// on its own (the driver's open-win-screen, the tests):
//
//   playedPuzzle      default: the puzzle session's hand-over values (PuzzleManager::puzzleType,
//                     puzzleId, categoryIndex, orientation, currentWeekIndex)
//   raceCounts        default: the found count given to ConfigureForRacer, out of SetRaceObjectsToFind
//   onReplay, onNext  default: logs "brask error: ..." (no bundle loader installed) and stays
//   onHome            default: loadScene("_Scenes/NewMenu")
//   onSuperChallenge  default: the puzzle session's exercise becomes 6 of that week (not from the
//                     main page), then loadScene("_Scenes/Sprigwells")
//   onRace            default: loadScene("_Scenes/Racer") (the race's exercise and starting source
//                     are the race's to set: install the hook with it)
//   loadScene         default: through the loading screen (LoadingScreen) when its template is
//                     registered, else every tween stops and sw::SceneManager::LoadScene (single)

#include <cstdint>
#include <functional>
#include <string>

#include "game/content/OpenRequest.h"
#include "game/foundation/Orientation.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

// The puzzle session's hand-over values as the win screen reads them.
struct PlayedPuzzle {
  PuzzleType type = PuzzleType::Normal;
  PuzzleId id;
  int32_t category = 0;
  Orientation orientation = Orientation::PORTRAIT;
  int32_t weekIndex = 0;  // week of the exercise (the race button opens that week's world)
};

// The race's own counts: objects found and objects the race asked for.
struct RaceCounts {
  int32_t found = 0;
  int32_t toFind = 0;
};

class WinScreenNavigation {
 public:
  static inline std::function<PlayedPuzzle()> playedPuzzle;
  static inline std::function<RaceCounts()> raceCounts;

  // The open request for the bundle loader: the same puzzle again, or the next one of the category.
  static inline std::function<void(const OpenRequest&)> onReplay;
  static inline std::function<void(const OpenRequest&)> onNext;
  static inline std::function<void()> onHome;
  // The week's super challenge (exercise 6 of `weekIndex`, not from the main page).
  static inline std::function<void(int32_t weekIndex)> onSuperChallenge;
  // The race of a world, started from the win screen.
  static inline std::function<void(int32_t worldIndex)> onRace;
  // Loads a scene through the loading screen.
  static inline std::function<void(const std::string& sceneName)> loadScene;

  // --- defaults
  static void SetRaceObjectsToFind(int32_t toFind);
  static PlayedPuzzle CurrentPuzzle();
  static RaceCounts CurrentRaceCounts();
  static void LoadScene(const std::string& sceneName);
  // Forgets every hook and default value (tests).
  static void Reset();
};

}  // namespace sprig
