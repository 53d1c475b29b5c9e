#pragma once
// The settings screen ("_Scenes/Settings", opened on top of the menu): the
// music and sound switches, the app version, the account status, login,
// logout and registration, and the links to the support, information and
// tips, store and privacy pages.
//
// Every link, the registration and the logout (which clears the device's
// progress) ask the parental gate first; the login does not. A link opens
// after the gate through OpenOutwardAddress, once the connection check has
// answered (offline: the "noInternet" alert and nothing else).
//
// After a login the new account's scores are fetched; only once they have
// arrived does the device's progress give way to them (reset, then the
// account's scores). A failed fetch leaves everything as it was. After a
// registration the child's stars and progression stay (the guest account is
// the one that was upgraded) and the scores are merged with the backend, which
// posts those it lacks. Both then load the menu behind the loading screen.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/furniture/ParentGateDelegate.h"
#include "game/grownups/AccountScreens.h"

namespace sw {
class Object;
class Text;
}  // namespace sw

namespace sprig {

class LoadingScreen;
class SwitchButton;

class SettingsController : public sw::Component,
                           public ParentGateDelegate,
                           public LoginDelegate,
                           public RegisterDelegate {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/Settings";
  static constexpr std::string_view MENU_SCENE_NAME = "_Scenes/NewMenu";

  const char* kind() const override { return "SettingsController"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<SwitchButton> soundSwitch, musicSwitch;
  sw::Ref<sw::Text> versionText, statusText;
  sw::Ref<sw::Object> loginButton, logoutButton, registerButton, statusSection;
  sw::Ref<LoadingScreen> loadingScreen;
  // The link waiting for the parental gate; empty means the registration.
  std::string url;
  // The logout is waiting for the parental gate.
  bool logoutPending = false;

  static SettingsController* sharedInstance() { return shared_.get(); }

  void CloseButtonCallback();
  void LoginButtonCallback();
  void LogoutButtonCallback();
  void RegisterButtonCallback();
  void SupportButtonCallback();
  void InfoAndTipsButtonCallback();
  void RateUsButtonCallback();
  void PrivacyPolicyButtonCallback();

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "settings"; }
  void OnLoginSuccess() override;
  void OnRegisterSuccess() override;
  void OnRegisterCancelled() override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowAccount();
  void AskGate(std::string link);
  static void LoadMenu();

  static inline sw::Ref<SettingsController> shared_;
};

}  // namespace sprig
