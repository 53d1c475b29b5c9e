#include "game/progression/ProgressionUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/progression/StarSystemManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using CustomGlobals::Configuration;
using CustomGlobals::ScopedBuildSwitch;

class ProgressionUtilsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // This one is a static variable, not a stored value, so a new data folder does not clear it
    // between tests.
    ProgressionUtils::ScoresToSend = 0;
  }
  // The shipping build: the tests that need the switch pin it themselves.
  ScopedBuildSwitch shipping_{Configuration::ALWAYS_UNLOCK_WORLDS, false};

  // Calls once per puzzle, because UpdateProgress with a number is the backend sync and not a way
  // to add several puzzles.
  static void Finish(int puzzles) {
    for (int i = 0; i < puzzles; ++i) ProgressionUtils::UpdateProgress();
  }
};

TEST_F(ProgressionUtilsTest, FreshInstallHasSevenCategoriesAndFiveToGo) {
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 7);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 5);
  EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory());
  // This is the full length of a countdown for the present number of open categories, while
  // PuzzlesToUnlock is what remains of the current one. They agree only at its start.
  EXPECT_EQ(ProgressionUtils::GetNewPuzzlesToUnlock(), 5);
}

TEST_F(ProgressionUtilsTest, CategoriesOpenAfterFiveThenFifteenThenEveryTwenty) {
  // The number of finished puzzles at which each category opens.
  std::vector<int> openedAt;
  // Each countdown is the distance to the next opening: 15 set after puzzle 5 leads to 20, then 20
  // leads to 40.
  std::vector<int> countdownAfterOpening;
  for (int finished = 1; finished <= 100; ++finished) {
    const int before = ProgressionUtils::UnlockedCategories();
    ProgressionUtils::UpdateProgress();
    if (ProgressionUtils::UnlockedCategories() != before) {
      EXPECT_EQ(ProgressionUtils::UnlockedCategories(), before + 1);
      EXPECT_TRUE(ProgressionUtils::ShouldUnlockCategory()) << "after " << finished;
      openedAt.push_back(finished);
      countdownAfterOpening.push_back(ProgressionUtils::PuzzlesToUnlock());
      // Without this the flag would stay raised and the else branch would fail on the next puzzle.
      ProgressionUtils::SetShouldUnlockCategory(false);  // the menu shows it
    } else {
      EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory()) << "after " << finished;
    }
  }
  EXPECT_EQ(openedAt, (std::vector<int>{5, 20, 40, 60, 80, 100}));
  EXPECT_EQ(countdownAfterOpening, (std::vector<int>{15, 20, 20, 20, 20, 20}));
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 13);
}

TEST_F(ProgressionUtilsTest, CountKeepsGoingPastTheCatalogueAndSurvivesARestart) {
  // 620 puzzles: 5 and 15 open two categories and the other 600 open thirty, so 7 + 32 = 39. The
  // last puzzle completes a countdown, which leaves a full 20 to go.
  Finish(5 + 15 + 20 * 30);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 39);
  RestartStore();
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 39);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 20);
  EXPECT_TRUE(ProgressionUtils::ShouldUnlockCategory());
}

TEST_F(ProgressionUtilsTest, WithAlwaysUnlockEveryFinishedPuzzleOpensACategory) {
  // Overrides the fixture's switch until the end of this test body.
  ScopedBuildSwitch always(Configuration::ALWAYS_UNLOCK_WORLDS, true);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 0);
  Finish(3);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 10);
  EXPECT_TRUE(ProgressionUtils::ShouldUnlockCategory());
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 0);
}

TEST_F(ProgressionUtilsTest, ResetAndDeleteAllGoBackToAFreshStart) {
  // 27 puzzles leave 9 categories open, 13 to go (20 - 7) and the flag raised, so each value
  // checked below differs from a fresh start.
  Finish(27);
  ProgressionUtils::ResetProgress();
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 7);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 5);
  EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory());

  Finish(27);
  // Clears the store without going through ProgressionUtils, which therefore must not keep copies
  // of its counters.
  CustomPlayerPrefs::DeleteAll();
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 7);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), 5);
  EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory());
}

