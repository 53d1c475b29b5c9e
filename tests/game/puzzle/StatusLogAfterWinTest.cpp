// A won puzzle refreshes the diagnostic snapshot at once, with the new score
// and the progression it brought.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StatusLogManager.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using StatusLogAfterWinTest = PuzzleTest;

TEST_F(StatusLogAfterWinTest, WinWritesTheNewScoreAndProgressAtOnce) {
  StatusLogManager& log = StatusLogManager::GetInstance();
  log.startAfterSeconds = 600;  // no scheduled snapshot gets in the way
  OpenPlayable(FourObjects());
  log.SaveData();  // the state before the win is on file
  const int writesBefore = log.writes();
  const int32_t toUnlockBefore = ProgressionUtils::PuzzlesToUnlock();
  Manager().elapsedTime = 30;
  for (int i = 0; i < 4; ++i) {
    TapObject(i);
    Frames(2);
  }
  ASSERT_TRUE(Manager().victoryStarted());
  // Well before the next scheduled snapshot.
  EXPECT_EQ(log.writes(), writesBefore + 1);
  auto text = sw::files::ReadTextFile(AppServices::Folders().documentsFolder() / "statuslog");
  ASSERT_TRUE(text.ok());
  const auto doc = nlohmann::json::parse(*text);
  EXPECT_EQ(doc["scores"], "00042=3");
  EXPECT_EQ(doc["puzzles_to_unlock"], std::to_string(toUnlockBefore - 1));
  EXPECT_EQ(doc["unlocked_categories"], "7");
  EXPECT_EQ(doc["is_user_logged"], "False");
}

}  // namespace
}  // namespace sprig::puzzletest
