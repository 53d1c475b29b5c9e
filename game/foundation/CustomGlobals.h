#pragma once
// The one place where the game's switches live.
//
// Build switches are fixed when the game is built (cmake/BuildSwitches.cmake)
// and never change while it runs; they are plain static booleans so that a
// test can pin one for its own duration (ScopedBuildSwitch below) — game code
// only reads them.
//
// Debug switches live in the key-value store under keys beginning with
// "DEBUG_", so that a tester can change them on a device in the secret room.
// Every reader calls the accessor at the moment of use; nothing is cached.

#include <string_view>

#include "game/foundation/BuildSwitches.h"
#include "game/foundation/Cohort.h"

namespace sprig::CustomGlobals {

class Configuration {
 public:
  // --- build switches
  // Every world and every category counts as open without keys or finished puzzles.
  static inline bool ALWAYS_UNLOCK_WORLDS = BuildSwitches::ALWAYS_UNLOCK_WORLDS;
  // Default of "DEBUG_set_use_edge_apis" (the staging API base).
  static inline bool USE_OSTREL_EDGE = BuildSwitches::USE_OSTREL_EDGE;
  // The development analytics object is used instead of the production one.
  static inline bool DISABLE_ANALYTICS = BuildSwitches::DISABLE_ANALYTICS;
  // Crash capture of unhandled failures stays off.
  static inline bool DISABLE_CRASH_REPORTING = BuildSwitches::DISABLE_CRASH_REPORTING;
  // Default of "DEBUG_set_use_test_bundles".
  static inline bool IS_DEV_ENVIRONMENT = BuildSwitches::IS_DEV_ENVIRONMENT;
  // The puzzle and race screens' win buttons win at once.
  static inline bool ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME = BuildSwitches::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME;
  // A frames-per-second label stays on screen.
  static inline bool SHOW_FPS = BuildSwitches::SHOW_FPS;
  // The warning about production content is shown when needed.
  static inline bool SHOW_PROD_BUNDLES_WARNING_IF_NEEDED = BuildSwitches::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED;
  // Automated-test build: configuration defaults without downloading, every
  // connection check succeeds, the loading screen does not wait for the scene.
  static inline bool AT_ENABLED = BuildSwitches::AT_ENABLED;

  // --- debug switches (keys in game/foundation/PrefKeys.h)
  // Pads the list of completed daily challenges (default false). The setter
  // takes the secret room's negated toggle and stores its negation, so the
  // stored value equals the toggle.
  static bool DEBUG_GetSimulateManyDCs();
  static void DEBUG_SetSimulateManyDCs(bool locked);
  // The development analytics object is used (default false); setter as above.
  static bool DEBUG_GetForceDevAnalytics();
  static void DEBUG_SetForceDevAnalytics(bool locked);
  // All worlds and categories open (default false); setter as above.
  static bool DEBUG_GetWorldsLockStatus();
  static void DEBUG_SetWorldsLockStatus(bool locked);
  // The cohort a tester forces; UNSET (the default) when the stored text is no cohort name.
  static Cohort DEBUG_GetForceCohort();
  static void DEBUG_SetForceCohort(Cohort cohort);
  // Development content server and documents (default IS_DEV_ENVIRONMENT); stored unchanged.
  static bool DEBUG_GetUseTestBundles();
  static void DEBUG_SetUseTestBundles(bool value);
  // The staging API (default USE_OSTREL_EDGE); a property, stored unchanged.
  static bool DEBUG_UseEdgeApis();
  static void DEBUG_UseEdgeApis(bool value);
};

// Pins a build switch for one scope (tests only) and restores it afterwards.
class ScopedBuildSwitch {
 public:
  ScopedBuildSwitch(bool& build_switch, bool value) : switch_(build_switch), old_(build_switch) {
    build_switch = value;
  }
  ~ScopedBuildSwitch() { switch_ = old_; }
  ScopedBuildSwitch(const ScopedBuildSwitch&) = delete;
  ScopedBuildSwitch& operator=(const ScopedBuildSwitch&) = delete;

 private:
  bool& switch_;
  bool old_;
};

}  // namespace sprig::CustomGlobals
