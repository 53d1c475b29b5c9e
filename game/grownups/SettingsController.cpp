/*
 * Runs the settings screen and turns its buttons into actions behind the parental gate. A button
 * records its request in `url` and `logoutPending` and opens the gate; OnParentGateSuccess then
 * reads the two fields to log out, open the registration or open the link. The login goes straight
 * to LoginController. Results come back through OnLoginSuccess and OnRegisterSuccess, which show
 * the account again and lead to the menu.
 */
#include "game/grownups/SettingsController.h"
#include "game/content/AccountProgress.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"
#include "game/api/ApiManager.h"
#include "game/api/EndPoints.h"
#include "game/api/LoginManager.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/board/PuzzleManager.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/grownups/SwitchButton.h"
#include "game/localization/LocalizationHelper.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

void SetShown(const sw::Ref<sw::Object>& o, bool shown) {
  if (sw::Object* p = o.get()) p->SetActive(shown);
}

}  // namespace

// Awake takes the shared place only when it is free, while Start takes it in any case, so the
// controller started last ends up as the shared one.
void SettingsController::Awake() {
  if (!shared_) shared_ = sw::Ref<SettingsController>(this);
}

void SettingsController::OnDestroy() {
  // A controller that has been replaced must not clear the entry of its successor.
  if (shared_.get() == this) shared_.reset();
}

void SettingsController::Dump(sw::DumpFields& out) const {
  out.Add("logoutPending", logoutPending);
  out.Add("waitingForLink", !url.empty());
}

void SettingsController::Start() {
  shared_ = sw::Ref<SettingsController>(this);
  if (!loadingScreen) loadingScreen = sw::Ref<LoadingScreen>(LoadingScreen::Create());
  if (sw::Text* t = versionText.get()) {
    // The text put in by the scene is the localization key, so it is read before the translated
    // version line replaces it.
    const std::string key = t->text();
    t->SetText(LocalizationHelper::GetLocalizedStringWithPlaceholder(key, sw::Device::VersionName()));
  }
  AppSettingsManager& settings = AppSettingsManager::GetInstance();
  // The switches are set from the stored settings without a report; a report here would change the
  // very settings being shown.
  if (SwitchButton* s = soundSwitch.get()) s->SetEnabled(settings.IsSoundOn());
  if (SwitchButton* s = musicSwitch.get()) s->SetEnabled(settings.IsMusicOn());
  ShowAccount();
}

// TakeBack comes last in the condition, so the key is used up only when this screen really closes.
// Asked earlier, it would take the key away from the screen on top.
void SettingsController::Update() {
  // What lies over the settings (the login or registration screen, the gate) takes the key first.
  if (sw::Input::BackPressed() && !LoadingScreen::isLoading && !LoginController::isActive &&
      !RegisterController::isActive &&
      !(ParentGateManager::sharedInstance() && ParentGateManager::sharedInstance()->isOpen) &&
      sw::Input::TakeBack())
    CloseButtonCallback();
}

void SettingsController::ShowAccount() {
  const bool logged = LoginManager::IsUserLogged();
  SetShown(loginButton, !logged);
  SetShown(registerButton, !logged);
  SetShown(logoutButton, logged);
  SetShown(statusSection, logged);
  if (sw::Text* t = statusText.get(); t && logged)
    t->SetText(
        LocalizationHelper::GetLocalizedStringWithPlaceholder("settingsLoggedInAs", LoginManager::Email()));
}

void SettingsController::CloseButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  // The unloading is asynchronous, so the shared entry is cleared first and sharedInstance() stops
  // returning a screen that is on its way out.
  if (shared_.get() == this) shared_.reset();
  if (sw::SceneManager::IsLoaded(SCENE_NAME)) sw::SceneManager::UnloadSceneAsync(std::string(SCENE_NAME));
}

void SettingsController::LoginButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  LoginController::Open(this);
}