TEST_F(ProgressionUtilsTest, VictoriesProgressionAndAccountChangesAreSavedAtOnce) {
  StarSystemManager* stars = sw::Object::Create("StarSystemManager")->AddComponent<StarSystemManager>();
  struct Case {
    const char* name;
    std::function<void()> event;
  };
  const Case cases[] = {
      {"a victory's records",
       [] {
         // Progress is counted first, so that the one save after it takes it in.
         ProgressionUtils::UpdateProgress();
         ProgressionUtils::SaveVictoryRecords();
       }},
      {"the backend sync", [] { ProgressionUtils::UpdateProgress(30); }},
      {"every category opened", [] { ProgressionUtils::UnlockAll(12); }},
      {"an account change",
       [stars] {
         stars->ResetScores();
         ProgressionUtils::ResetProgress();
       }},
      {"the backend's scores", [stars] { stars->SetScoresWithJson(R"({"data": []})"); }},
  };
  int32_t probe = 0;
  for (const Case& c : cases) {
    // Leaves a change pending that only a save can clear, even for an event with nothing of its
    // own to store, such as the empty score list. The number grows so that each write is a real
    // change.
    CustomPlayerPrefs::SetInt("probe", ++probe);
    ASSERT_TRUE(sw::KeyValueStore::Shared().HasUnsavedChanges());
    c.event();
    EXPECT_FALSE(sw::KeyValueStore::Shared().HasUnsavedChanges()) << c.name;
  }
}

TEST_F(ProgressionUtilsTest, UnlockAllSetsTheOpenCountAndTheNextCountdownFollowsIt) {
  ProgressionUtils::UnlockAll(15);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), 15);
  EXPECT_EQ(ProgressionUtils::GetNewPuzzlesToUnlock(), 20);
  ProgressionUtils::UnlockAll(8);
  // The length depends on categories beyond the starter 7: 15 open is eight beyond and gives 20, 8
  // open is one beyond and gives 15.
  EXPECT_EQ(ProgressionUtils::GetNewPuzzlesToUnlock(), 15);
  // Fewer than the starter pack (a catalogue with three categories): the first number, no stray read.
  ProgressionUtils::UnlockAll(3);
  EXPECT_EQ(ProgressionUtils::GetNewPuzzlesToUnlock(), 5);
}

TEST_F(ProgressionUtilsTest, APageFurtherOnAsksForTheCountdownAndEveryNumberUpToIt) {
  struct Case {
    int finished;  // puzzles finished on a fresh install
    int page;      // category index
    int toOpen;
  };
  for (const Case& c : {
           Case{0, 3, 0},    // open from the start
           Case{0, 7, 5},    // the next one: the countdown alone
           Case{0, 8, 20},   // 5, then 15
           Case{0, 10, 60},  // 5, 15, 20, 20: the seasonal page of the catalogue
           Case{2, 7, 3},    // two played towards the next one count for every page
           Case{2, 10, 58},
           Case{5, 7, 0},  // the eighth has opened
           Case{5, 8, 15},
           Case{21, 9, 19},  // nine open: the tenth's countdown, one played
           Case{21, 13, 99},
       }) {
    SCOPED_TRACE(::testing::Message() << c.finished << " finished, page " << c.page);
    ProgressionUtils::ResetProgress();
    Finish(c.finished);
    EXPECT_EQ(ProgressionUtils::PuzzlesToOpen(c.page), c.toOpen);
    // Played to the count, that page is open.
    if (c.toOpen > 0) {
      Finish(c.toOpen - 1);
      EXPECT_GT(c.page, ProgressionUtils::UnlockedCategories() - 1);
      Finish(1);
      EXPECT_EQ(c.page, ProgressionUtils::UnlockedCategories() - 1);
    }
  }
}

