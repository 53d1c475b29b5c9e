// The secret room's actions and what each leaves behind: the switches, the
// stored data, the files of the documents folder, the credential file and the
// logs; the access code; the forced cohort.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/progression/StarSystemManager.h"
#include "game/testerroom/SecretRoomManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using Config = CustomGlobals::Configuration;
// One test enters just the beginning of this text, to show that a prefix does not unlock the room.
constexpr const char* kCode = "test-code-7";

// Runs the room against real scenes, preferences, files and a file-backed credential store. A test
// usually opens the room, unlocks it, calls the handlers of its controls directly, and then looks
// at what is left in the store, the documents folder, the log and the count of quit requests.
class SecretRoomTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The configuration is shared by the whole process, so the code must be in place before the
    // room opens; TearDown resets it.
    AppConfig config = AppConfig::Defaults();
    config.secretRoomAccessCode = kCode;
    AppConfig::Set(config);
    ASSERT_TRUE(sw::CredentialStore::OpenShared({.folder = AppServices::Folders().credentialsFolder(),
                                                 .backend = sw::CredentialStore::Backend::File})
                    .ok());
    RegisterMenuFurnitureScenes();
    RegisterSecretRoomScene();
    sw::SceneManager::RegisterScene("Caller", [](sw::Scene&) { sw::Object::Create("CallerMarker"); });
    // A current scene must exist before the room opens, because its build index is what the room
    // remembers for the way back.
    ASSERT_NE(sw::SceneManager::LoadSceneImmediate("Caller"), nullptr);
    // The index is static and would carry over from the previous test. With -1 the room has no
    // caller to return to, which the last test depends on.
    SecretRoomManager::callerSceneIndex = -1;
  }
  void TearDown() override {
    sw::CredentialStore::CloseShared();
    AppConfig::Reset();
    GameTest::TearDown();
  }

  // Opens the room the way the menu does and lets its controller start.
  SecretRoomManager& OpenRoom() {
    // The scene change takes several frames, and one more after it lets the controller start, so
    // the toggles already show the stored values when the reference is handed out.
    SecretRoomManager::OpenFromScene();
    Frames(4);
    EXPECT_TRUE(sw::SceneManager::IsLoaded(kSecretRoomScene));
    Frames(1);
    sw::Object* o = sw::Object::Find("SecretRoomManager");
    // Returning a reference leaves no way to report absence, and the ASSERT macros work only in
    // functions that return void, so a missing room ends the test by throwing.
    if (!o) throw std::runtime_error("the room did not open");
    return *o->GetComponent<SecretRoomManager>();
  }
  // Typing alone unlocks nothing: the callback reads the field, so the text has to be set first.
  static void Unlock(SecretRoomManager& room, const std::string& code = kCode) {
    room.inputPassword.get()->SetText(code);
    room.OnPasswordInputCallback();
  }
  // Setting the value through the toggle also runs the room's change handlers, which the cohort
  // field and the staging switch need in order to react.
  static void Flip(const sw::Ref<sw::Toggle>& t) { t.get()->SetIsOn(!t.get()->isOn()); }

  void WriteDocument(const std::string& name, const std::string& text = "x") {
    std::ofstream(AppServices::Folders().documentsFolder() / name) << text;
  }
  bool Document(const std::string& name) const {
    return sw::files::FileExists(AppServices::Folders().documentsFolder() / name);
  }
  int Quits() const { return AppServices::Device().QuitRequests(); }
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  static int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& line : sw::Log::History()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(SecretRoomTest, OpensOverTheCallerLockedAndBackReturnsStoringNothing) {
  const int callerIndex = sw::SceneManager::BuildIndexOf("Caller");
  SecretRoomManager& room = OpenRoom();
  EXPECT_EQ(SecretRoomManager::callerSceneIndex, callerIndex);
  EXPECT_FALSE(sw::SceneManager::IsLoaded("Caller")) << "the room replaces the caller";
  EXPECT_FALSE(room.passOk);
  // The panel is hidden by a scale of 0 and shown by a scale of 1, so the scale, not the active
  // flag, tells whether the options are visible.
  EXPECT_EQ(room.optionsPanel.get()->transform().localScale().x, 0.0f);
  // A wrong code, or the right one's beginning, does nothing and shows nothing.
  Unlock(room, "test-code");
  // An empty entry must not pass as a match either.
  Unlock(room, "");
  EXPECT_FALSE(room.passOk);
  EXPECT_TRUE(room.passwordButton.get()->activeSelf());
  EXPECT_EQ(room.optionsPanel.get()->transform().localScale().x, 0.0f);
  // Locked, the controls store nothing.
  Flip(room.unlockWorldsToggle);
  // Once the room is unlocked this switch is stored on change, so flipping it here shows that the
  // lock also covers handlers that do not wait for the way back.
  Flip(room.useOstrelEdgeToggle);
  room.OnDeleteBundlesButtonCallback();
  room.OnBackButtonCallback();
  Frames(2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("Caller"));
  // The keys must be absent, not merely hold defaults: leaving an unlocked room writes "UNSET" for
  // the cohort, and even that write must not happen here.
  EXPECT_FALSE(CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_UNLOCK_WORLDS));
  EXPECT_FALSE(CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_SET_USE_EDGE_APIS));
  EXPECT_FALSE(CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_FORCE_COHORT));
  EXPECT_EQ(Quits(), 0);
}

