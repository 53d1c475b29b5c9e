/*
 * Drives the progression helper one key at a time and checks which worlds open, what stays in the
 * key count and which unlock animation is left pending. From a fresh install with five worlds, the
 * next one costs 5 keys, the one after it 15 and later ones 20 each, up to 27. An opening empties
 * the key count. The switch for always unlocking is held off by the fixture, so a test that wants
 * it on overrides it in its own scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/progression/Progression.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using CustomGlobals::Configuration;
using CustomGlobals::ScopedBuildSwitch;
using Progression::Helper;

class ProgressionWorldsTest : public testing::GameTest {
 protected:
  // The shipping build: the tests that need the switch pin it themselves.
  ScopedBuildSwitch shipping_{Configuration::ALWAYS_UNLOCK_WORLDS, false};
};

TEST_F(ProgressionWorldsTest, FreshInstallHasFiveWorldsAndNoKeys) {
  EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), 5);
  EXPECT_EQ(Helper::CollectedKeys(), 0);
  EXPECT_EQ(Helper::ShouldPerformUnlockAnimationOnWorldIndex(), 0);
  EXPECT_EQ(Helper::GetTotalKeysNeededToUnlockNextWorld(), 5);
}

TEST_F(ProgressionWorldsTest, KeysOpenWorldsUpToTwentySevenThenAccumulate) {
  std::vector<int> openedAtKey;
  int key = 0;
  // The limit of 1000 keys ends the loop if worlds stop opening; the count of openings below then
  // fails instead of the test hanging.
  while (Helper::GetNumberOfUnlockedWorlds() < 27 && key < 1000) {
    const int before = Helper::GetNumberOfUnlockedWorlds();
    Helper::UpdateKeys();
    ++key;
    if (Helper::GetNumberOfUnlockedWorlds() != before) {
      EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), before + 1);
      EXPECT_EQ(Helper::CollectedKeys(), 0);
      openedAtKey.push_back(key);
    }
  }
  ASSERT_EQ(openedAtKey.size(), 22u);  // worlds 6 to 27
  EXPECT_EQ(openedAtKey[0], 5);
  EXPECT_EQ(openedAtKey[1], 20);
  EXPECT_EQ(openedAtKey[2], 40);
  // The last opening is key 420: 5 for world 6, 15 for world 7, then 20 for each of the 20 worlds
  // from 8 to 27.
  EXPECT_EQ(openedAtKey.back(), 5 + 15 + 20 * 20);
  EXPECT_EQ(Helper::LastWorldUnlocked(), 22);
  // The first opening is the one whose animation is pending; later ones do not replace it.
  EXPECT_EQ(Helper::ShouldPerformUnlockAnimationOnWorldIndex(), 6);

  // 45 keys would pay for two more worlds at 20 each, so keeping all 45 shows that nothing is
  // spent at the limit.
  for (int i = 0; i < 45; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), 27);
  EXPECT_EQ(Helper::CollectedKeys(), 45);
}

TEST_F(ProgressionWorldsTest, PendingAnimationIsSetAgainOnlyOnceCleared) {
  for (int i = 0; i < 5; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::ShouldPerformUnlockAnimationOnWorldIndex(), 6);
  Helper::SetShouldPerformUnlockAnimationOnWorldIndex(0);
  for (int i = 0; i < 15; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::ShouldPerformUnlockAnimationOnWorldIndex(), 7);
}

TEST_F(ProgressionWorldsTest, MenuConversionStartsTheKeyCountAgainFromFiveWorlds) {
  // 20 keys pay exactly for worlds 6 and 7 (5 + 15).
  for (int i = 0; i < 20; ++i) Helper::UpdateKeys();
  ASSERT_EQ(Helper::GetNumberOfUnlockedWorlds(), 7);
  Helper::SetLastWorldUnlocked(0);  // what the menu does once it has turned the worlds into categories
  EXPECT_EQ(Helper::GetTotalKeysNeededToUnlockNextWorld(), 5);
  for (int i = 0; i < 5; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), 6);
}

TEST_F(ProgressionWorldsTest, DebugSwitchOpensEveryWorldAndKeysOpenNothingMore) {
  Configuration::DEBUG_SetWorldsLockStatus(false);  // stored as "true": unlocked
  EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), 27);
  for (int i = 0; i < 30; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::CollectedKeys(), 30);
  // The 27 worlds come from the switch alone: the record of worlds opened by keys stays at 0.
  EXPECT_EQ(Helper::LastWorldUnlocked(), 0);
}

TEST_F(ProgressionWorldsTest, WithAlwaysUnlockEveryKeyOpensAWorld) {
  ScopedBuildSwitch always(Configuration::ALWAYS_UNLOCK_WORLDS, true);
  EXPECT_EQ(Helper::GetTotalKeysNeededToUnlockNextWorld(), 1);
  for (int i = 0; i < 3; ++i) Helper::UpdateKeys();
  EXPECT_EQ(Helper::GetNumberOfUnlockedWorlds(), 8);
  EXPECT_EQ(Helper::CollectedKeys(), 0);
}

TEST_F(ProgressionWorldsTest, WeeksBelongToWorldsOfFour) {
  // The pairs sit on both sides of each boundary: week 4 closes world 1 and week 5 starts world 2,
  // while week 68 closes world 17 (68 / 4).
  const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {68, 17}};
  for (auto [week, world] : cases) EXPECT_EQ(Helper::GetWorldFromWeek(week), world) << "week " << week;
}

}  // namespace
}  // namespace sprig
