#pragma once
// Category progression: the catalogue's categories (the menu's pages) open one
// after another as the child finishes puzzles. Seven are open from the start;
// 5 finished puzzles open the 8th, 15 more the 9th, then every 20 open one
// more, without an upper bound. With the build switch ALWAYS_UNLOCK_WORLDS
// every finished puzzle opens a category.
//
// The counters live in the preference store:
//   "UNLOCKED_CATEGORIES_TAG"    open categories, counted from the first page (7)
//   "PUZZLES_TO_UNLOCK_TAG"      finished puzzles still needed for the next one (5)
//   "SHOULD_UNLOCK_CATEGORY_TAG" a category has just opened and the menu has not shown it (false)
//
// Callers: the puzzle session on a won normal puzzle and the race at its end
// call UpdateProgress(), then SaveVictoryRecords(); the start-up flow calls
// UpdateProgress(gamesPlayedCount) once the account session is confirmed; the
// menu reads and clears ShouldUnlockCategory; the account flows call
// ResetProgress(). The backend sync, UnlockAll and ResetProgress save the store
// when they are done. Main thread only.

#include <array>
#include <cstdint>

namespace sprig {

class ProgressionUtils {
 public:
  static constexpr int32_t STARTER_PACK = 7;
  // Finished puzzles needed to open the 8th, the 9th, and each later category.
  static constexpr std::array<int32_t, 3> UNLOCK_NUMBERS{5, 15, 20};

  // What is read is kept between STARTER_PACK and MAX_UNLOCKED_CATEGORIES: a damaged
  // store never takes the starter pages away nor overflows the count of buttons.
  static constexpr int32_t MAX_UNLOCKED_CATEGORIES = 100000;
  static int32_t UnlockedCategories();
  static void SetUnlockedCategories(int32_t value);
  // 0 whenever ALWAYS_UNLOCK_WORLDS is set.
  static int32_t PuzzlesToUnlock();
  static void SetPuzzlesToUnlock(int32_t value);
  static bool ShouldUnlockCategory();
  static void SetShouldUnlockCategory(bool value);

  // Finished puzzles that the local progression counts and the backend's played
  // count lacks; set by the backend sync, read by the legacy score upload. Not stored.
  static inline int32_t ScoresToSend = 0;

  // One finished puzzle.
  static void UpdateProgress();
  // The backend sync: `numberOfPlayedPuzzlesFromAPI` is the account's
  // "gamesPlayedCount". Both counts describe the same finished puzzles, so the
  // further of the two progressions is kept, never their sum: when the backend
  // is as far or further, the stored counters move up to it (a category the
  // backend opens is not announced as a new opening); when the local side is
  // ahead, the counters stay and ScoresToSend becomes the difference.
  static void UpdateProgress(int32_t numberOfPlayedPuzzlesFromAPI);
  // The countdown for the category after the currently open ones.
  static int32_t GetNewPuzzlesToUnlock();
  // Finished puzzles still needed before the category `categoryIndex` opens: the countdown
  // to the next category, then each later one's own number up to it; 0 once it is open.
  // A page further on than the next one (the seasonal banner leads to one) asks for more.
  static int32_t PuzzlesToOpen(int32_t categoryIndex);
  static void UnlockAll(int32_t numberOfCategories);
  // Back to a fresh start: 7 open, 5 to go, no pending opening.
  static void ResetProgress();

  // The one call after the records of a victory are written (a won puzzle's
  // score, progression and rate-us count; a race's score, progression and key):
  // saves the preference store now, in one small transaction, so that a crash,
  // a kill or a power cut right after a win keeps it. The puzzle's Victory()
  // and the race's end call it last.
  static void SaveVictoryRecords();

  // Finished puzzles the stored counters stand for (what the backend count is compared with).
  static int32_t LocallyFinishedPuzzles();
  // The unlock number for the k-th category beyond the starter pack (k from 0).
  static int32_t UnlockNumber(int32_t k);
};

}  // namespace sprig
