// The settings screen against the fake backend: every link and the
// registration ask the gate first and open nothing without a pass; the
// switches persist; the logout sits behind the gate; registering keeps the
// child's stars and sends those the backend lacks; a login replaces the
// device's scores only once the account's scores have arrived.

#include "game/grownups/SettingsController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/api/ApiManager.h"
#include "game/api/EndPoints.h"
#include "game/api/LoginManager.h"
#include "game/audio/AppSettingsManager.h"
#include "game/content/AccountProgress.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/ParentGateManager.h"
#include "game/grownups/GrownupsScenes.h"
#include "game/grownups/SwitchButton.h"
#include "game/grownups/TermsOfService.h"
#include "game/progression/ProgressionUtils.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig {
namespace {

using test::Behaviour;

// Runs the real settings scene against the fake backend, with the gate's year fixed. The active
// flags of the login and register forms are static, so they are cleared on both sides of a test;
// one left set would make a form look open before anything was pressed.
class SettingsScreenTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    RegisterMenuFurnitureScenes();
    RegisterGrownupsScenes();
    ParentGateManager::currentYear = [] { return 2024; };
    ParentGateManager::ForgetPass();
    LoginController::isActive = false;
    RegisterController::isActive = false;
  }
  void TearDown() override {
    ParentGateManager::currentYear = nullptr;
    LoginController::isActive = false;
    RegisterController::isActive = false;
    BackendTest::TearDown();
  }
  // Loads the scene additively and gives it two frames before handing out its controller. Callers
  // assert that the result is not null.
  SettingsController* OpenSettings() {
    sw::SceneManager::LoadSceneImmediate(std::string(SettingsController::SCENE_NAME),
                                         sw::LoadSceneMode::Additive);
    Frames(2);
    return SettingsController::sharedInstance();
  }
  // Dereferences the shared gate without a check, so a gate must exist first, either made by a
  // guarded button or instantiated by the test.
  static ParentGateManager& Gate() { return *ParentGateManager::sharedInstance(); }
  static void Enter(const std::string& year) {
    for (char c : year) Gate().SetNumber(c - '0');
  }
  // The assertion leaves just this helper when the object is missing. The calling test goes on,
  // with the failure recorded under the button's name.
  static void Press(const std::string& name) {
    sw::Object* o = sw::Object::Find(name);
    ASSERT_NE(o, nullptr) << name;
    o->GetComponent<sw::Button>()->Press();
  }
  // Searches hidden objects too, so false covers both a missing object and one switched off by
  // itself or by a parent.
  static bool Shown(const std::string& name) {
    sw::Object* o = sw::Object::FindIncludingInactive(name);
    return o && o->activeInHierarchy();
  }
  static const std::vector<std::string>& Opened() { return AppServices::Device().OpenedUrls(); }
};

TEST_F(SettingsScreenTest, EveryLinkAsksTheGateAndOpensOnlyAfterAPass) {
  ASSERT_NE(OpenSettings(), nullptr);
  struct Case {
    const char* button;
    std::string url;
  };
  const Case cases[] = {{"SupportButton", EndPoints::SUPPORT_PAGE_URL()},
                        {"InfoAndTipsButton", EndPoints::GetInfoAndTipsUrl()},
                        {"RateUsButton", EndPoints::GetStoreUrl()},
                        {"PrivacyPolicyButton", EndPoints::GetTermsOfServiceUrl()}};
  size_t openedBefore = 0;
  for (const Case& c : cases) {
    // A child's year closes the gate: nothing opens.
    Press(c.button);
    ASSERT_TRUE(Gate().isOpen) << c.button;
    Enter("2019");
    EXPECT_FALSE(Gate().isOpen);
    // Opening a page waits for a connection check, so a wrongly allowed opening would come some
    // frames late. Thirty frames give it time to show up.
    Frames(30);
    EXPECT_EQ(Opened().size(), openedBefore) << c.button;
    // Four implausible years close it too.
    Press(c.button);
    for (int i = 0; i < 4; ++i) Enter("2030");
    EXPECT_FALSE(Gate().isOpen);
    Frames(30);
    EXPECT_EQ(Opened().size(), openedBefore) << c.button;
    // A grown-up's year opens the page, once the connection check has answered.
    Press(c.button);
    Enter("1985");
    ASSERT_TRUE(test::FramesUntil([&] { return Opened().size() == openedBefore + 1; })) << c.button;
    EXPECT_EQ(Opened().back(), c.url);
    openedBefore = Opened().size();
    // Tries add up on a gate even when it is reopened, so the next link starts with a new one.
    sw::Object::Destroy(Gate().object());
    Frames(1);
  }
  // The login needs no gate.
  Press("LoginButton");
  EXPECT_TRUE(LoginController::isActive);
  // The loop destroyed the last gate, so the pointer is tested before Gate() dereferences it.
  EXPECT_FALSE(ParentGateManager::sharedInstance() && Gate().isOpen);
}

