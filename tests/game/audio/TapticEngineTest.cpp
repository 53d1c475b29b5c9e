// Each haptic operation hands its own token to the device; the desktop has no
// haptic engine, so the device only records the calls.

#include "game/audio/TapticEngine.h"

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

class TapticEngineTest : public testing::GameTest {};

TEST_F(TapticEngineTest, EachOperationSendsItsToken) {
  struct Case {
    void (*trigger)();
    std::string_view token;
  };
  const Case cases[] = {{&TapticEngine::TriggerWarning, "warning"},
                        {&TapticEngine::TriggerError, "error"},
                        {&TapticEngine::TriggerSuccess, "success"},
                        {&TapticEngine::TriggerLight, "light"},
                        {&TapticEngine::TriggerMedium, "medium"},
                        {&TapticEngine::TriggerHeavy, "heavy"},
                        {&TapticEngine::TriggerSelectionChange, "selectionChange"}};
  ASSERT_FALSE(AppServices::Device().HasHaptics());
  for (const Case& c : cases) c.trigger();
  const auto& calls = AppServices::Device().Haptics();
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(sw::HapticToken(calls[i].kind), cases[i].token);
}

TEST_F(TapticEngineTest, AnUnknownTokenIsIgnored) {
  TapticEngine::CallFunction("rumble");
  EXPECT_TRUE(AppServices::Device().Haptics().empty());
}

}  // namespace
}  // namespace sprig
