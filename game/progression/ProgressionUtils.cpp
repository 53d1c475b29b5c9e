#include "game/progression/ProgressionUtils.h"

#include <algorithm>
#include <limits>

#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig {

using CustomGlobals::Configuration;

int32_t ProgressionUtils::UnlockNumber(int32_t k) {
  // Below 0 only when the open count was set under the starter pack (UnlockAll(3)): the first number applies.
  return UNLOCK_NUMBERS[static_cast<size_t>(std::clamp(k, 0, 2))];
}

int32_t ProgressionUtils::UnlockedCategories() {
  // A damaged store (-3, 2147483647) must not leave the menu without buttons or overflow a count.
  return std::clamp(CustomPlayerPrefs::GetInt(PrefKeys::UNLOCKED_CATEGORIES_TAG, STARTER_PACK), STARTER_PACK,
                    MAX_UNLOCKED_CATEGORIES);
}
void ProgressionUtils::SetUnlockedCategories(int32_t value) {
  CustomPlayerPrefs::SetInt(PrefKeys::UNLOCKED_CATEGORIES_TAG, value);
}

int32_t ProgressionUtils::PuzzlesToUnlock() {
  if (Configuration::ALWAYS_UNLOCK_WORLDS) return 0;
  return CustomPlayerPrefs::GetInt(PrefKeys::PUZZLES_TO_UNLOCK_TAG, UNLOCK_NUMBERS[0]);
}
void ProgressionUtils::SetPuzzlesToUnlock(int32_t value) {
  CustomPlayerPrefs::SetInt(PrefKeys::PUZZLES_TO_UNLOCK_TAG, value);
}

bool ProgressionUtils::ShouldUnlockCategory() {
  return CustomPlayerPrefs::GetBool(PrefKeys::SHOULD_UNLOCK_CATEGORY_TAG, false);
}
void ProgressionUtils::SetShouldUnlockCategory(bool value) {
  CustomPlayerPrefs::SetBool(PrefKeys::SHOULD_UNLOCK_CATEGORY_TAG, value);
}

int32_t ProgressionUtils::GetNewPuzzlesToUnlock() {
  return UnlockNumber(UnlockedCategories() - STARTER_PACK);
}

int32_t ProgressionUtils::PuzzlesToOpen(int32_t categoryIndex) {
  const int32_t opened = UnlockedCategories();
  if (categoryIndex < opened) return 0;
  const int32_t next = PuzzlesToUnlock();
  if (next <= 0) return next;  // every category opens with the next finished puzzle
  int64_t count = next;
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  for (int32_t k = opened + 1; k <= categoryIndex && count < kMost; ++k)
    count += UnlockNumber(k - STARTER_PACK);
  return static_cast<int32_t>(std::min(count, kMost));
}

void ProgressionUtils::UpdateProgress() {
  SetPuzzlesToUnlock(PuzzlesToUnlock() - 1);
  if (PuzzlesToUnlock() != 0) return;
  SetUnlockedCategories(UnlockedCategories() + 1);
  SetPuzzlesToUnlock(GetNewPuzzlesToUnlock());
  SetShouldUnlockCategory(true);
}

int32_t ProgressionUtils::LocallyFinishedPuzzles() {
  const int32_t opened = UnlockedCategories() - STARTER_PACK;
  int32_t finished = 0;
  for (int32_t i = 0; i < opened; ++i) finished += UnlockNumber(i);
  return finished + UnlockNumber(opened) - PuzzlesToUnlock();
}

void ProgressionUtils::UpdateProgress(int32_t numberOfPlayedPuzzlesFromAPI) {
  // Categories the backend's count opens beyond the starter pack, and what remains towards the next.
  // (The first two numbers one by one, then every later category costs the same.)
  int32_t k = 0;
  int32_t n = std::max(numberOfPlayedPuzzlesFromAPI, 0);
  while (k < 2 && n >= UnlockNumber(k)) {
    n -= UnlockNumber(k);
    ++k;
  }
  if (k == 2) {
    k += n / UnlockNumber(2);
    n %= UnlockNumber(2);
  }
  const int32_t backendCategories = STARTER_PACK + k;
  const int32_t local = UnlockedCategories();
  if (backendCategories > local) {
    // The backend is further: its countdown replaces ours, which belonged to an earlier category.
    SetUnlockedCategories(backendCategories);
    SetPuzzlesToUnlock(UnlockNumber(k) - n);
  } else if (backendCategories == local) {
    // Same category: keep whichever side has finished more puzzles towards the next one.
    SetPuzzlesToUnlock(std::min(PuzzlesToUnlock(), UnlockNumber(k) - n));
  } else {
    ScoresToSend = LocallyFinishedPuzzles() - numberOfPlayedPuzzlesFromAPI;
  }
  CustomPlayerPrefs::Save();
}

void ProgressionUtils::UnlockAll(int32_t numberOfCategories) {
  SetUnlockedCategories(numberOfCategories);
  CustomPlayerPrefs::Save();
}

void ProgressionUtils::ResetProgress() {
  SetUnlockedCategories(STARTER_PACK);
  SetPuzzlesToUnlock(UNLOCK_NUMBERS[0]);
  SetShouldUnlockCategory(false);
  CustomPlayerPrefs::Save();
}

void ProgressionUtils::SaveVictoryRecords() {
  CustomPlayerPrefs::Save();
}

}  // namespace sprig
