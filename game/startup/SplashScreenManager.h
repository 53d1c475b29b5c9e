#pragma once
// The start scene's controller ("_Scenes/SplashScreen"). While the logo shows
// it fetches the remote configuration, merges the player's server scores and,
// once both the logo time and the configuration are done, refreshes the stored
// session and opens the menu behind a loading screen:
//
//   logo routine      scores request (time-limited) -> logo visible -> 3.0 s -> logo scaled to 0 -> logoReady
//   configuration     RemoteConfigurationManager::Configure(this) -> OnRemoteConfigurationComplete ->
//   configurationReady whichever ends second runs FlowAfterSplashScreen, once:
//     "Cohort = NAME"; SHOULD_PROMPT_UPDATE_POPUP_TAG false on the first start, true after;
//     connection check (no popup); connected:
//       no session at all (no access token, not logged in): create a guest user;
//       an access token: refresh the session;
//       logged in: get the session: its "JWT" replaces the access token (when present and
//       not empty), its "gamesPlayedCount" goes to ProgressionUtils::UpdateProgress; a
//       refusal (HTTP 401 or 403) logs the player out; any other failure keeps the session;
//     then "_Scenes/NewMenu" through a new loading screen.
// Each request it waits for has ApiManager::START_UP_TIME_LIMIT seconds, so
// whatever the server does the start ends in the menu (or the forced-update
// scene) within about 15 s of game time.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/remote/RemoteConfigurationManager.h"

namespace sw {
class Object;
}

namespace sprig {

class LoadingScreen;

class SplashScreenManager : public sw::Component, public RemoteConfigurationDelegate {
 public:
  static constexpr float LARKMOOR_LOGO_DURATION = 3.0f;

  const char* kind() const override { return "SplashScreenManager"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<sw::Object> larkmoorLogo;
  sw::Ref<sw::Object> showFPSLabel;
  bool logoReady = false;
  bool configurationReady = false;
  sw::Ref<LoadingScreen> loadingScreen;

  void OnRemoteConfigurationComplete() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  sw::Routine WaitForLarkmoorLogo();
  void FlowAfterSplashScreen();
  sw::Routine Flow();
  sw::Routine RefreshAccountSession();

  bool flowStarted_ = false;
};

// The holder of the app-wide managers, on the start scene: the first one made
// survives every scene change with the managers under it (music, sound,
// settings, scores, word list, API, remote configuration, cohorts, forced
// update); a later one (the start scene opened again) is destroyed with its object.
class PersistentManagers : public sw::Component {
 public:
  const char* kind() const override { return "PersistentManagers"; }
  static inline sw::Ref<PersistentManagers> theInstance;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// The analytics switch: the development service object is active when the
// build switch DISABLE_ANALYTICS or the debug switch "DEBUG_force_dev_analytics"
// is on, the production one otherwise. Survives scene changes.
class Analytics : public sw::Component {
 public:
  const char* kind() const override { return "Analytics"; }
  sw::Ref<sw::Object> productionManager;
  sw::Ref<sw::Object> developmentManager;

 protected:
  void Start() override;
};

}  // namespace sprig