// Both fields are set on every request because closing the gate clears neither. After a logout
// given up at the gate `logoutPending` is still true; without the reset here, passing the gate for
// the support page would log the user out. An empty link stands for the registration, so a page
// must come with a real address.
void SettingsController::AskGate(std::string link) {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  url = std::move(link);
  logoutPending = false;
  ParentGateManager::OpenGate(*this);
}

void SettingsController::LogoutButtonCallback() {
  url.clear();
  logoutPending = true;
  ParentGateManager::OpenGate(*this);
}

void SettingsController::RegisterButtonCallback() {
  AskGate("");
}
void SettingsController::SupportButtonCallback() {
  AskGate(EndPoints::SUPPORT_PAGE_URL());
}
void SettingsController::InfoAndTipsButtonCallback() {
  AskGate(EndPoints::GetInfoAndTipsUrl());
}
void SettingsController::RateUsButtonCallback() {
  AskGate(EndPoints::GetStoreUrl());
}
void SettingsController::PrivacyPolicyButtonCallback() {
  AskGate(EndPoints::GetTermsOfServiceUrl());
}

void SettingsController::OnParentGateSuccess() {
  // The logout is tested first: it leaves `url` empty, which would otherwise be taken for a
  // registration.
  if (logoutPending) {
    logoutPending = false;
    LoginManager::Logout();
    AccountProgress::Forget();
    CustomPlayerPrefs::Save();
    // The screen shows the guest again, with the login screen over it.
    ShowAccount();
    LoginController::Open(this);
    return;
  }
  if (url.empty()) {
    RegisterController::Open(this);
    return;
  }
  std::string link = std::move(url);
  // A moved-from string has no guaranteed content, and a leftover would count as a waiting link.
  url.clear();
  // The callback holds its own copies of the link and the name, so a later request that changes
  // `url` cannot alter what opens.
  ConnectionUtils::PerformWithConnection(
      *this, [link, name = GetReadableName()] { (void)OpenOutwardAddress(link, name); });
}

void SettingsController::LoadMenu() {
  if (!sw::SceneManager::IsRegistered(MENU_SCENE_NAME)) {
    sw::Log::Warning("settings: no menu scene to go back to");
    return;
  }
  LoadingScreen::LoadSceneCovered(std::string(MENU_SCENE_NAME));
}

void SettingsController::OnLoginSuccess() {
  ShowAccount();
  // The week index outlives this screen, so the place reached before the login is put back to the
  // start.
  PuzzleManager::currentWeekIndex = 0;
  // The loading screen opens only if LoadMenu can load the menu; otherwise LoadMenu returns early
  // and would leave it covering the settings.
  if (LoadingScreen* loading = loadingScreen.get();
      loading && sw::SceneManager::IsRegistered(MENU_SCENE_NAME))
    loading->Open();
  // The check has a limit of its own; the scores then come behind the menu, which builds its
  // stars again when they arrive, so no answer (or a server that hangs) keeps the loading screen up.
  // Until they are in, the menu shows the progress the device has; the first scores of the
  // account that arrive (now or at a later start) replace it.
  AccountProgress::ForgetWhenTheAccountsScoresArrive();
  // Both callbacks use only the ApiManager and the static LoadMenu, so neither needs this
  // controller to be alive when the connection check answers.
  ApiManager& api = ApiManager::GetInstance();
  ConnectionUtils::PerformWithConnection(
      api,
      [&api] {
        api.StartRoutine(api.GetScores(ApiManager::ACCOUNT_TIME_LIMIT));
        LoadMenu();
      },
      [] {
        sw::Log::Info(
            "settings: offline after the login; local progress kept until the account's scores arrive");
        LoadMenu();
      });
}

void SettingsController::OnRegisterSuccess() {
  ShowAccount();
  // The guest account became this account: its stars stay, and the backend gets those it lacks.
  ApiManager& api = ApiManager::GetInstance();
  api.StartRoutine(api.GetScores());
  if (shared_.get() == this) shared_.reset();
  LoadMenu();
}

}  // namespace sprig
