#pragma once
// Worlds of four weeks opened by collecting keys: the older model of opening
// content, still fed by races (a finished race adds a key). Five worlds are
// open from the start; 5 keys open the 6th, 15 more the 7th, then every 20
// open one more, up to 27. When the menu next starts and finds an opened
// world, it turns it into open categories and clears "LastWorldUnlockedKey".
//
// Stored counters: "CollectedKeysKey" (keys towards the next world),
// "LastWorldUnlockedKey" (worlds opened beyond the first five) and
// "ShouldPerformUnlockAnimationOnWorldIndexKey" (1-based world whose opening
// animation is pending, 0 for none; set once, cleared by no flow). Worlds and
// weeks are numbered from 1. Main thread only.

#include <array>
#include <cstdint>

namespace sprig::Progression {

struct Configuration {
  static constexpr int32_t TotalNumberOfWorlds = 27;
  static constexpr int32_t NumberOfUnlockedWorldsInStarterPack = 5;
  static constexpr int32_t NumberOfWeeksInWorld = 4;
  static constexpr int32_t GamesInWeek = 5;
  // Number of weeks of the first releases; nothing reads it any more.
  static constexpr int32_t LegacyNumberOfWeeks = 17;
  // Keys needed to open the 6th, the 7th, and each later world.
  static constexpr std::array<int32_t, 3> UnlockNumbers{5, 15, 20};
};

class Helper {
 public:
  // 27 with the debug switch for unlocked worlds on; otherwise the last world unlocked + 5.
  static int32_t GetNumberOfUnlockedWorlds();

  static int32_t CollectedKeys();
  static void SetCollectedKeys(int32_t value);
  static int32_t ShouldPerformUnlockAnimationOnWorldIndex();
  static void SetShouldPerformUnlockAnimationOnWorldIndex(int32_t value);
  static int32_t LastWorldUnlocked();
  static void SetLastWorldUnlocked(int32_t value);

  // 1 with ALWAYS_UNLOCK_WORLDS; otherwise the unlock number for the next world.
  static int32_t GetTotalKeysNeededToUnlockNextWorld();
  // One more key (a race ended); opens the next world when enough are collected
  // and fewer than 27 are open.
  static void UpdateKeys();
  // Opens the next world and, when no opening animation is pending, marks it.
  static void UpdateProgress();
  // The world of a week: weeks 1-4 are world 1, week 5 is world 2.
  static int32_t GetWorldFromWeek(int32_t weekIndex);
};

}  // namespace sprig::Progression
