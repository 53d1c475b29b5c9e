#pragma once
// What puzzle play asks of the rest of the game: sounds, texts, the stored
// results, progression, the win screen, the loading screen and the build
// switches. Every call goes through this one seam, so that each can be
// switched over to its subsystem as that subsystem lands; docs/puzzle.md lists
// which ones are still stand-ins.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/Orientation.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

class PuzzleServices {
 public:
  // A named sound effect ("Tap Success", "Back Button" ...).
  static void PlaySound(std::string_view name);
  // Says an object's name: the spoken clip of its word key in the player's language.
  static void SayWord(std::string_view wordKey);
  // Readies the spoken clips of a puzzle's word keys as it opens.
  static void PrepareWords(const std::vector<std::string>& wordKeys);
  // The text of a localization key in the player's language; the key itself when unknown.
  static std::string LocalizedString(std::string_view key);
  // The localized word for an object's label key (the tray's labels).
  static std::string LocalizedWord(std::string_view key);

  // Whether the puzzle is an entry of one of the catalogue's ordinary categories:
  // a featured entry that repeats such a puzzle (the same app_uid) is won as it.
  static bool IsCataloguePuzzle(const std::string& puzzleId);
  // The result of an ordinary puzzle, under the text form of its id.
  static void SetScore(const std::string& puzzleId, int stars);
  // Counts one finished puzzle for the category progression.
  static void UpdateProgress();
  // Sends the score to the backend in the background; nothing waits for it.
  static void PostScore(const PuzzleId& puzzleId, int stars);
  // Counts a won puzzle for the rate-us prompt.
  static void IncrementRateUsCount();
  // Marks the current daily challenge completed with these stars.
  static void SetCurrentChallengeAsCompleted(int stars);
  // Makes the victory's records durable now (a kill right after the win keeps them).
  static void SaveVictoryRecords();
  // A fresh diagnostic snapshot after a win (the status log).
  static void UpdateStatusLog();
  // Hands the result to the win screen before it is opened.
  static void ConfigureWinScreen(PuzzleType type, int stars, int seconds, Orientation orientation);
  // Hands a race's result to the win screen: the objects found, out of those the race asked for.
  static void ConfigureRaceWinScreen(int found, int toFind);
  // The win screen's side of the two hand-overs above, installed by the win
  // screen as it registers its scene (RegisterWinScreenScenes); until then a
  // result is handed to no one.
  static inline std::function<void(PuzzleType, int stars, int seconds, Orientation)> winScreenForPuzzle;
  static inline std::function<void(int found, int toFind)> winScreenForRace;

  // Whether the loading screen is showing (the back key waits for it).
  static bool IsLoadingScreenShowing();
  // Loads a scene singly behind the loading screen; running animations stop.
  static void LoadSceneThroughLoadingScreen(const std::string& sceneName);
  // The build switch that makes the puzzle's debug win button act.
  static bool AutomaticWinButtonEnabled();
};

}  // namespace sprig