TEST_F(SecretRoomTest, RightCodeShowsTheSwitchesAsStored) {
  Config::DEBUG_SetWorldsLockStatus(false);  // "locked" false: worlds unlocked
  Config::DEBUG_UseEdgeApis(true);
  SecretRoomManager& room = OpenRoom();
  EXPECT_TRUE(room.unlockWorldsToggle.get()->isOn());
  EXPECT_TRUE(room.useOstrelEdgeToggle.get()->isOn());
  EXPECT_FALSE(room.simulateManyDCs.get()->isOn());
  EXPECT_FALSE(room.forceCohortToggle.get()->isOn());
  EXPECT_FALSE(room.forceCohortInput.get()->object()->activeSelf());
  Unlock(room);
  EXPECT_TRUE(room.passOk);
  EXPECT_EQ(room.optionsPanel.get()->transform().localScale().x, 1.0f);
  EXPECT_FALSE(room.passwordButton.get()->activeSelf());
  // The cohort field and its button show exactly while the toggle is on.
  Flip(room.forceCohortToggle);
  EXPECT_TRUE(room.forceCohortInput.get()->object()->activeSelf());
  EXPECT_TRUE(room.forceCohortResetButton.get()->activeSelf());
  Flip(room.forceCohortToggle);
  EXPECT_FALSE(room.forceCohortResetButton.get()->activeSelf());
  // The staging switch is stored as soon as it changes.
  Flip(room.useOstrelEdgeToggle);
  // Read while the room is still open, so the value cannot come from the storing done on the way
  // out.
  EXPECT_FALSE(Config::DEBUG_UseEdgeApis());
}

// The flip flags choose which toggles change after unlocking; `quits` tells whether leaving asks
// the app to quit instead of loading the caller again.
struct LeaveCase {
  const char* name;
  bool flipUnlock, flipAnalytics, flipTestBundles;
  bool quits;
};

class SecretRoomLeaveTest : public SecretRoomTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SecretRoomLeaveTest, BackStoresTheTogglesAndQuitsOnlyForAnalytics) {
  const LeaveCase c = GetParam();
  // Both the forced cohort and the bundle are put in place before the room opens, so that their
  // removal can be seen. The cohort goes in all cases, the bundle only when the test-bundles
  // toggle is flipped.
  Config::DEBUG_SetForceCohort(Cohort::_3_0);
  WriteDocument("bundle_00042");
  SecretRoomManager& room = OpenRoom();
  Unlock(room);
  if (c.flipUnlock) Flip(room.unlockWorldsToggle);
  if (c.flipAnalytics) Flip(room.forceDevAnalytics);
  if (c.flipTestBundles) Flip(room.useTestBundlesToggle);
  room.OnBackButtonCallback();
  Frames(2);
  // The device counts quit requests without ending the process, so the test can go on and check
  // what was stored before the quit.
  EXPECT_EQ(Quits(), c.quits ? 1 : 0);
  EXPECT_EQ(sw::SceneManager::IsLoaded("Caller"), !c.quits);
  EXPECT_EQ(Config::DEBUG_GetWorldsLockStatus(), c.flipUnlock);
  EXPECT_EQ(Config::DEBUG_GetForceDevAnalytics(), c.flipAnalytics);
  EXPECT_EQ(Config::DEBUG_GetUseTestBundles(), c.flipTestBundles);
  // The force-cohort toggle was off: the forced cohort is cleared.
  EXPECT_EQ(CustomPlayerPrefs::GetString(PrefKeys::DEBUG_FORCE_COHORT), "UNSET");
  // Another content server: the downloaded content goes, exactly once.
  EXPECT_EQ(Document("bundle_00042"), !c.flipTestBundles);
  // A second deletion would leave the folder looking the same, so only the count in the log can
  // reveal it.
  EXPECT_EQ(LogCount("downloaded files deleted"), c.flipTestBundles ? 1 : 0);
}

