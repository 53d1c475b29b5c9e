/*
 * Turns collected keys into open worlds, keeping all its state in the preference store. UpdateKeys
 * takes each new key and, once the count suffices, hands over to UpdateProgress, which restarts
 * the count and raises the stored world number. The number of open worlds is derived from that
 * number, so later reads follow at once.
 */
#include "game/progression/Progression.h"

#include <algorithm>

#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig::Progression {

int32_t Helper::GetNumberOfUnlockedWorlds() {
  if (CustomGlobals::Configuration::DEBUG_GetWorldsLockStatus()) return Configuration::TotalNumberOfWorlds;
  return LastWorldUnlocked() + Configuration::NumberOfUnlockedWorldsInStarterPack;
}

int32_t Helper::CollectedKeys() {
  return CustomPlayerPrefs::GetInt(PrefKeys::COLLECTED_KEYS_KEY, 0);
}
void Helper::SetCollectedKeys(int32_t value) {
  CustomPlayerPrefs::SetInt(PrefKeys::COLLECTED_KEYS_KEY, value);
}

int32_t Helper::ShouldPerformUnlockAnimationOnWorldIndex() {
  return CustomPlayerPrefs::GetInt(PrefKeys::SHOULD_PERFORM_UNLOCK_ANIMATION_ON_WORLD_INDEX_KEY, 0);
}
void Helper::SetShouldPerformUnlockAnimationOnWorldIndex(int32_t value) {
  CustomPlayerPrefs::SetInt(PrefKeys::SHOULD_PERFORM_UNLOCK_ANIMATION_ON_WORLD_INDEX_KEY, value);
}

int32_t Helper::LastWorldUnlocked() {
  return CustomPlayerPrefs::GetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, 0);
}
void Helper::SetLastWorldUnlocked(int32_t value) {
  CustomPlayerPrefs::SetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, value);
}

int32_t Helper::GetTotalKeysNeededToUnlockNextWorld() {
  if (CustomGlobals::Configuration::ALWAYS_UNLOCK_WORLDS) return 1;
  // With 5 worlds open the index is 0 and the price 5 keys; with 6 it is 1 and 15; from 7 on the
  // clamp holds it at 2, so 20.
  int32_t index = GetNumberOfUnlockedWorlds() - Configuration::NumberOfUnlockedWorldsInStarterPack;
  return Configuration::UnlockNumbers[static_cast<size_t>(std::clamp(index, 0, 2))];
}

void Helper::UpdateKeys() {
  SetCollectedKeys(CollectedKeys() + 1);
  if (CollectedKeys() >= GetTotalKeysNeededToUnlockNextWorld() &&
      GetNumberOfUnlockedWorlds() < Configuration::TotalNumberOfWorlds) {
    UpdateProgress();
  }
}

void Helper::UpdateProgress() {
  SetCollectedKeys(0);
  // One more than before: the open worlds minus the five of the starter pack, plus one.
  SetLastWorldUnlocked(GetNumberOfUnlockedWorlds() - Configuration::NumberOfUnlockedWorldsInStarterPack + 1);
  if (ShouldPerformUnlockAnimationOnWorldIndex() == 0) {
    // Read after the write above, so it names the world just opened: the first opening stores 1
    // and marks world 6.
    SetShouldPerformUnlockAnimationOnWorldIndex(GetNumberOfUnlockedWorlds());
  }
}

int32_t Helper::GetWorldFromWeek(int32_t weekIndex) {
  // Adding 3 rounds the division up: week 4 gives 7 / 4 = 1, week 5 gives 8 / 4 = 2.
  return (weekIndex + 3) / Configuration::NumberOfWeeksInWorld;
}

}  // namespace sprig::Progression
