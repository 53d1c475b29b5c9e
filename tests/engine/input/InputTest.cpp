// Touch phases and deltas, the mouse following the first finger, the back key,
// the zoom without fingers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace sw {
namespace {

// Starts each test on a reset engine with Input installed after the reset. The Queue calls only
// line events up: a test sees them through Input once Frame() has stepped the engine, so the
// checks follow a Frame().
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60;
    Input::Install();
  }
  static void Frame() { Engine::Get().Step(); }
};

TEST_F(InputTest, PhasesAndDeltasAcrossFrames) {
  Input::QueueTouchDown(0, {10, 10});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  // With nothing queued the finger stays listed as Stationary: the button still counts as held,
  // but its down edge was true for the first frame only.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // Both moves fall into one frame, so the delta spans them: from (10, 10) to (20, 14) is (10, 4),
  // not the last step's (5, 4).
  Input::QueueTouchMove(0, {15, 10});
  Input::QueueTouchMove(0, {20, 14});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 4}));
  EXPECT_EQ(Input::mousePosition(), (Vec2{20, 14}));

  Input::QueueTouchUp(0);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The lifted finger is still listed in the frame that reports Ended and leaves the list one
  // frame later.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesIsSeenInBoth) {
  // The up is held back for a frame, or a quick tap would never show Began. The finger id is 3,
  // while GetTouch takes an index into the list, here 0.
  Input::QueueTouchDown(3, {1, 1});
  Input::QueueTouchUp(3);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TwoFingersKeepTheirIdsAndTheMouseHoldsWhileAnyIsDown) {
  Input::QueueTouchDown(0, {0, 0});
  Input::QueueTouchDown(1, {100, 0});
  Frame();
  EXPECT_EQ(Input::touchCount(), 2);
  Input::QueueTouchUp(0);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  // Finger 0 spent the last frame as Ended. Now it is gone and finger 1 moves up to index 0,
  // keeping its id.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, BackKeyLastsOneFrame) {
  Input::QueueKey(Key::Back);
  Frame();
  EXPECT_TRUE(Input::BackPressed());
  Frame();
  EXPECT_FALSE(Input::BackPressed());
  Input::QueueKey(Key::Escape);
  Input::QueueText("ñ");
  Frame();
  EXPECT_TRUE(Input::BackPressed());
  EXPECT_EQ(Input::inputString(), "ñ");
}

// Wheel steps of one frame add up (as factors), last one frame, and leave the
// fingers alone; a step that is no zoom is dropped.
TEST_F(InputTest, AZoomWithoutFingersLastsOneFrameAndItsStepsMultiply) {
  struct Case {
    const char* what;
    std::vector<float> steps;
    float factor;
  };
  for (const Case& c :
       {Case{"none", {}, 1.0f}, Case{"one step in", {1.1f}, 1.1f},
        Case{"three steps", {1.1f, 1.1f, 1.1f}, 1.331f}, Case{"in and out", {2.0f, 0.5f}, 1.0f},
        Case{"no zoom", {0.0f, -1.0f, std::nanf("")}, 1.0f}}) {
    for (size_t i = 0; i < c.steps.size(); ++i)
      Input::QueueZoom({10.0f * static_cast<float>(i + 1), 20}, c.steps[i]);
    Frame();
    EXPECT_NEAR(Input::zoomFactor(), c.factor, 1e-5) << c.what;
    EXPECT_EQ(Input::touchCount(), 0) << c.what;
    // The point is that of the last step, x = 30 for three steps. A factor of 1 leaves it
    // unchecked, also for 2.0 * 0.5.
    if (c.factor != 1) {
      EXPECT_EQ(Input::zoomPoint(), (Vec2{10.0f * static_cast<float>(c.steps.size()), 20})) << c.what;
    }
    Frame();
    EXPECT_EQ(Input::zoomFactor(), 1.0f) << c.what << ": next frame";
  }
}

}  // namespace
}  // namespace sw
