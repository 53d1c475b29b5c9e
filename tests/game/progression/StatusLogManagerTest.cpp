// The diagnostic snapshot "statuslog": its schedule, its content and order,
// what stays out of it, and a write that fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/progression/Progression.h"
#include "game/progression/StarSystemManager.h"
#include "game/progression/StatusLogManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

class StatusLogTest : public testing::GameTest {
 protected:
  void TearDown() override {
    StatusLogManager::cohortSource = nullptr;
    StatusLogManager::isUserLoggedSource = nullptr;
    GameTest::TearDown();
  }
  static std::filesystem::path File() { return AppServices::Folders().documentsFolder() / "statuslog"; }
  static std::string Text() {
    auto t = sw::files::ReadTextFile(File());
    return t ? *t : std::string();
  }
  static nlohmann::ordered_json Json() { return nlohmann::ordered_json::parse(Text(), nullptr, false); }
  static StatusLogManager& Make() {
    sw::Object* o = sw::Object::Create("StatusLog");
    return *o->AddComponent<StatusLogManager>();
  }
};

TEST_F(StatusLogTest, FirstSnapshotAfterTwoSecondsThenOnlyChangesAreWritten) {
  StatusLogManager& log = Make();
  // An identical file from an earlier run is written again by the first snapshot.
  log.SaveData();
  const std::string earlier = Text();
  ASSERT_FALSE(earlier.empty());
  sw::Object::Destroy(log.object());
  Frames(1);
  StatusLogManager& fresh = Make();
  Frames(110);  // 1.83 s
  EXPECT_EQ(fresh.writes(), 0);
  Frames(12);  // past 2 s
  EXPECT_EQ(fresh.writes(), 1);
  EXPECT_EQ(Text(), earlier);
  // Nothing changed: the next snapshot (at 12 s) leaves the file alone.
  std::ofstream(File()) << "untouched";
  Frames(10 * 60 + 5);
  EXPECT_EQ(fresh.writes(), 1);
  EXPECT_EQ(Text(), "untouched");
  // Logging in changes one entry: one rewrite at the next snapshot (22 s).
  CustomPlayerPrefs::SetBool(PrefKeys::IS_USER_LOGGED_TAG, true);
  Frames(5 * 60);
  EXPECT_EQ(fresh.writes(), 1);
  Frames(5 * 60 + 5);
  EXPECT_EQ(fresh.writes(), 2);
  EXPECT_EQ(Json()["is_user_logged"], "True");
}

TEST_F(StatusLogTest, EntriesInOrderAsTextsWithoutSecrets) {
  CustomGlobals::Configuration::DEBUG_SetForceCohort(Cohort::_3_0);
  Progression::Helper::SetShouldPerformUnlockAnimationOnWorldIndex(6);
  CustomPlayerPrefs::SetInt(PrefKeys::CURRENT_PAGE_INDEX_TAG, 4);
  StarSystemManager::SetScore("00012", 3);
  StarSystemManager::SetScore("00007", 1);
  CustomPlayerPrefs::SetBool(PrefKeys::KEY_SOUND, false);
  // The session's secrets and address live in the store too; none reaches the file.
  CustomPlayerPrefs::SetString(PrefKeys::EMAIL_TAG, "parent@example.org");
  CustomPlayerPrefs::SetString(PrefKeys::ACCESS_TOKEN_TAG, "jwt-secret-value");
  StatusLogManager& log = Make();
  log.SetLog("access_token", "jwt-secret-value");
  log.SetLog("Password", "hunter2");
  log.SetLog("e-mail", "parent@example.org");
  log.SaveData();

  const auto doc = Json();
  ASSERT_TRUE(doc.is_object()) << Text();
  std::vector<std::string> names;
  for (const auto& [name, value] : doc.items()) {
    names.push_back(name);
    EXPECT_TRUE(value.is_string()) << name;
  }
  const std::vector<std::string> expected = {"cohort",
                                             "is_user_logged",
                                             "unlocked_worlds",
                                             "current_page",
                                             "should_perform_unlock_animation_on_world_index",
                                             "unlocked_categories",
                                             "puzzles_to_unlock",
                                             "collected_keys",
                                             "scores",
                                             "music_on",
                                             "sound_on"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(doc["cohort"], "_3_0");
  EXPECT_EQ(doc["is_user_logged"], "False");
  EXPECT_EQ(doc["unlocked_worlds"], "5");
  EXPECT_EQ(doc["current_page"], "4");
  EXPECT_EQ(doc["should_perform_unlock_animation_on_world_index"], "6");
  EXPECT_EQ(doc["unlocked_categories"], "7");
  EXPECT_EQ(doc["scores"], "00007=1;00012=3");
  EXPECT_EQ(doc["music_on"], "True");
  EXPECT_EQ(doc["sound_on"], "False");
  const std::string text = Text();
  for (const char* secret : {"jwt-secret-value", "hunter2", "parent@example.org"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_TRUE(sw::Log::HistoryContains("status log: the entry \"access_token\" is not kept"));
}

TEST_F(StatusLogTest, CohortComesFromTheStoreOrItsOwner) {
  StatusLogManager& log = Make();
  log.SaveData();
  EXPECT_EQ(Json()["cohort"], "UNSET");
  CustomPlayerPrefs::SetInt(PrefKeys::COHORT_KEY, static_cast<int32_t>(Cohort::_5_2));
  log.SaveData();
  EXPECT_EQ(Json()["cohort"], "_5_2");
  // The A/B testing manager and the session store plug in here.
  StatusLogManager::cohortSource = [] { return Cohort::OFFLINE; };
  StatusLogManager::isUserLoggedSource = [] { return true; };
  log.SaveData();
  EXPECT_EQ(Json()["cohort"], "OFFLINE");
  EXPECT_EQ(Json()["is_user_logged"], "True");
}

TEST_F(StatusLogTest, FailedWriteIsLoggedAndTriedAgain) {
  // A folder where the file belongs: the atomic rename cannot replace it.
  std::filesystem::create_directories(File() / "in-the-way");
  StatusLogManager& log = Make();
  log.SaveData();
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: the status log cannot be written"));
  EXPECT_EQ(log.writes(), 0);
  EXPECT_TRUE(log.isDirty);
  // Nothing else stopped; once the way is clear the same snapshot is written.
  std::filesystem::remove_all(File());
  log.SaveData();
  EXPECT_EQ(log.writes(), 1);
  EXPECT_TRUE(Json().is_object());
  // No temporary file is left behind in the documents folder.
  auto files = sw::files::ListFiles(AppServices::Folders().documentsFolder());
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(*files, std::vector<std::string>{"statuslog"});
}

TEST_F(StatusLogTest, SharedInstanceSurvivesSceneChanges) {
  StatusLogManager& shared = StatusLogManager::GetInstance();
  EXPECT_EQ(&StatusLogManager::GetInstance(), &shared);
  StatusLogManager::SaveNow();
  EXPECT_EQ(shared.writes(), 1);
  sw::SceneManager::RegisterScene("Other", [](sw::Scene&) {});
  sw::SceneManager::LoadSceneImmediate("Other");
  Frames(2);
  EXPECT_EQ(StatusLogManager::Instance(), &shared);
}

}  // namespace
}  // namespace sprig
