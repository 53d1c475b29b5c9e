// The start-up as a table of server behaviours, each ending on the right scene
// within bounded game time; the session check at start (guest, refresh,
// logout only on a refusal); the logo's timing; the persistent holder.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/api/LoginManager.h"
#include "game/content/AccountProgress.h"
#include "game/foundation/ABTestingManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/progression/ProgressionUtils.h"
#include "game/remote/RemoteConfigurationManager.h"
#include "tests/game/app/StartupTestSupport.h"

namespace sprig {
namespace {

using test::Behaviour;
// Spelled out here while EndScene() answers with the SceneManagementUtils constants, so a changed
// scene path fails the tests that compare the two.
constexpr const char* kMenu = "_Scenes/NewMenu";
constexpr const char* kForceUpdate = "_Scenes/ForceUpdate";
// Whatever the server does, the start ends within this much game time.
constexpr double kBound = 16;

// One row of the table: what the three parts of the fake backend do, then what the start must
// leave behind. The server fields are applied before StartGame, the others compared after it.
struct ServerCase {
  const char* name;
  Behaviour check, config, api;
  bool refuse;           // nothing listens at any address
  const char* document;  // the configuration document (null: the backend's default)
  const char* endScene;
  int cohort;  // stored under COHORT_KEY afterwards (0: none stored)
  bool guestCreated;
};

class StartupFlowTest : public testing::StartupTest {
 protected:
  // The device holds `account`'s session, as after a login at an earlier start.
  static void LogIn(const test::FakeBackend::Account& account) {
    // Writes the session straight into LoginManager without a request, so it has to run before
    // StartGame, whose session check reads it.
    LoginManager::IsUserLogged(true);
    LoginManager::Uid(account.uid);
    LoginManager::AccessToken(account.accessToken);
    LoginManager::RefreshToken(account.refreshToken);
  }
};

class StartupServerTest : public testing::StartupTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(StartupServerTest, EndsOnTheRightSceneInBoundedTime) {
  const ServerCase& c = GetParam();
  // Set before StartGame, because the requests go out while its frames run. A null document leaves
  // the backend's own one in place.
  backend_.check = c.check;
  backend_.config = c.config;
  backend_.api = c.api;
  if (c.document) backend_.configDocument = c.document;
  if (c.refuse) {
    // Edits a copy of the configuration SetUp pointed at the backend, so addresses not replaced
    // here keep their values. Nothing changes until Set, and TearDown resets it.
    AppConfig config = AppConfig::Get();
    config.apiBaseProduction = test::LoopbackHttpServer::RefusingUrl("/api/v1");
    config.prodAwsS3 = test::LoopbackHttpServer::RefusingUrl("/");
    config.prodSwConfigurationJson =
        test::LoopbackHttpServer::RefusingUrl("/documents/sw_configuration.json");
    config.prodSwLocalizationJson = test::LoopbackHttpServer::RefusingUrl("/words?versionId=");
    AppConfig::Set(config);
  }
  const double took = StartGame();
  EXPECT_EQ(EndScene(), c.endScene);
  // StartGame returns -1 when neither end scene came within its 30 s, so this line catches a start
  // that got stuck, and the next one holds the others to the tighter 16 s.
  EXPECT_GT(took, 0);
  EXPECT_LE(took, kBound);
  // The forced-update scene may come before the logo has had its time, so the lower limit holds
  // for the menu alone.
  if (std::string(c.endScene) == kMenu) {
    EXPECT_GT(took, 3.0);  // never before the logo's 3 s
  }
  EXPECT_EQ(CustomPlayerPrefs::GetInt("COHORT_KEY", 0), c.cohort);
  // Device and backend must agree: a guest made on the server but not kept on the device, or the
  // reverse, fails one of these two lines.
  EXPECT_EQ(!LoginManager::Uid().empty(), c.guestCreated);
  EXPECT_EQ(backend_.Accounts().size(), c.guestCreated ? 1u : 0u);
  if (std::string(c.endScene) == kMenu) {
    EXPECT_TRUE(sw::Log::HistoryContains("Cohort = "));
    EXPECT_EQ(sw::KeyValueStore::Shared().GetString("SHOULD_PROMPT_UPDATE_POPUP_TAG", ""), "false");
  }
}

// The numbers as they are read back from COHORT_KEY. Being literals, they also fail the table if
// the stored value of a cohort shifts.
constexpr int kOffline = 1, k_5_2 = 14, kControl = 2;
constexpr auto N = Behaviour::Normal, H = Behaviour::Hang, G = Behaviour::Garbage, E = Behaviour::ServerError;

// The three behaviours stand in the order check, config, api. A failed check alone is enough for
// the offline cohort and no guest, even with the rest normal (CheckServerError). A forced update
// ends the start before a cohort is stored or a guest made. "0.1-beta" forces nothing, and the
// cohort beside it still counts, giving 14. In BrokenByUnescaping the text is valid JSON until its
// backslash is dropped, which leaves "_5_"2"; the cohort is then offline, yet the guest is made
// because the api answers. Wrongly typed keys end like absent ones, in the control cohort.
INSTANTIATE_TEST_SUITE_P(
    Servers, StartupServerTest,
    ::testing::Values(
        ServerCase{"Normal", N, N, N, false, nullptr, kMenu, k_5_2, true},
        ServerCase{"Offline", N, N, N, true, nullptr, kMenu, kOffline, false},
        ServerCase{"ServerError", N, E, E, false, nullptr, kMenu, kOffline, false},
        ServerCase{"CheckServerError", E, N, N, false, nullptr, kMenu, kOffline, false},
        ServerCase{"Hang", N, H, H, false, nullptr, kMenu, kOffline, false},
        ServerCase{"HangEverywhere", H, H, H, false, nullptr, kMenu, kOffline, false},
        ServerCase{"Garbage", G, G, G, false, nullptr, kMenu, kOffline, false},
        ServerCase{"ForcedUpdate", N, N, N, false, R"({"version_android":"99.0","abtest_cohort":"_5_2"})",
                   kForceUpdate, 0, false},
        ServerCase{"UnparsableMinimumVersion", N, N, N, false,
                   R"({"version_android":"0.1-beta","abtest_cohort":"_5_2"})", kMenu, k_5_2, true},
        ServerCase{"BrokenByUnescaping", N, N, N, false,
                   R"({"version_android":"0.0.1","abtest_cohort":"_5_\"2"})", kMenu, kOffline, true},
        ServerCase{"MistypedKeys", N, N, N, false,
                   R"({"version_android":7,"abtest_cohort":5,"season":["x"]})", kMenu, kControl, true},
        ServerCase{"EmptyObject", N, N, N, false, "{}", kMenu, kControl, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StartupFlowTest, KeyByKeyFallbackKeepsTheKeysThatRead) {
  // Nulls and readable keys alternate, so reading must go on past each null. The null version
  // forces no update, and the null puzzle leaves an empty string.
  backend_.configDocument =
      R"({"version_android":null,"abtest_cohort":"_7_0","monthly_puzzle":null,"season":"Winter"})";
  StartGame();
  EXPECT_EQ(EndScene(), kMenu);
  EXPECT_EQ(ABTesting::ABTestingManager::CurrentCohort(), Cohort::_7_0);
  auto& remote = RemoteConfigurationManager::GetInstance();
  EXPECT_TRUE(remote.isInitialized);
  EXPECT_EQ(remote.season, "Winter");
  EXPECT_EQ(remote.monthlyPuzzle, "");
}

TEST_F(StartupFlowTest, AGuestAtFirstStartIsRefreshedAtTheNextAndTheCohortStays) {
  StartGame();
  ASSERT_EQ(backend_.Accounts().size(), 1u);
  // A copy, taken after the size check that makes index 0 valid, so the second start is compared
  // with the guest as first made.
  const auto guest = backend_.Accounts()[0];
  EXPECT_EQ(LoginManager::Uid(), guest.uid);
  // A guest has a uid without counting as logged in.
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(ABTesting::ABTestingManager::CurrentCohort(), Cohort::_5_2);
  // Before its guest existed the first start had no user to ask the scores of.
  EXPECT_EQ(backend_.Count("GET", "/users//scores.json"), 0);

  // The server now offers another cohort; the second start must prefer the stored _5_2.
  backend_.configDocument = R"({"version_android":"0.0.1","abtest_cohort":"_7_0"})";
  Restart();
  StartGame();
  EXPECT_EQ(EndScene(), kMenu);
  EXPECT_EQ(backend_.Accounts().size(), 1u);  // no second guest
  EXPECT_EQ(backend_.Count("GET", "/users/" + guest.uid + "/scores.json"), 1);
  EXPECT_EQ(ABTesting::ABTestingManager::CurrentCohort(), Cohort::_5_2);
  EXPECT_EQ(sw::KeyValueStore::Shared().GetString("SHOULD_PROMPT_UPDATE_POPUP_TAG", ""), "true");
}

TEST_F(StartupFlowTest, ALoggedInSessionIsRefreshedAndItsPlayedCountSynced) {
  // Puzzle 1 on the server is "00001" on the device; its 3 stars can only come from the merge, as
  // nothing is scored locally here.
  const auto account = backend_.AddAccount({{1, 3}});
  LogIn(account);
  StartGame();
  EXPECT_EQ(EndScene(), kMenu);
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);  // the server's score merged
  // Read again after the start, because the refresh replaces the tokens; `account` still holds the
  // old ones.
  const auto now = backend_.Accounts()[0];
  EXPECT_EQ(LoginManager::AccessToken(), now.accessToken);  // the get-session answer's "JWT"
  EXPECT_EQ(LoginManager::RefreshToken(), now.refreshToken);
  // Neither the new access token nor the refresh token the session began with may appear in a log
  // line.
  for (const std::string& line : sw::Log::History()) {
    EXPECT_EQ(line.find(now.accessToken), std::string::npos) << line;
    EXPECT_EQ(line.find(account.refreshToken), std::string::npos) << line;
  }
}

// Only a refusal of the session logs the player out; whatever the server did, every star stays.
TEST_F(StartupFlowTest, LogoutOnlyWhenTheBackendRefusesTheSession) {
  struct Case {
    Behaviour api;
    bool loggedOut;
  };
  // The refusal comes last, so its log line cannot already be in the history when the other cases
  // expect it absent.
  for (Case c : {Case{Behaviour::ServerError, false}, Case{Behaviour::Hang, false},
                 Case{Behaviour::NoJwt, false}, Case{Behaviour::Unauthorized, true}}) {
    SCOPED_TRACE(static_cast<int>(c.api));
    const auto account = backend_.AddAccount();
    LogIn(account);
    StarSystemManager::SetScore("00001", 3);
    backend_.api = c.api;
    EXPECT_GT(StartGame(), 0);
    EXPECT_EQ(EndScene(), kMenu);
    EXPECT_EQ(LoginManager::IsUserLogged(), !c.loggedOut);
    EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);
    EXPECT_EQ(LoginManager::AccessToken().empty(), c.loggedOut);
    // The count is 1 because "00001" is the one puzzle scored on the device.
    EXPECT_EQ(sw::Log::HistoryContains("the results on 1 puzzles stay on the device"), c.loggedOut);
    Restart();
  }
}

// A session refused at start (its refresh token ended) leaves a child whose wins were perhaps never
// posted: they stay as the device's, a login's pending change included, and reach the guest the
// next start makes.
TEST_F(StartupFlowTest, ARefusedSessionsWinsStayAndReachTheNextGuest) {
  const auto account = backend_.AddAccount({{1, 3}});
  LogIn(account);
  StarSystemManager::SetScore("00002", 2);  // won here, never posted
  // Leaves a change pending, which the refused start has to clear along with the session.
  AccountProgress::ForgetWhenTheAccountsScoresArrive();
  backend_.api = Behaviour::Unauthorized;
  StartGame();
  EXPECT_EQ(EndScene(), kMenu);
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(StarSystemManager::GetScore("00002"), 2);
  EXPECT_FALSE(AccountProgress::IsChangePending());

  // The second start makes the guest, at index 1 after the refused account; the third runs with
  // that guest's session.
  backend_.api = Behaviour::Normal;
  Restart();
  StartGame();
  ASSERT_EQ(backend_.Accounts().size(), 2u);
  const auto guest = backend_.Accounts()[1];
  EXPECT_EQ(LoginManager::Uid(), guest.uid);
  Restart();
  StartGame();
  EXPECT_EQ(StarSystemManager::GetScore("00002"), 2);
  // The post may come after the menu has loaded, so up to 600 more frames are run, about 10 s at
  // 60 a second.
  ASSERT_TRUE(test::FramesUntil(
      [&] { return backend_.Count("POST", "/users/" + guest.uid + "/scores.json") == 1; }, 600));
  // Checked once the guest's post has arrived: the win must not also go to the refused account.
  EXPECT_EQ(backend_.Count("POST", "/users/" + account.uid + "/scores.json"), 0);
}

TEST_F(StartupFlowTest, TheLogoShowsOnlyAfterTheScoresRequestEnded) {
  backend_.api = Behaviour::Hang;
  // Without a uid no scores would be requested, and there would be no hanging request for the logo
  // to wait on.
  LoginManager::Uid("returning-player");
  // Loaded directly, since StartGame would run on to the menu and past the moments measured here.
  sw::SceneManager::LoadSceneImmediate(SceneManagementUtils::SplashScreen);
  sw::Object* logo = sw::Object::Find("LarkmoorLogo");
  ASSERT_NE(logo, nullptr);
  auto alpha = [logo] { return logo->GetComponent<sw::Image>()->color().a; };
  const double start = sw::Time::unscaledTime();
  ASSERT_TRUE(test::FramesUntil([&] { return alpha() > 0.5f; }, 600));
  // The hanging request ends at its time limit, so the logo appears then, give or take about six
  // frames.
  EXPECT_NEAR(sw::Time::unscaledTime() - start, ApiManager::START_UP_TIME_LIMIT, 0.1);
  auto* splash = sw::Object::Find("SplashScreenManager")->GetComponent<SplashScreenManager>();
  EXPECT_FALSE(splash->logoReady);
  ASSERT_TRUE(test::FramesUntil([&] { return splash->logoReady; }, 400));
  EXPECT_NEAR(sw::Time::unscaledTime() - start, ApiManager::START_UP_TIME_LIMIT + 3.0, 0.1);
  EXPECT_EQ(logo->transform().localScale().x, 0);
}

TEST_F(StartupFlowTest, ASecondPersistentHolderGoesWithItsObject) {
  sw::SceneManager::LoadSceneImmediate(SceneManagementUtils::SplashScreen);
  Frames(2);
  PersistentManagers* first = PersistentManagers::theInstance.get();
  ASSERT_NE(first, nullptr);
  sw::Object* second = sw::Object::Create("PersistentManagers");
  second->AddComponent<PersistentManagers>();
  // Gives the second holder time to find the first and remove its own object.
  Frames(2);
  EXPECT_EQ(PersistentManagers::theInstance.get(), first);
  EXPECT_EQ(sw::Object::FindAll("PersistentManagers").size(), 1u);
  // The managers made with the first holder must outlive the second one's removal.
  EXPECT_NE(sw::Object::Find("ApiManager"), nullptr);
}

TEST_F(StartupFlowTest, AnalyticsAndTheFramesLabelFollowTheirSwitches) {
  for (bool development : {false, true}) {
    // Clears the previous round's objects, and the scenes are registered again after it, as in
    // Restart.
    sw::Engine::Reset();
    RegisterScenes();
    // Has to be in force before the scene loads, as the switch decides which manager is made; it
    // lasts until the round ends.
    CustomGlobals::ScopedBuildSwitch analytics(CustomGlobals::Configuration::DISABLE_ANALYTICS, development);
    sw::SceneManager::LoadSceneImmediate(SceneManagementUtils::SplashScreen);
    Frames(2);
    EXPECT_EQ(sw::Object::Find("developmentManager") != nullptr, development);
    EXPECT_EQ(sw::Object::Find("productionManager") != nullptr, !development);
    EXPECT_EQ(sw::Object::Find("FPSLabel"), nullptr);  // SHOW_FPS is off
  }
}

}  // namespace
}  // namespace sprig
