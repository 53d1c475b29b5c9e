// Screen questions: tablets by diagonal, very tall screens by aspect, and the
// safe area captured once.

#include "game/foundation/DeviceUtils.h"

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Gives the shared device made-up screens and checks how DeviceUtils judges them. Each row sets a
// size in pixels and a density, then states whether the screen counts as a tablet and whether it
// counts as very tall. A separate test covers the safe area, which is remembered after the first
// read.
struct ScreenCase {
  int width, height;
  float dpi;
  bool tablet, tall;
};

class DeviceUtilsTest : public testing::GameTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DeviceUtilsTest, ClassifiesTheScreen) {
  const ScreenCase& c = GetParam();
  AppServices::Device().SetScreen(c.width, c.height, c.dpi);
  EXPECT_EQ(DeviceUtils::IsTablet(), c.tablet) << c.width << "x" << c.height << " at " << c.dpi;
  EXPECT_EQ(DeviceUtils::IsIPhoneX(), c.tall) << c.width << "x" << c.height;
}

INSTANTIATE_TEST_SUITE_P(Screens, DeviceUtilsTest,
                         ::testing::Values(ScreenCase{1080, 1920, 400, false, false},  // 5.5 in, 0.5625
                                           ScreenCase{1536, 2048, 264, true, false},   // 9.7 in
                                           ScreenCase{1125, 2436, 458, false, true},   // 0.46
                                           ScreenCase{2436, 1125, 458, false, false},  // landscape
                                           ScreenCase{1175, 2500, 458, false, false},  // exactly 0.47
                                           ScreenCase{1440, 2960, 560, false, false},  // 5.9 in, 0.486
                                           ScreenCase{0, 0, 96, false, false}));       // not measured yet

class DeviceSafeAreaTest : public testing::GameTest {};

TEST_F(DeviceSafeAreaTest, SafeAreaIsCapturedOncePerRun) {
  sw::Device& device = AppServices::Device();
  device.SetScreen(1125, 2436, 458);
  device.SetSafeArea({0, 102, 1125, 2202});
  EXPECT_EQ(DeviceUtils::GetSafeArea(), sw::Rect(0, 102, 1125, 2202));
  device.SetSafeArea({132, 63, 2172, 1062});  // turned sideways: not seen
  EXPECT_EQ(DeviceUtils::GetSafeArea(), sw::Rect(0, 102, 1125, 2202));
  // The reset drops the remembered area, so the next read takes what the device reports now, the
  // sideways one.
  sw::Engine::Reset();
  EXPECT_EQ(DeviceUtils::GetSafeArea(), sw::Rect(132, 63, 2172, 1062));
}

}  // namespace
}  // namespace sprig