// Each switch is flipped alone, so an effect can be traced to it; the first case flips none and
// gives the baseline.
INSTANTIATE_TEST_SUITE_P(Switches, SecretRoomLeaveTest,
                         ::testing::Values(LeaveCase{"Nothing", false, false, false, false},
                                           LeaveCase{"UnlockWorlds", true, false, false, false},
                                           LeaveCase{"DevAnalyticsQuits", false, true, false, true},
                                           LeaveCase{"TestBundles", false, false, true, false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(SecretRoomTest, DeleteBundlesTakesOnlyTheFilesDirectlyInsideTheDocumentsFolder) {
  WriteDocument("bundle_00042");
  WriteDocument("sw_localizations.json", "{}");
  WriteDocument("statuslog", "{}");
  // The word list's version is stored apart from its file. If the file went and the 7 stayed, the
  // store would still claim a list that is no longer there.
  CustomPlayerPrefs::SetInt(PrefKeys::KEY_LOCALIZATION_JSON_VERSION, 7);
  StarSystemManager::SetScore("00042", 3);
  CustomPlayerPrefs::SetBool(PrefKeys::IS_USER_LOGGED_TAG, true);
  CustomPlayerPrefs::Save();
  ASSERT_TRUE(sw::CredentialStore::Shared().Set("AccessTokenTag", "token-value").ok());
  const auto logFile = AppServices::Folders().logsFolder() / "sprigwells.log";
  std::ofstream(logFile) << "a line\n";
  // A file one level down shows that the deletion does not descend into subfolders.
  std::filesystem::create_directories(AppServices::Folders().documentsFolder() / "extra");
  std::ofstream(AppServices::Folders().documentsFolder() / "extra" / "kept") << "k";

  SecretRoomManager& room = OpenRoom();
  Unlock(room);
  room.OnDeleteBundlesButtonCallback();

  EXPECT_FALSE(Document("bundle_00042"));
  EXPECT_FALSE(Document("sw_localizations.json"));
  EXPECT_FALSE(Document("statuslog"));
  // The fallback is 0, so reading -1 proves that the handler wrote the key and did not just remove
  // it.
  EXPECT_EQ(CustomPlayerPrefs::GetInt(PrefKeys::KEY_LOCALIZATION_JSON_VERSION, 0), -1)
      << "the word list comes again";
  // Everything in subfolders stays: progress, the session, the logs.
  RestartStore();
  // Read after the store restarts, so the values come from what was kept on disk and not from
  // memory that outlived a deleted file.
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 3);
  EXPECT_TRUE(CustomPlayerPrefs::GetBool(PrefKeys::IS_USER_LOGGED_TAG, false));
  auto token = sw::CredentialStore::Shared().Get("AccessTokenTag");
  // Success of the read and presence of the entry are separate: ok() covers the first, and
  // value_or turns a missing entry into a mismatch below.
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token->value_or(""), "token-value");
  EXPECT_TRUE(sw::files::FileExists(logFile));
  EXPECT_TRUE(sw::files::FileExists(AppServices::Folders().documentsFolder() / "extra" / "kept"));
}

TEST_F(SecretRoomTest, ResetStoredDataKeepsTheTesterNameTheFilesAndTheCredentials) {
  WriteDocument("bundle_00042");
  StarSystemManager::SetScore("00042", 2);
  Config::DEBUG_SetWorldsLockStatus(false);
  ASSERT_TRUE(sw::CredentialStore::Shared().Set("RefreshTokenTag", "r").ok());
  SecretRoomManager& room = OpenRoom();
  Unlock(room);
  room.inputUser.get()->SetText("Robin");
  // The name must be stored before the reset, since the point is that the reset carries it over
  // while the score and the worlds switch go.
  room.OnUserInputButtonCallback();
  room.OnResetPlayerPrefsButtonCallback();
  // The restart shows that the reset reached the disk; a score cleared only in memory would come
  // back here.
  RestartStore();
  EXPECT_EQ(CustomPlayerPrefs::GetString(PrefKeys::DEBUG_USER_NAME), "Robin");
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 0);
  EXPECT_FALSE(CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_UNLOCK_WORLDS));
  EXPECT_TRUE(Document("bundle_00042")) << "downloads are the other button's business";
  EXPECT_EQ(sw::CredentialStore::Shared().Get("RefreshTokenTag")->value_or(""), "r");
}

// Exactly one of `forced` and `dialog` is set in a case, and a null `forced` selects the branch
// that expects a refusal.
struct CohortCase {
  const char* name;
  const char* typed;
  const char* forced;  // nullptr: refused
  const char* dialog;
};

class SecretRoomCohortTest : public SecretRoomTest, public ::testing::WithParamInterface<CohortCase> {};