TEST_F(ProgressionUtilsTest, WithAlwaysUnlockNoPageAsksForPuzzles) {
  ScopedBuildSwitch always(Configuration::ALWAYS_UNLOCK_WORLDS, true);
  EXPECT_EQ(ProgressionUtils::PuzzlesToOpen(12), 0);
}

struct SyncCase {
  const char* name;
  int finishedLocally;
  // A total, not an addition: with 6 local puzzles and 45 here, 40 open three categories and 5
  // count towards the next, giving 10 open and 15 to go.
  int fromBackend;
  int unlocked;
  int countdown;
  // The local count minus the backend's, but only when more categories are open locally. With
  // equally many open it stays 0, as for 4 against 1 in LevelLocalAhead.
  int scoresToSend;
};

// Inside sprig the plain name testing means sprig::testing, so GoogleTest's namespace needs the
// leading colons.
class ProgressionSyncTest : public ProgressionUtilsTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(ProgressionSyncTest, KeepsTheFurtherOfTheTwoProgressions) {
  const SyncCase& c = GetParam();
  Finish(c.finishedLocally);
  // The local puzzles may have raised the flag; lowering it makes the check below speak for the
  // sync alone.
  ProgressionUtils::SetShouldUnlockCategory(false);
  ProgressionUtils::UpdateProgress(c.fromBackend);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), c.unlocked);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), c.countdown);
  EXPECT_EQ(ProgressionUtils::ScoresToSend, c.scoresToSend);
  // A sync announces no opening: only puzzles finished on this device do.
  EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory());

  // Syncing again with the same count changes nothing (no count is added twice).
  ProgressionUtils::UpdateProgress(c.fromBackend);
  EXPECT_EQ(ProgressionUtils::UnlockedCategories(), c.unlocked);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), c.countdown);
}

// In LevelBackendOneMore, 3 local puzzles leave 2 to go and the backend's 4 leave 1, so 1 stands;
// their sum of 7 would have opened the eighth category. For NineOpenLocallyTenOnBackend the local
// total is 5 + 15 + 20 - 15 = 25, and 25 - 10 = 15 are to be sent.
INSTANTIATE_TEST_SUITE_P(
    BothWays, ProgressionSyncTest,
    ::testing::Values(
        // The backend is further or level: the stored counters follow it.
        SyncCase{"FreshThreeFromBackend", 0, 3, 7, 2, 0}, SyncCase{"FreshNoneFromBackend", 0, 0, 7, 5, 0},
        SyncCase{"FreshFiveOpenTheEighth", 0, 5, 8, 15, 0}, SyncCase{"FreshTwentyThree", 0, 23, 9, 17, 0},
        SyncCase{"BackendOpensMoreThanLocal", 6, 45, 10, 15, 0},
        SyncCase{"ManyFromBackend", 0, 1000000, 7 + 2 + 49999, 20, 0},
        // Level: the side with more puzzles towards the next category wins, the counts never add up.
        SyncCase{"LevelSameCount", 3, 3, 7, 2, 0}, SyncCase{"LevelBackendOneMore", 3, 4, 7, 1, 0},
        SyncCase{"LevelLocalAhead", 4, 1, 7, 1, 0}, SyncCase{"LevelInTheNinth", 25, 22, 9, 15, 0},
        // The local side has opened more: counters stay, the difference is to be sent.
        SyncCase{"NineOpenLocallyNoneOnBackend", 25, 0, 9, 15, 5 + 15 + 20 - 15},
        SyncCase{"NineOpenLocallyTenOnBackend", 25, 10, 9, 15, 15},
        SyncCase{"EightOpenLocallyFourOnBackend", 5, 4, 8, 15, 1}),
    [](const ::testing::TestParamInfo<SyncCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sprig