TEST_F(SettingsScreenTest, TheTermsLinkAsksTheGateOnlineAndOpensNothingOffline) {
  auto* terms = sw::Object::Create("Terms")->AddComponent<TermsOfService>();
  // Made in advance because the offline call is expected to open no gate, and Gate() needs one to
  // look at.
  sw::Prefabs::Instantiate(ParentGateManager::TEMPLATE_NAME);
  Frames(1);
  // With the connection check failing, the callback must stop before the gate. A grown-up is not
  // asked for a year when the page could not load anyway.
  backend_.check = Behaviour::ServerError;
  terms->TermsOfServiceCallback();
  Frames(30);
  EXPECT_FALSE(Gate().isOpen);
  backend_.check = Behaviour::Normal;
  terms->TermsOfServiceCallback();
  // The gate appears after the check has answered, hence the wait.
  ASSERT_TRUE(test::FramesUntil([] { return Gate().isOpen; }));
  Enter("1970");
  // No frames are needed after the year: this link checks the connection before the gate, while
  // the links on the settings screen check it after the pass. The size of 1 also shows that the
  // offline call opened nothing.
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], EndPoints::GetTermsOfServiceUrl());
}

TEST_F(SettingsScreenTest, SwitchesPersistAndTheScreenShowsThem) {
  ASSERT_NE(OpenSettings(), nullptr);
  EXPECT_TRUE(sw::Object::Find("SoundSwitch")->GetComponent<SwitchButton>()->isOn);
  Press("SoundSwitch");
  // Forty frames, about 0.67 seconds at 60 a second, outlast the half-second slide of the knob.
  Frames(40);
  Press("MusicSwitch");
  Frames(40);
  EXPECT_FALSE(AppSettingsManager::GetInstance().IsSoundOn());
  EXPECT_FALSE(AppSettingsManager::GetInstance().IsMusicOn());
  EXPECT_EQ(sw::KeyValueStore::Shared().GetString("is_sound_on"), "false");
  // The value has to be written out at the switch itself, so that closing the app right afterwards
  // does not lose it.
  EXPECT_FALSE(sw::KeyValueStore::Shared().HasUnsavedChanges());

  Restart();
  // The scenes are registered again after the restart, before the settings scene is loaded by
  // name.
  RegisterMenuFurnitureScenes();
  RegisterGrownupsScenes();
  ASSERT_NE(OpenSettings(), nullptr);
  EXPECT_FALSE(sw::Object::Find("SoundSwitch")->GetComponent<SwitchButton>()->isOn);
  EXPECT_FALSE(sw::Object::Find("MusicSwitch")->GetComponent<SwitchButton>()->isOn);
}

TEST_F(SettingsScreenTest, RegisteringThroughTheGateKeepsTheStarsAndSendsThem) {
  ASSERT_TRUE(Run(ApiManager::GetInstance().CreateGuestUser()));
  StarSystemManager::SetScore("00001", 2);
  ProgressionUtils::UpdateProgress();
  // Remembered before registering, so that the end of the test can show the unlock progress was
  // not reset along the way.
  const int32_t toUnlock = ProgressionUtils::PuzzlesToUnlock();
  ASSERT_NE(OpenSettings(), nullptr);
  // A guest does not count as logged in, so neither the logout nor the account status is shown.
  EXPECT_FALSE(Shown("LogoutButton"));
  EXPECT_FALSE(Shown("StatusSection"));
  Press("RegisterButton");
  Frames(5);
  // The press alone must not bring up the form, even after a few frames; it waits for the year.
  EXPECT_FALSE(RegisterController::isActive);
  Enter("1990");
  ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("RegisterPanel") != nullptr; }));
  Frames(1);
  auto* r = sw::Object::Find("Register")->GetComponent<RegisterController>();
  r->emailField->SetText("gil@example.com");
  r->passwordField->AppendText("pass-word-9");
  r->passwordConfirmationField->AppendText("pass-word-9");
  r->firstNameField->SetText("Gil");
  r->lastNameField->SetText("Lee");
  r->RegisterButtonCallback();
  ASSERT_TRUE(test::FramesUntil([] { return LoginManager::IsUserLogged(); }));
  // Being logged in comes before the stars are sent, so the upload needs a wait of its own. The
  // backend keys scores by number, so "00001" arrives as 1, and count guards at, which throws on a
  // missing key.
  ASSERT_TRUE(test::FramesUntil([&] {
    auto accounts = backend_.Accounts();
    return !accounts.empty() && accounts[0].scores.count(1) && accounts[0].scores.at(1) == 2;
  }));
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 2);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), toUnlock);
}

