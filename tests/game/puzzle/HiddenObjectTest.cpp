// Touches on the puzzle picture: finds, what keeps a touch from the objects,
// and the wrong-guess dot.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/Image.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using TouchTest = PuzzleTest;

size_t WrongDots() {
  size_t n = 0;
  for (sw::Object* o : sw::Object::FindAll("WrongDot")) n += o->activeInHierarchy() ? 1 : 0;
  return n;
}

TEST_F(TouchTest, TouchInsideABoxAnnouncesItsIndex) {
  OpenPlayable(FourObjects());
  std::vector<int> heard;
  sw::Object* listener = sw::Object::Create("Listener");
  HiddenObject::OnClicked.Add(listener, [&](int index) { heard.push_back(index); });
  TapObject(2);
  EXPECT_EQ(heard, (std::vector<int>{3})) << "the index among the picture's children";
  EXPECT_EQ(Manager().menuObjects->foundObjects, (std::vector<int32_t>{2}));
  EXPECT_EQ(WrongDots(), 0u) << "a find is not a wrong guess";
}

TEST_F(TouchTest, OverlaysAndTheTrayTakeTheTouch) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  // An overlay laid over object 0: the tray, an active hint background, the pause backdrop.
  for (const char* blocker : {"MenuObjects", "HintBackground", "PauseBackground"}) {
    SCOPED_TRACE(blocker);
    sw::Object* o = sw::Object::Find(blocker);
    bool made = false;
    if (!o || !o->activeInHierarchy()) {
      o = sw::Object::CreateRect(blocker, sw::Object::Find("Canvas"));
      made = true;
    }
    const sw::Vec3 saved = o->transform().position();
    const sw::Vec2 savedSize = o->transform().sizeDelta(), savedMin = o->transform().anchorMin(),
                   savedMax = o->transform().anchorMax();
    o->transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o->transform().SetSizeDelta({400, 400});
    o->transform().SetPosition(Hidden(0)->transform().position());
    TapObject(0);
    EXPECT_TRUE(m.menuObjects->foundObjects.empty());
    if (made) {
      sw::Object::Destroy(o);
    } else {
      o->transform().SetAnchors(savedMin, savedMax);
      o->transform().SetSizeDelta(savedSize);
      o->transform().SetPosition(saved);
    }
    Frames(1);
  }
  TapObject(0);
  EXPECT_EQ(m.menuObjects->foundObjects.size(), 1u) << "without the overlay the same tap finds it";
}

TEST_F(TouchTest, OnlyTheFirstFingerCounts) {
  OpenPlayable(FourObjects());
  sw::Input::QueueTouchDown(0, {5, 5});
  Frames(1);
  sw::Input::QueueTouchDown(1, ScreenCentre(Hidden(1)));
  Frames(1);
  sw::Input::QueueTouchUp(1);
  sw::Input::QueueTouchUp(0);
  Frames(2);
  EXPECT_TRUE(Manager().menuObjects->foundObjects.empty());
}

TEST_F(TouchTest, OverlappingBoxesBothReportOneTouch) {
  TestPuzzle p = FourObjects();
  p.objects[1].x = p.objects[0].x + 40;  // "red apple#1" over "kite"
  p.objects[1].y = p.objects[0].y + 30;
  OpenPlayable(p);
  const sw::Vec2 a = ScreenCentre(Hidden(0)), b = ScreenCentre(Hidden(1));
  Tap((a + b) * 0.5f);
  EXPECT_EQ(Manager().menuObjects->foundObjects, (std::vector<int32_t>{0, 1}));
}

TEST_F(TouchTest, WhileAHintClosesInATapShowsADotAndFindsNothing) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  m.layer->HintButtonCallback();
  Frames(2);
  TapObject(3);
  EXPECT_TRUE(m.menuObjects->foundObjects.empty());
  EXPECT_EQ(WrongDots(), 1u);
  Seconds(2.6);  // the sweep is over and the objects are unlocked
  TapObject(3);
  EXPECT_EQ(m.menuObjects->foundObjects, (std::vector<int32_t>{3}));
}

TEST_F(TouchTest, WrongDotKeepsItsScreenSizeAtEveryZoomAndGoes) {
  struct Case {
    float zoom;
    float target;
  };
  for (Case c : {Case{1, 1}, Case{2, 0.5f}}) {
    SCOPED_TRACE(c.zoom);
    OpenPlayable(FourObjects());
    auto* zoom = Manager().mainImage->object()->GetComponent<PinchZoom>();
    zoom->ApplyScale({c.zoom, c.zoom, 1});
    // Between the objects: a wrong guess.
    zoom->ResetImage();  // the picture's centre back in the middle of its area
    Tap(sw::RectUtility::WorldToScreen(Manager().mainImage->transform().position(), sw::Camera::main()));
    ASSERT_EQ(WrongDots(), 1u);
    sw::Object* dot = sw::Object::Find("WrongDot");
    Seconds(0.2);
    EXPECT_NEAR(dot->transform().localScale().x, c.target, 0.02f);
    Seconds(0.25);
    EXPECT_EQ(WrongDots(), 0u) << "gone after growing and shrinking (0.4 s)";
    EXPECT_TRUE(Manager().menuObjects->foundObjects.empty());
    TearDown();
    SetUp();
  }
}

TEST_F(TouchTest, TapOnAFoundObjectChangesNothing) {
  OpenPlayable(FourObjects());
  TapObject(0);
  Seconds(3);  // the found animation is over
  const int taps = SoundCount("Tap Success");
  ASSERT_EQ(taps, 1);
  TapObject(0);
  TapObject(0);
  EXPECT_EQ(Manager().menuObjects->foundObjects.size(), 1u);
  EXPECT_EQ(SoundCount("Tap Success"), taps) << "no sound";
  EXPECT_EQ(WrongDots(), 0u) << "the visible copy takes the tap";
}

TEST_F(TouchTest, PanningThePictureIsNoGuess) {
  OpenPlayable(FourObjects());
  const sw::Vec2 from =
      sw::RectUtility::WorldToScreen(Manager().mainImage->transform().position(), sw::Camera::main());
  sw::Input::QueueTouchDown(0, from);
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    sw::Input::QueueTouchMove(0, from + sw::Vec2{15.0f * i, 0});
    Frames(1);
  }
  sw::Input::QueueTouchUp(0);
  Frames(2);
  EXPECT_EQ(WrongDots(), 0u);
}

TEST_F(TouchTest, DisabledObjectsLetTapsThrough) {
  OpenPlayable(FourObjects());
  auto* hidden = Hidden(1)->GetComponent<HiddenObject>();
  hidden->SetTouchEnabled(false);
  EXPECT_FALSE(Must(Hidden(1)->GetComponent<sw::Image>()).raycastTarget);
  EXPECT_FALSE(hidden->boxCollider->enabled());
  TapObject(1);
  EXPECT_TRUE(Manager().menuObjects->foundObjects.empty());
  EXPECT_EQ(WrongDots(), 1u) << "the tap reaches the picture";
}

}  // namespace
}  // namespace sprig::puzzletest
