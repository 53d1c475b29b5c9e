/*
 * Takes the start from the logo to the menu and builds the managers that outlive the start scene.
 * The logo routine and the remote configuration run side by side; each sets its own flag and then
 * tests the other's, so the later of the two starts Flow. Flow waits for RefreshAccountSession,
 * which may stop early at several points, and then loads the menu in each case. PersistentManagers
 * makes its managers once, under an object kept across scenes, and then gives the catalogue a
 * source if it has none.
 */
#include "game/startup/SplashScreenManager.h"
#include "game/content/AccountProgress.h"
#include "game/content/DailyChallengesManager.h"
#include "game/content/SeasonalContent.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Dump.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/api/ApiAnswers.h"
#include "game/api/ApiManager.h"
#include "game/api/LoginManager.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/ABTestingManager.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/furniture/LoadingScreen.h"
#include "game/localization/SprigwellsLocalizationManager.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "game/remote/LarkmoorForceUpdate.h"

namespace sprig {

void SplashScreenManager::Dump(sw::DumpFields& out) const {
  out.Add("logoReady", logoReady);
  out.Add("configurationReady", configurationReady);
}

void SplashScreenManager::Awake() {
  if (AppServices::installed())
    AppServices::Device().SetCrashReporting(!CustomGlobals::Configuration::DISABLE_CRASH_REPORTING);
}

void SplashScreenManager::Start() {
  // Made before the logo routine starts and kept in a handle; Flow makes a loading screen of its
  // own for the change to the menu.
  loadingScreen = sw::Ref<LoadingScreen>(LoadingScreen::Create());
  if (showFPSLabel) {
    if (CustomGlobals::Configuration::SHOW_FPS) {
      sw::Object::DontDestroyOnLoad(showFPSLabel.get());
    } else {
      showFPSLabel->SetActive(false);
    }
  }
  StartRoutine(WaitForLarkmoorLogo());
}

sw::Routine SplashScreenManager::WaitForLarkmoorLogo() {
  // Configure is not awaited, so the configuration can finish at any point of this routine. If it
  // calls back at once, logoReady is still false and only configurationReady is set.
  RemoteConfigurationManager::GetInstance().Configure(this);
  co_await ApiManager::GetInstance().GetScores(ApiManager::START_UP_TIME_LIMIT);
  if (larkmoorLogo) {
    if (auto* image = larkmoorLogo->GetComponent<sw::Image>()) image->SetColor(sw::Color::White());
  }
  // The logo time starts when the scores request has ended, not when the scene opens: if the
  // scores take 2 s, logoReady is set after about 5 s.
  co_await sw::WaitSeconds(LARKMOOR_LOGO_DURATION);
  if (larkmoorLogo) larkmoorLogo->transform().SetLocalScale({0, 0, 0});
  // The flag must be set before the other one is tested. If the configuration ended first, its
  // callback found logoReady false and did nothing more, so the flow has to start here.
  logoReady = true;
  if (configurationReady) FlowAfterSplashScreen();
}

void SplashScreenManager::OnRemoteConfigurationComplete() {
  configurationReady = true;
  if (logoReady) FlowAfterSplashScreen();
}

void SplashScreenManager::FlowAfterSplashScreen() {
  // Once both flags are set, another configuration callback would pass its test again; this guard
  // keeps a second Flow from refreshing the session and loading the menu twice.
  if (flowStarted_) return;
  flowStarted_ = true;
  StartRoutine(Flow());
}

sw::Routine SplashScreenManager::Flow() {
  sw::Log::Info("Cohort = {}", ToString(ABTesting::ABTestingManager::CurrentCohort()));
  // A later start finds the key an earlier start stored.
  const bool laterStart = CustomPlayerPrefs::HasKey(PrefKeys::SHOULD_PROMPT_UPDATE_POPUP_TAG);
  // The key's presence counts, not its value: the first start finds no key and stores false, the
  // second finds that key and stores true. The presence test therefore has to come before this
  // write.
  CustomPlayerPrefs::SetBool(PrefKeys::SHOULD_PROMPT_UPDATE_POPUP_TAG, laterStart);
  CustomPlayerPrefs::Save();
  co_await RefreshAccountSession();
  sw::Log::Info("start-up done; opening {}", SceneManagementUtils::Menu);
  // Create may give no loading screen; the menu is then loaded through the static function, so the
  // start does not end here.
  if (LoadingScreen* loading = LoadingScreen::Create()) {
    loading->LoadScene(SceneManagementUtils::Menu);
  } else {
    LoadingScreen::LoadSceneCovered(SceneManagementUtils::Menu);
  }
}

sw::Routine SplashScreenManager::RefreshAccountSession() {
  // Starts as true because the check below is skipped when AT_ENABLED is set; the requests are
  // then tried without asking first.
  bool connected = true;
  if (!CustomGlobals::Configuration::AT_ENABLED) {
    // The callback writes to a local of this routine by reference. That holds because the routine
    // is suspended at the co_await, with its locals alive, while the check runs.
    std::function<void(bool)> report = [&connected](bool c) { connected = c; };
    co_await ConnectionUtils::GetInstance().CheckInternetConnection(report);
  }
  if (!connected) {
    sw::Log::Info("start-up: no connection; the session is not refreshed");
    co_return;
  }
  constexpr double limit = ApiManager::START_UP_TIME_LIMIT;
  ApiManager& api = ApiManager::GetInstance();
  if (LoginManager::AccessToken().empty()) {
    // A logged-in player without an access token gets neither a guest user nor a refresh, and goes
    // straight on to the session request below.
    if (!LoginManager::IsUserLogged()) co_await api.CreateGuestUser(limit);
  } else {
    co_await api.RefreshSession(limit);
  }
  // Asked again because the calls above may have changed the login state; without a login there is
  // no session to get.
  if (!LoginManager::IsUserLogged()) co_return;

  auto request = sw::HttpClient::Shared().Send(ApiManager::PrepareGetSessionRequest());
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, limit, timedOut);
  if (!request->Succeeded()) {
    sw::Log::Error("brask error: {}", ApiManager::ErrorText(*request, timedOut, limit));
    const long status = request->StatusCode();
    // Only an answer that came in time can log the player out. A timeout, a server error such as
    // 500 or a lost connection leaves the login in place for the next start.
    if (!timedOut && (status == 401 || status == 403)) {
      // The same child holds the device: what it won here stays, as a guest's would.
      sw::Log::Info("start-up: the backend refused the session; logging out");
      LoginManager::Logout();
      AccountProgress::KeepOnTheDevice();
    }
    co_return;
  }
  const SessionAnswer answer = ReadSessionAnswer(*request);
  // The token and the games count are read independently: an answer without a token keeps the
  // stored one and can still update the progress.
  if (answer.accessToken) LoginManager::AccessToken(*answer.accessToken);
  if (answer.gamesPlayedCount) {
    ProgressionUtils::UpdateProgress(*answer.gamesPlayedCount);
  } else {
    sw::Log::Warning("brask error: the session answer has no \"gamesPlayedCount\"; progress not synced");
  }
}

