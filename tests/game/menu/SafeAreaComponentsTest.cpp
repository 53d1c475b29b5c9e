// The three safe-area components on a very tall phone screen, and doing
// nothing on a screen whose width over height is 0.47 or more.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "game/furniture/ImageController.h"
#include "game/furniture/MoveImageOnIphoneX.h"
#include "game/furniture/ScreenContainer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  sw::Rect safeArea;
  bool tall;
};

class SafeAreaComponentsTest : public testing::GameTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const ScreenCase& c = GetParam();
    AppServices::Device().SetScreen(c.width, c.height, 458);
    AppServices::Device().SetSafeArea(c.safeArea);
    sw::Engine::Get().SetScreen(c.width, c.height, 458);
    // An overlay canvas without a scaler: one unit is one pixel.
    canvas_ = sw::Object::CreateRect("Canvas");
    canvas_->AddComponent<sw::Canvas>()->renderMode = sw::Canvas::RenderMode::ScreenSpaceOverlay;
  }
  sw::Object* canvas_ = nullptr;
};

TEST_P(SafeAreaComponentsTest, ScreenContainerAnchorsToTheSafeAreaOnce) {
  sw::Object* container = sw::Object::CreateRect("Container", canvas_);
  container->transform().StretchToParent();
  auto* screen = container->AddComponent<ScreenContainer>();
  int applied = 0;
  screen->onRectApplied.Add([&] { ++applied; });
  Frames(3);
  const ScreenCase& c = GetParam();
  if (c.tall) {
    EXPECT_EQ(container->transform().anchorMin(), sw::Vec2(0, 102.0f / 2436));
    EXPECT_EQ(container->transform().anchorMax(), sw::Vec2(1, 2304.0f / 2436));
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(screen->isSet);
  } else {
    EXPECT_EQ(container->transform().anchorMin(), sw::Vec2(0, 0));
    EXPECT_EQ(container->transform().anchorMax(), sw::Vec2(1, 1));
    EXPECT_EQ(applied, 0);
  }
}

TEST_P(SafeAreaComponentsTest, ImageControllerLowersThePictureByTheCutOffHeight) {
  sw::Object* picture = sw::Object::CreateRect("Picture", canvas_);
  picture->transform().SetAnchoredPosition({12, 300});
  picture->AddComponent<ImageController>();
  Frames(1);
  EXPECT_EQ(picture->transform().anchoredPosition(), GetParam().tall ? sw::Vec2(12, 66) : sw::Vec2(12, 300));
}

TEST_P(SafeAreaComponentsTest, MoveImageOnIphoneXGoesToTheTopOfTheSafeArea) {
  sw::Object* parent = sw::Object::CreateRect("Parent", canvas_);
  parent->transform().StretchToParent();
  sw::Object* picture = sw::Object::CreateRect("Picture", parent);
  picture->transform().SetAnchoredPosition({40, -500});
  picture->AddComponent<MoveImageOnIphoneX>();
  Frames(1);
  // The parent covers the screen with its pivot in the middle: the safe area's top
  // (102 + 2202 = 2304 pixels up) is 2304 - 2436 / 2 = 1086 above it.
  const sw::Vec3 at = picture->transform().localPosition();
  EXPECT_FLOAT_EQ(at.x, 40);
  EXPECT_FLOAT_EQ(at.y, GetParam().tall ? 1086.0f : -500.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaComponentsTest,
                         ::testing::Values(ScreenCase{"Tall", 1125, 2436, {0, 102, 1125, 2202}, true},
                                           ScreenCase{"Normal", 1080, 1920, {0, 0, 1080, 1920}, false},
                                           // 0.47 exactly is not tall, whatever the safe area says.
                                           ScreenCase{"Boundary", 1175, 2500, {0, 102, 1175, 2202}, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace sprig
