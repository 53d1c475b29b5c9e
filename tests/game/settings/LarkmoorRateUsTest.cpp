/*
 * Checks a stored count of won puzzles and the prompt that falls due once that count reaches a
 * threshold. Raising the count and asking for the prompt are separate calls, and a due prompt
 * reports the count through a static callback. The threshold is 5 with no instance present,
 * otherwise it comes from the first instance made.
 */
#include "game/progression/LarkmoorRateUs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Object.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using LarkmoorSDK::LarkmoorRateUs;

class LarkmoorRateUsTest : public testing::GameTest {
 protected:
  void TearDown() override {
    // The callback is static and, in the prompt test, captures a local vector by reference, so it
    // must not outlive the test.
    LarkmoorRateUs::onPromptDue = nullptr;
    GameTest::TearDown();
  }
};

TEST_F(LarkmoorRateUsTest, CountsWonPuzzlesInTheStore) {
  EXPECT_EQ(LarkmoorRateUs::EventCount(), 0);
  for (int i = 0; i < 5; ++i) LarkmoorRateUs::IncrementEventCount();
  EXPECT_EQ(CustomPlayerPrefs::GetInt("rate_us_event_count"), 5);
  RestartStore();
  LarkmoorRateUs::IncrementEventCount();
  EXPECT_EQ(LarkmoorRateUs::EventCount(), 6);
}

TEST_F(LarkmoorRateUsTest, PromptIsDueFromTheThresholdOnAndReadingChangesNothing) {
  std::vector<int> due;
  LarkmoorRateUs::onPromptDue = [&](int32_t count) { due.push_back(count); };
  for (int won = 1; won <= 6; ++won) {
    LarkmoorRateUs::IncrementEventCount();
    EXPECT_EQ(LarkmoorRateUs::TryToPromptRateUs(), won >= 5) << won;
    EXPECT_EQ(LarkmoorRateUs::EventCount(), won);
  }
  EXPECT_EQ(due, (std::vector<int>{5, 6}));
}

TEST_F(LarkmoorRateUsTest, TheFirstInstanceSetsTheThreshold) {
  auto* first = sw::Object::Create("RateUs")->AddComponent<LarkmoorRateUs>();
  first->eventThreshold = 2;
  auto* second = sw::Object::Create("RateUs2")->AddComponent<LarkmoorRateUs>();
  second->eventThreshold = 9;
  // The second instance's 9 is ignored: one win is below 2, the next reaches it.
  EXPECT_EQ(LarkmoorRateUs::Instance(), first);
  LarkmoorRateUs::IncrementEventCount();
  EXPECT_FALSE(LarkmoorRateUs::TryToPromptRateUs());
  LarkmoorRateUs::IncrementEventCount();
  EXPECT_TRUE(LarkmoorRateUs::TryToPromptRateUs());
}

}  // namespace
}  // namespace sprig