// With a connection, a login leaves nothing of the earlier player on the device
// (stars, progression) and fetches the account's scores behind the menu; a
// failed fetch leaves the account's stars for the next start.
// Until the account's scores are in, the menu shows the progress the device has: a fetch
// that fails (or a body that is no scores document) leaves it, and the first scores that do
// arrive, later, replace it. The progress of the player before is never uploaded to the account.
TEST_F(SettingsScreenTest, ALoginReplacesTheDevicesProgressOnlyWhenTheAccountsScoresArrive) {
  backend_.AddLogin("hal@example.com", "pass-word-9", {{2, 3}});
  ApiManager::beforeScoresMerge = [] { AccountProgress::BeforeScoresMerge(); };
  struct Case {
    const char* name;
    Behaviour fetch;
    const char* failure;  // logged when the fetch fails; null when the scores arrive
  };
  for (const Case& c :
       {Case{"server error", Behaviour::ServerError, "API Error: HTTP 5"},
        Case{"not a scores document", Behaviour::Garbage, "the scores answer is not a JSON object"},
        Case{"scores arrive", Behaviour::Normal, nullptr}}) {
    sw::Log::ClearHistory();
    StarSystemManager::SetScore("00001", 2);
    StarSystemManager::SetScore("00002", 0);
    ProgressionUtils::UpdateProgress();
    const int32_t toUnlock = ProgressionUtils::PuzzlesToUnlock();
    backend_.api = c.fetch;
    ASSERT_NE(OpenSettings(), nullptr);
    Press("LoginButton");
    ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("LoginPanel") != nullptr; }));
    Frames(1);
    auto* l = sw::Object::Find("Login")->GetComponent<LoginController>();
    l->emailField->SetText("hal@example.com");
    l->passwordField->AppendText("pass-word-9");
    const int posts = backend_.Count("POST", "/scores.json");
    l->LoginButtonCallback();
    ASSERT_TRUE(test::FramesUntil([] { return LoginManager::IsUserLogged(); })) << c.name;
    EXPECT_EQ(StarSystemManager::GetScore("00001"), 2)
        << c.name << ": nothing is forgotten before the answer";
    const int gets = backend_.Count("GET", "/scores.json");
    ASSERT_TRUE(test::FramesUntil([&] { return backend_.Count("GET", "/scores.json") > gets; })) << c.name;
    ASSERT_TRUE(test::FramesUntil([&] {
      return c.failure ? sw::Log::HistoryContains(c.failure) : StarSystemManager::GetScore("00002") == 3;
    })) << c.name;
    if (c.failure) {
      EXPECT_EQ(StarSystemManager::GetScore("00001"), 2) << c.name << ": the child still sees its stars";
      EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), toUnlock) << c.name;
      EXPECT_TRUE(AccountProgress::IsChangePending()) << c.name;
      // The next scores of the account that arrive (here, as at a later start) replace the old progress.
      backend_.api = Behaviour::Normal;
      ASSERT_TRUE(Run(ApiManager::GetInstance().GetScores())) << c.name;
    }
    EXPECT_EQ(StarSystemManager::GetScore("00001"), 0) << c.name;
    EXPECT_EQ(StarSystemManager::GetScore("00002"), 3) << c.name;
    EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), ProgressionUtils::UNLOCK_NUMBERS[0]) << c.name;
    EXPECT_FALSE(AccountProgress::IsChangePending()) << c.name;
    EXPECT_TRUE(sw::Log::HistoryContains("the player before had results on 1 puzzles here")) << c.name;
    Frames(5);
    EXPECT_EQ(backend_.Count("POST", "/scores.json"), posts)
        << c.name << ": the old 2 never reached the account";
    LoginManager::IsUserLogged(false);
    if (sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME))
      sw::SceneManager::UnloadSceneAsync(std::string(SettingsController::SCENE_NAME));
    Frames(3);
  }
  ApiManager::beforeScoresMerge = nullptr;
}

