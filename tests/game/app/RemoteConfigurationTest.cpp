// The configuration document's pieces: unescaping, version comparison for the
// forced update, and the cohort rules (first cohort kept, forced cohort, names).

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/foundation/ABTestingManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/remote/LarkmoorForceUpdate.h"
#include "game/remote/RemoteConfigurationManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Checks three separate pieces: turning escapes into characters, comparing an installed version
// with a minimum, and choosing a player's cohort. The first two are tables over static functions
// and keep no state. The cohort tests share the manager singleton and the stored COHORT_KEY, so
// they run on the game fixture: remote data sets the cohort once, later data leaves it alone, and
// a forced cohort overrides both.
TEST(UnescapeTextTest, EscapesBecomeTheirCharacters) {
  struct Case {
    const char* in;
    std::string out;
  };
  const Case cases[] = {
      {R"({"a":"line\nbreak"})", "{\"a\":\"line\nbreak\"}"},
      {R"(\t\r\f\v\a\b\e)", "\t\r\f\v\a\b\x1b"},
      {R"(\u00e9 \u20AC \x41 \101 \0 \cA)", std::string("\xc3\xa9 \xe2\x82\xac A A ") + '\0' + " \x01"},
      {R"(\ud83d\ude00)", "\xf0\x9f\x98\x80"},
      {R"(\/ \. \{)", "/ . {"},
      {R"(\\n)", "\\n"},
      {"plain \xc3\xa9", "plain \xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeText(c.in), c.out) << c.in;
  // A malformed escape refuses the whole text instead of passing through: a lone final backslash,
  // too few or wrong hexadecimal digits, or a control escape without a letter.
  for (const char* bad : {"ends with \\", R"(\u12)", R"(\uZZZZ)", R"(\x4)", R"(\c1)"})
    EXPECT_FALSE(UnescapeText(bad)) << bad;
}

TEST(VersionTest, ComparisonForTheForcedUpdate) {
  using LarkmoorSDK::LarkmoorForceUpdate;
  struct Case {
    const char* installed;
    std::optional<std::string> minimum;
    bool supported;
  };
  // Parts compare as numbers from the left, so 2.10.0 passes 2.9.5 because 10 exceeds 9. When all
  // shared parts are equal, the shorter version is the lower one.
  const Case cases[] = {
      {"2.3.0", "2.3.0", true},
      {"2.3.0", "2.3.1", false},
      {"2.10.0", "2.9.5", true},
      {"2.3", "2.3.0", false},
      {"2.3.0.1", "2.3.0", true},
      {"1.9.9.9", "2", true},
      {"3.0", "10.0", false},
      {"0.1.0", "0.1.0.0", false},
      // A minimum that is no version, or none, stops nobody; nor does an installed version that does not
      // parse.
      {"2.3.0", "2.3.1a", true},
      {"2.3.0", "3", true},
      {"2.3.0", "1.2.3.4.5", true},
      {"2.3.0", "", true},
      {"2.3.0", "-1.0", true},
      {"2.3.0", std::nullopt, true},
      {"dev", "9.0", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LarkmoorForceUpdate::IsVersionSupported(c.installed, c.minimum), c.supported)
        << c.installed << " vs " << c.minimum.value_or("(none)");
  // The value must be a JSON string; an unquoted 2.3 gives no minimum, which by the table above
  // stops nobody.
  EXPECT_EQ(LarkmoorForceUpdate::GetMinimumVersion(R"({"version_android":"2.3"})"), "2.3");
  EXPECT_FALSE(LarkmoorForceUpdate::GetMinimumVersion(R"({"version_android":2.3})"));
  EXPECT_FALSE(LarkmoorForceUpdate::GetMinimumVersion("<html>"));
}

class CohortAssignmentTest : public testing::GameTest {
 protected:
  static ABTesting::ABTestingManager& Manager() { return ABTesting::ABTestingManager::GetInstance(); }
  static Cohort Current() { return ABTesting::ABTestingManager::CurrentCohort(); }
};

TEST_F(CohortAssignmentTest, TheFirstCohortStaysAcrossRuns) {
  EXPECT_EQ(Current(), Cohort::UNSET);
  Manager().InitWithRemoteData(R"({"abtest_cohort":"_5_2"})");
  // The cohort is stored as its enumerator's integer, so renumbering the members would change what
  // existing stores mean.
  EXPECT_EQ(CustomPlayerPrefs::GetInt("COHORT_KEY"), 14);
  RestartStore();
  Manager().InitWithRemoteData(R"({"abtest_cohort":"_7_0"})");
  EXPECT_EQ(Current(), Cohort::_5_2);
  EXPECT_EQ(Manager().GetCohortString(), "_5_2");
}

TEST_F(CohortAssignmentTest, OfflineFirstStartKeepsOfflineAndTextsUseTheControlCohort) {
  // OFFLINE counts as an assigned cohort, so the later document cannot replace it.
  ABTesting::ABTestingManager::CurrentCohort(Cohort::OFFLINE);
  Manager().InitWithRemoteData(R"({"abtest_cohort":"_5_2"})");
  EXPECT_EQ(Current(), Cohort::OFFLINE);
  EXPECT_EQ(Manager().GetCohortString(), ToString(Manager().controlCohort));
}

TEST_F(CohortAssignmentTest, NamesThatAreNoMemberGiveTheControlCohort) {
  for (const char* document :
       {R"({"abtest_cohort":"5_2"})", R"({"abtest_cohort":"_5_2x"})", R"({"abtest_cohort":"_5_3 "})",
        R"({"abtest_cohort":null})", R"({"abtest_cohort":14})", R"({})", "not json"}) {
    // Without this, the control cohort stored by the previous document would be kept and the next
    // name would not be parsed.
    CustomPlayerPrefs::DeleteKey("COHORT_KEY");
    sw::Log::ClearHistory();
    Manager().InitWithRemoteData(document);
    EXPECT_EQ(Current(), Manager().controlCohort) << document;
    EXPECT_TRUE(sw::Log::HistoryContains("Cohort parse failed")) << document;
  }
}

TEST_F(CohortAssignmentTest, AForcedCohortWinsAndIsWhatEveryWriteStores) {
  ABTesting::ABTestingManager::CurrentCohort(Cohort::_5_2);
  CustomGlobals::Configuration::DEBUG_SetForceCohort(Cohort::_3_0);
  EXPECT_EQ(Current(), Cohort::_3_0);
  // The setter stores the forced _3_0 in place of the requested _8_1, which also overwrites the
  // earlier _5_2.
  ABTesting::ABTestingManager::CurrentCohort(Cohort::_8_1);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("COHORT_KEY"), static_cast<int>(Cohort::_3_0));
  CustomPlayerPrefs::SetString("DEBUG_force_cohort", "_9_9");  // no member: reads as UNSET
  EXPECT_EQ(Current(), Cohort::_3_0);                          // what the last write stored
}

}  // namespace
}  // namespace sprig