TEST_P(SecretRoomCohortTest, NameIsCheckedBeforeAnythingIsReset) {
  const CohortCase c = GetParam();
  // The score and the tester name are markers: a refusal must leave the score, while an accepted
  // name must clear it and keep the tester name.
  StarSystemManager::SetScore("00042", 3);
  CustomPlayerPrefs::SetString(PrefKeys::DEBUG_USER_NAME, "Robin");
  SecretRoomManager& room = OpenRoom();
  Unlock(room);
  Flip(room.forceCohortToggle);
  room.forceCohortInput.get()->SetText(c.typed);
  room.ResetAndForceCohort();
  Frames(1);
  if (!c.forced) {
    ASSERT_TRUE(AlertDialog::IsOpen());
    sw::Object* message = sw::Object::FindIncludingInactive(AlertDialog::MESSAGE_OBJECT);
    ASSERT_NE(message, nullptr);
    // The message repeats the entry, so the empty one leaves two blanks in a row: "Cohort  is
    // invalid".
    EXPECT_EQ(message->GetComponent<sw::Text>()->text(), c.dialog);
    EXPECT_EQ(StarSystemManager::GetScore("00042"), 3) << "an unknown name changes nothing";
    EXPECT_FALSE(CustomPlayerPrefs::HasKey(PrefKeys::DEBUG_FORCE_COHORT));
    EXPECT_EQ(Quits(), 0);
    return;
  }
  EXPECT_FALSE(AlertDialog::IsOpen());
  RestartStore();
  // The member's own spelling is stored, not the typed text: "offline" becomes OFFLINE and the
  // blanks around _5_2 are dropped.
  EXPECT_EQ(CustomPlayerPrefs::GetString(PrefKeys::DEBUG_FORCE_COHORT), c.forced);
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 0) << "the stored data starts afresh";
  EXPECT_EQ(CustomPlayerPrefs::GetString(PrefKeys::DEBUG_USER_NAME), "Robin");
  EXPECT_EQ(Quits(), 1);
}

// Case and outer blanks are forgiven, but a missing underscore is not supplied. UNSET is a real
// member and is still refused, because it stands for having no cohort.
INSTANTIATE_TEST_SUITE_P(
    Names, SecretRoomCohortTest,
    ::testing::Values(CohortCase{"LowerCase", "offline", "OFFLINE", nullptr},
                      CohortCase{"Blanks", "  _5_2 ", "_5_2", nullptr},
                      CohortCase{"Unset", "UNSET", nullptr, "Cohort UNSET is invalid"},
                      CohortCase{"NoUnderscore", "5_2", nullptr, "Cohort 5_2 is invalid"},
                      CohortCase{"Missing", "_6_2", nullptr, "Cohort _6_2 is invalid"},
                      CohortCase{"Empty", "", nullptr, "Cohort  is invalid"}),
    [](const ::testing::TestParamInfo<CohortCase>& p) { return std::string(p.param.name); });

TEST_F(SecretRoomTest, ReleaseBuildWithoutCodeNeverOpens) {
  // The second argument marks a release build. Passing it in lets one run cover both kinds of
  // build; only the combination of no code and release keeps the room shut.
  EXPECT_FALSE(SecretRoomManager::RoomCanOpen("", true));
  EXPECT_TRUE(SecretRoomManager::RoomCanOpen("", false));
  EXPECT_TRUE(SecretRoomManager::RoomCanOpen("x", true));
  EXPECT_TRUE(SecretRoomManager::RoomCanOpen("x", false));
#ifdef NDEBUG
  AppConfig::Reset();  // no code
  SecretRoomManager::OpenFromScene();
  // The same wait as in OpenRoom, so the room's absence is not just a check made too early.
  Frames(4);
  EXPECT_FALSE(sw::SceneManager::IsLoaded(kSecretRoomScene));
  EXPECT_TRUE(sw::Log::HistoryContains("no access code is configured"));
#endif
}

TEST_F(SecretRoomTest, RoomOpenedWithoutCallerLeavesForTheMenu) {
  bool menuBuilt = false;
  sw::SceneManager::RegisterScene("_Scenes/NewMenu", [&](sw::Scene&) { menuBuilt = true; });
  // Loading the scene directly bypasses OpenFromScene, so no caller is recorded and the way back
  // falls to the menu. The room also stays locked, which does not prevent leaving.
  sw::SceneManager::LoadSceneImmediate(kSecretRoomScene);
  Frames(1);
  SecretRoomManager& room = *sw::Object::Find("SecretRoomManager")->GetComponent<SecretRoomManager>();
  room.OnBackButtonCallback();
  Frames(2);
  EXPECT_TRUE(menuBuilt);
}

}  // namespace
}  // namespace sprig