TEST_F(SettingsScreenTest, StarsWonOnOneDeviceReachAnotherThroughTheAccount) {
  // Device A: a guest wins a puzzle offline-first, then registers through the gate.
  ASSERT_TRUE(Run(ApiManager::GetInstance().CreateGuestUser()));
  // Won before registering, so these stars exist on the device alone until the account is made.
  StarSystemManager::SetScore("00002", 3);
  ASSERT_NE(OpenSettings(), nullptr);
  Press("RegisterButton");
  Enter("1988");
  ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("RegisterPanel") != nullptr; }));
  Frames(1);
  auto* r = sw::Object::Find("Register")->GetComponent<RegisterController>();
  r->emailField->SetText("jo@example.com");
  r->passwordField->AppendText("pass-word-9");
  r->passwordConfirmationField->AppendText("pass-word-9");
  r->firstNameField->SetText("Jo");
  r->lastNameField->SetText("Ray");
  r->RegisterButtonCallback();
  ASSERT_TRUE(test::FramesUntil([&] {
    auto accounts = backend_.Accounts();
    return !accounts.empty() && accounts[0].scores.count(2) && accounts[0].scores.at(2) == 3;
  }));

  // Device B: nothing stored, then a login with the same account.
  sw::HttpClient::Shared().AbortAll();
  // One process plays both devices. The store and the login values are wiped while backend_ stays,
  // which leaves the account as the one place that still has the stars. Requests were aborted
  // first so that a late answer for device A cannot write into the emptied store.
  sw::KeyValueStore::Shared().DeleteAll();
  LoginManager::Uid("");
  LoginManager::AccessToken("");
  LoginManager::RefreshToken("");
  // A zero here proves that the 3 awaited below comes from the account and is not a leftover.
  ASSERT_EQ(StarSystemManager::GetScore("00002"), 0);
  sw::SceneManager::UnloadSceneAsync(std::string(SettingsController::SCENE_NAME));
  Frames(3);
  ASSERT_NE(OpenSettings(), nullptr);
  Press("LoginButton");
  ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("LoginPanel") != nullptr; }));
  Frames(1);
  auto* l = sw::Object::Find("Login")->GetComponent<LoginController>();
  l->emailField->SetText("jo@example.com");
  l->passwordField->AppendText("pass-word-9");
  l->LoginButtonCallback();
  ASSERT_TRUE(test::FramesUntil([] { return StarSystemManager::GetScore("00002") == 3; }));
  EXPECT_TRUE(LoginManager::IsUserLogged());
}

TEST_F(SettingsScreenTest, TheLogoutSitsBehindTheGate) {
  // The logged-in state is set directly, without the backend, because this test is about the
  // buttons and what a logout clears.
  LoginManager::IsUserLogged(true);
  LoginManager::Email("ida@example.com");
  StarSystemManager::SetScore("00001", 3);
  ASSERT_NE(OpenSettings(), nullptr);
  EXPECT_TRUE(Shown("LogoutButton"));
  EXPECT_FALSE(Shown("LoginButton"));
  EXPECT_FALSE(Shown("RegisterButton"));
  EXPECT_EQ(sw::Object::Find("StatusText")->GetComponent<sw::Text>()->text(), "settingsLoggedInAs");
  Press("LogoutButton");
  // The press opens the gate and changes nothing yet; the logout itself runs when the pass is
  // given.
  EXPECT_TRUE(Gate().isOpen);
  EXPECT_TRUE(LoginManager::IsUserLogged());
  Enter("2016");  // a child's year: nothing happens
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);
  Press("LogoutButton");
  Enter("1980");
  // 1980 gives 44, and the logout happens within the last digit's call, with no frame in between.
  // It also clears the device's scores, so the next player does not inherit them, and brings up
  // the login form.
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 0);
  EXPECT_TRUE(LoginController::isActive);
  EXPECT_TRUE(Shown("LoginButton"));
}

// One press of the back key closes the top-most panel and nothing under it: the
// gate over the settings, the registration over the settings, the login's
// password-reset popup over the login screen, then the login, then the settings.
TEST_F(SettingsScreenTest, TheBackKeyClosesTheTopMostPanelOnly) {
  const auto back = [this] {
    sw::Input::QueueKey(sw::Key::Back);
    Frames(3);
  };
  ASSERT_NE(OpenSettings(), nullptr);
  Press("RegisterButton");
  ASSERT_TRUE(Gate().isOpen);
  back();
  EXPECT_FALSE(Gate().isOpen);
  EXPECT_FALSE(RegisterController::isActive);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME));

  Press("RegisterButton");
  Enter("1985");
  ASSERT_TRUE(test::FramesUntil([] { return Shown("RegisterPanel"); }));
  back();
  EXPECT_FALSE(sw::SceneManager::IsLoaded(RegisterController::SCENE_NAME));
  EXPECT_FALSE(RegisterController::isActive);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME));

  Press("LoginButton");
  ASSERT_TRUE(test::FramesUntil([] { return Shown("LoginPanel"); }));
  Frames(1);
  Press("ForgotPasswordButton");
  ASSERT_TRUE(Shown("SendLinkPanel"));
  back();
  EXPECT_FALSE(Shown("SendLinkPanel"));
  EXPECT_TRUE(Shown("LoginPanel"));
  back();
  EXPECT_FALSE(sw::SceneManager::IsLoaded(LoginController::SCENE_NAME));
  EXPECT_FALSE(LoginController::isActive);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME));
  back();
  EXPECT_FALSE(sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME));
}

}  // namespace
}  // namespace sprig