namespace {

// Until a catalogue holder installs its own, the score merge and the win screen
// read the package's catalogue ("data.json": {"categories": [...]}).
void InstallPackageCatalogue() {
  // A source that is already set wins. The check runs once, after the managers have been added, so
  // one installed while they were being made is kept.
  if (CatalogueView::source || !AppServices::installed()) return;
  std::ifstream in(AppServices::Folders().packageFolder() / "data.json", std::ios::binary);
  // With exceptions turned off, a missing or malformed file gives a discarded value, which is not
  // an object, so both cases end in the warning below.
  const auto document = nlohmann::json::parse(in, nullptr, false);
  if (!document.is_object() || !document.contains("categories") || !document["categories"].is_array()) {
    sw::Log::Warning("brask error: the package catalogue data.json cannot be read; no catalogue");
    return;
  }
  // The closure owns the categories as text, since the parsed document ends with this function;
  // each call of the source parses that text again.
  CatalogueView::source = [categories = document["categories"].dump()] {
    return CatalogueView::FromCategoriesJson(categories);
  };
}

}  // namespace

void PersistentManagers::Awake() {
  // A second holder must return before it makes any managers, or the app would briefly have two of
  // each.
  if (theInstance && theInstance.get() != this) {
    sw::Object::Destroy(object());
    return;
  }
  theInstance = sw::Ref<PersistentManagers>(this);
  sw::Object::DontDestroyOnLoad(object());
  sw::Object* holder = object();
  const auto make = [holder](const char* name) { return sw::Object::Create(name, holder); };
  make("AppSettingsManager")->AddComponent<AppSettingsManager>();
  make("MusicManager")->AddComponent<Audio::MusicManager>();
  make("SoundManager")->AddComponent<Audio::SoundManager>();
  make("StarSystemManager")->AddComponent<StarSystemManager>();
  make("SprigwellsLocalizationManager")->AddComponent<SprigwellsLocalizationManager>();
  make("ApiManager")->AddComponent<ApiManager>();
  make("RemoteConfigurationManager")->AddComponent<RemoteConfigurationManager>();
  make("ABTestingManager")->AddComponent<ABTesting::ABTestingManager>();
  make("LarkmoorForceUpdate")->AddComponent<LarkmoorSDK::LarkmoorForceUpdate>();
  make("DailyChallengesManager")->AddComponent<DailyChallengesManager>();
  make("MonthlyPuzzleManager")->AddComponent<MonthlyPuzzleManager>();
  make("SeasonalContentManager")->AddComponent<SeasonalContentManager>();
  InstallPackageCatalogue();
}

void PersistentManagers::OnDestroy() {
  // A duplicate being destroyed must leave the surviving holder registered, so only the registered
  // one clears the handle.
  if (theInstance.get() == this) theInstance.reset();
}

void Analytics::Start() {
  const bool development = CustomGlobals::Configuration::DISABLE_ANALYTICS ||
                           CustomGlobals::Configuration::DEBUG_GetForceDevAnalytics();
  // Either handle may be unset. When both are set, exactly one of the two objects is switched on.
  if (developmentManager) developmentManager->SetActive(development);
  if (productionManager) productionManager->SetActive(!development);
  sw::Object::DontDestroyOnLoad(object());
}

}  // namespace sprig
