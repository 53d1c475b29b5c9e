// Whether the build handed the switches over (before any header could supply the shipping defaults).
#if defined(SW_ALWAYS_UNLOCK_WORLDS) && defined(SW_USE_OSTREL_EDGE) && defined(SW_DISABLE_ANALYTICS) && \
    defined(SW_DISABLE_CRASH_REPORTING) && defined(SW_IS_DEV_ENVIRONMENT) &&                            \
    defined(SW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME) && defined(SW_SHOW_FPS) &&                          \
    defined(SW_SHOW_PROD_BUNDLES_WARNING_IF_NEEDED) && defined(SW_AT_ENABLED)
constexpr bool kSwitchesFromTheBuild = true;
#else
constexpr bool kSwitchesFromTheBuild = false;
#endif

#include "game/foundation/CustomGlobals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using CustomGlobals::Configuration;
using CustomGlobals::ScopedBuildSwitch;

// Checks the switches that the build sets, the debug switches kept in the key-value store, and the
// names of the cohorts. For a debug switch a stored value decides; without one the getter falls
// back to off, to UNSET or to a build switch. The tests therefore write through a setter or
// straight to the store, and compare both the stored text and what the getter returns. Build
// switches can be overridden at run time with ScopedBuildSwitch, which lets one binary try both
// values.
class CustomGlobalsTest : public testing::GameTest {};

TEST_F(CustomGlobalsTest, BuildSwitchesComeFromTheBuildWithTheShippingValues) {
  // cmake/BuildSwitches.cmake hands every switch to the game; without it the header's defaults
  // would be used silently.
  EXPECT_TRUE(kSwitchesFromTheBuild);
  // The game's tests check what a family gets, so they run on the values a shipped game has: a
  // test build with, say, the automated-test switch on (every connection check succeeds) or the
  // worlds always open would let them pass for the wrong reason.
  EXPECT_FALSE(Configuration::ALWAYS_UNLOCK_WORLDS);
  EXPECT_FALSE(Configuration::USE_OSTREL_EDGE);
  EXPECT_FALSE(Configuration::IS_DEV_ENVIRONMENT);
  EXPECT_FALSE(Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME);
  EXPECT_TRUE(Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED);
  EXPECT_FALSE(Configuration::AT_ENABLED);
}

struct LockSwitch {
  // The key in the store, held beside its setter and getter so that one loop can compare the
  // stored text with both.
  const char* key;
  std::function<void(bool)> set;
  std::function<bool()> get;
};

TEST_F(CustomGlobalsTest, LockStyleSettersStoreTheNegationOfTheirArgument) {
  const LockSwitch switches[] = {
      {"DEBUG_unlock_worlds", Configuration::DEBUG_SetWorldsLockStatus,
       Configuration::DEBUG_GetWorldsLockStatus},
      {"DEBUG_simulate_many_dcs", Configuration::DEBUG_SetSimulateManyDCs,
       Configuration::DEBUG_GetSimulateManyDCs},
      {"DEBUG_force_dev_analytics", Configuration::DEBUG_SetForceDevAnalytics,
       Configuration::DEBUG_GetForceDevAnalytics},
  };
  for (const LockSwitch& s : switches) {
    EXPECT_FALSE(s.get()) << s.key << " is off on a fresh install";
    // The argument says "locked", the stored value says "unlocked". So set(true) stores "false"
    // and set(false) stores "true", while the getter returns the stored value without turning it
    // back.
    s.set(true);
    EXPECT_EQ(sw::KeyValueStore::Shared().GetString(s.key), "false") << s.key;
    EXPECT_FALSE(s.get()) << s.key;
    s.set(false);
    EXPECT_EQ(sw::KeyValueStore::Shared().GetString(s.key), "true") << s.key;
    EXPECT_TRUE(s.get()) << s.key;
  }
}

