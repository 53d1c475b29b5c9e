// Pinch zoom and pan of the puzzle picture: the limits while the fingers are
// down and the spring back into the resting range, panning limits in both
// orientations, and gestures that begin outside the picture's area.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/ui/Image.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

class PinchZoomTest : public PuzzleTest {
 protected:
  PinchZoom& Zoom() { return Must(Must(Manager().mainImage).object()->GetComponent<PinchZoom>()); }
  float Scale() { return Zoom().GetZoomController()->transform().localScale().x; }
  // The picture's offset from its resting place, in screen pixels.
  sw::Vec2 Offset() {
    const sw::Camera* camera = sw::Camera::main();
    return sw::RectUtility::WorldToScreen(Zoom().transform().position(), camera) -
           sw::RectUtility::WorldToScreen(Zoom().originalPos, camera);
  }
  // The visible picture's size on the screen at rest.
  sw::Vec2 RestingScreenSize() {
    auto corners = Manager().mainImage->transform().GetWorldCorners();
    const sw::Camera* camera = sw::Camera::main();
    sw::Vec2 a = sw::RectUtility::WorldToScreen(corners[0], camera),
             b = sw::RectUtility::WorldToScreen(corners[2], camera);
    return {std::fabs(b.x - a.x) / Scale(), std::fabs(b.y - a.y) / Scale()};
  }
  sw::Vec2 AreaCentre() { return ScreenCentre(Manager().fittedRect.get()); }

  // Two fingers about `centre`, from distance d0 to d1 along x, in `steps` frames; they stay down.
  void Pinch(sw::Vec2 centre, float d0, float d1, int steps) {
    sw::Input::QueueTouchDown(0, centre - sw::Vec2{d0 / 2, 0});
    sw::Input::QueueTouchDown(1, centre + sw::Vec2{d0 / 2, 0});
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float d = d0 + (d1 - d0) * static_cast<float>(i) / steps;
      sw::Input::QueueTouchMove(0, centre - sw::Vec2{d / 2, 0});
      sw::Input::QueueTouchMove(1, centre + sw::Vec2{d / 2, 0});
      Frames(1);
    }
  }
  void Lift() {
    sw::Input::QueueTouchUp(0);
    sw::Input::QueueTouchUp(1);
    Frames(1);
  }
  void Drag(sw::Vec2 from, sw::Vec2 by, int steps = 20) {
    sw::Input::QueueTouchDown(0, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      sw::Input::QueueTouchMove(0, from + by * (static_cast<float>(i) / steps));
      Frames(1);
    }
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  void RestAt(float scale) {
    Zoom().ApplyScale({scale, scale, 1});
    Zoom().ResetImage();
  }
};

TEST_F(PinchZoomTest, PinchStopsAtThreeAndSpringsBackToTwoAndAHalf) {
  OpenPlayable(FourObjects());
  Pinch(AreaCentre(), 200, 800, 10);
  EXPECT_FLOAT_EQ(Scale(), 3.0f) << "1.2 times the resting maximum while the fingers are down";
  Lift();
  // The frame after the lift sees no finger and starts the spring, which steps from the next frame on.
  Seconds(0.1);
  Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 2.5f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(Scale(), 2.5f);
}

TEST_F(PinchZoomTest, PinchingInBelowOneComesBackToRest) {
  OpenPlayable(FourObjects());
  RestAt(1.2f);
  Pinch(AreaCentre() + sw::Vec2{150, 100}, 600, 200, 10);
  EXPECT_FLOAT_EQ(Scale(), 0.9f);
  EXPECT_LT(Offset().Length(), 0.5f) << "at or below 1 the picture is put back at rest";
  Lift();
  Seconds(0.1);
  Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_LT(Offset().Length(), 0.5f);
}

TEST_F(PinchZoomTest, AtRestADragMovesNothing) {
  OpenPlayable(FourObjects());
  Drag(AreaCentre(), {300, -200});
  EXPECT_LT(Offset().Length(), 1e-3f);
}

TEST_F(PinchZoomTest, PanningStopsHalfThePictureAwayAtTwo) {
  struct Case {
    const char* orientation;
    int w, h;
  };
  for (Case c : {Case{"portrait", 1536, 2048}, Case{"landscape", 2048, 1536}}) {
    SCOPED_TRACE(c.orientation);
    TestPuzzle p = FourObjects();
    p.orientation = c.orientation;
    p.pictureWidth = c.w;
    p.pictureHeight = c.h;
    OpenPlayable(p);
    const sw::Vec2 size = RestingScreenSize();  // turned: width and height as seen on the screen
    RestAt(2);
    // A small drag moves the picture with the finger.
    Drag(AreaCentre(), {60, 0}, 6);
    EXPECT_NEAR(Offset().x, 60, 1.0f);
    // Far drags stop at half the visible picture's size in each direction.
    Drag(AreaCentre(), {400, 0});
    Drag(AreaCentre(), {400, 0});
    EXPECT_NEAR(Offset().x, size.x * 0.5f, 1.0f);
    Drag(AreaCentre() + sw::Vec2{300, 0}, {-600, 0});
    Drag(AreaCentre() + sw::Vec2{300, 0}, {-600, 0});
    Drag(AreaCentre() + sw::Vec2{300, 0}, {-600, 0});
    EXPECT_NEAR(Offset().x, -size.x * 0.5f, 1.0f);
    for (int i = 0; i < 4; ++i) Drag(AreaCentre() - sw::Vec2{0, 300}, {0, 600});
    EXPECT_NEAR(Offset().y, size.y * 0.5f, 1.0f);
    TearDown();
    SetUp();
  }
}

TEST_F(PinchZoomTest, AFingerOutsideThePictureAreaStopsTheGesture) {
  OpenPlayable(FourObjects());
  // One finger on the picture, one on the tray below it.
  const sw::Vec2 onPicture = AreaCentre();
  const sw::Vec2 onTray = ScreenCentre(Manager().menuObjects->object());
  sw::Input::QueueTouchDown(0, onPicture);
  sw::Input::QueueTouchDown(1, onTray);
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    sw::Input::QueueTouchMove(0, onPicture + sw::Vec2{0, 40.0f * i});
    Frames(1);
  }
  Lift();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(PinchZoomTest, PausedPuzzlesDoNotZoom) {
  OpenPlayable(FourObjects());
  Manager().SetPause(true);
  Pinch(AreaCentre(), 200, 600, 10);
  Lift();
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace sprig::puzzletest