TEST_F(CustomGlobalsTest, SwitchesReadTheStoreAtEveryCall) {
  // The secret room (or a test script) writes the store directly; no accessor caches.
  EXPECT_FALSE(Configuration::DEBUG_GetWorldsLockStatus());
  // A direct write skips the setter's negation: true stored here reads as true.
  CustomPlayerPrefs::SetBool("DEBUG_unlock_worlds", true);
  EXPECT_TRUE(Configuration::DEBUG_GetWorldsLockStatus());
  CustomPlayerPrefs::DeleteAll();
  EXPECT_FALSE(Configuration::DEBUG_GetWorldsLockStatus());
}

TEST_F(CustomGlobalsTest, TestBundlesAndEdgeApisDefaultToTheirBuildSwitches) {
  for (bool build : {false, true}) {
    ScopedBuildSwitch dev(Configuration::IS_DEV_ENVIRONMENT, build);
    // Given the opposite value to the other switch, so a getter that read the wrong one would fail
    // in both passes.
    ScopedBuildSwitch edge(Configuration::USE_OSTREL_EDGE, !build);
    // Stored values win over the build, so those left by the first pass must go before the
    // defaults can be seen in the second.
    CustomPlayerPrefs::DeleteAll();
    EXPECT_EQ(Configuration::DEBUG_GetUseTestBundles(), build);
    EXPECT_EQ(Configuration::DEBUG_UseEdgeApis(), !build);

    // Stored values are kept as given (no negation) and win over the build.
    Configuration::DEBUG_SetUseTestBundles(!build);
    // The same name with an argument stores the value; without one it reads it.
    Configuration::DEBUG_UseEdgeApis(build);
    EXPECT_EQ(sw::KeyValueStore::Shared().GetString("DEBUG_set_use_test_bundles"), build ? "false" : "true");
    EXPECT_EQ(Configuration::DEBUG_GetUseTestBundles(), !build);
    EXPECT_EQ(Configuration::DEBUG_UseEdgeApis(), build);
  }
}

TEST_F(CustomGlobalsTest, ForcedCohortReadsAsUnsetUnlessItIsACohortName) {
  EXPECT_EQ(Configuration::DEBUG_GetForceCohort(), Cohort::UNSET);
  struct Case {
    const char* stored;
    Cohort expected;
  };
  // Names must match exactly: lower case, a trailing space, a bare number and the unlisted "_6_2"
  // all read as UNSET.
  const Case cases[] = {{"", Cohort::UNSET},      {"_5_2", Cohort::_5_2},     {"_6_2", Cohort::UNSET},
                        {"_6_4", Cohort::_6_4},   {"offline", Cohort::UNSET}, {"OFFLINE", Cohort::OFFLINE},
                        {"_5_2 ", Cohort::UNSET}, {"14", Cohort::UNSET}};
  for (const Case& c : cases) {
    CustomPlayerPrefs::SetString("DEBUG_force_cohort", c.stored);
    EXPECT_EQ(Configuration::DEBUG_GetForceCohort(), c.expected) << '"' << c.stored << '"';
  }
  Configuration::DEBUG_SetForceCohort(Cohort::_7_1);
  // The name is stored, not the enum's number, which the getter would read as UNSET, as "14" shows
  // above.
  EXPECT_EQ(sw::KeyValueStore::Shared().GetString("DEBUG_force_cohort"), "_7_1");
  EXPECT_EQ(Configuration::DEBUG_GetForceCohort(), Cohort::_7_1);
}

TEST(CohortTest, NamesAndValuesRoundTrip) {
  // Starts below 0 so that a first cohort of value 0 passes. Strictly rising values also rule out
  // duplicates in the list.
  int previous = -1;
  for (Cohort c : AllCohorts()) {
    EXPECT_GT(static_cast<int>(c), previous);
    previous = static_cast<int>(c);
    EXPECT_EQ(ParseCohort(ToString(c)), c);
  }
  EXPECT_EQ(AllCohorts().size(), 29u);
  // Pins the numbers themselves, so a cohort inserted in the middle, which would shift the later
  // ones, fails here.
  EXPECT_EQ(static_cast<int>(Cohort::_6_4), 20);
  EXPECT_EQ(static_cast<int>(Cohort::_8_3), 28);
  // A number outside the enum still gets a name, the one for "no cohort".
  EXPECT_EQ(ToString(static_cast<Cohort>(99)), "UNSET");
}

}  // namespace
}  // namespace sprig
