// Touches on the puzzle picture: finds, what keeps a touch from the objects,
// and the wrong-guess dot.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/Image.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using TouchTest = PuzzleTest;

// Counts the wrong-guess dots that are active in the scene. A dot that still exists but is
// inactive counts as gone.
size_t WrongDots() {
  size_t n = 0;
  for (sw::Object* o : sw::Object::FindAll("WrongDot")) n += o->activeInHierarchy() ? 1 : 0;
  return n;
}

TEST_F(TouchTest, TouchInsideABoxAnnouncesItsIndex) {
  OpenPlayable(FourObjects());
  std::vector<int> heard;
  sw::Object* listener = sw::Object::Create("Listener");
  // The lambda writes into the local vector by reference, so that vector has to outlive the taps
  // made while the listener is registered.
  HiddenObject::OnClicked.Add(listener, [&](int index) { heard.push_back(index); });
  TapObject(2);
  // The event and the found list number the same object differently: object 2 is announced as
  // child 3, while foundObjects stores 2. Code that listens to OnClicked must not use its index as
  // an object index.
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
    // With both anchors at one point the size delta is the size itself, so the blocker really
    // measures 400 by 400. The position is set last, after the changes to anchors and size that
    // could move the rectangle.
    o->transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o->transform().SetSizeDelta({400, 400});
    o->transform().SetPosition(Hidden(0)->transform().position());
    TapObject(0);
    EXPECT_TRUE(m.menuObjects->foundObjects.empty());
    if (made) {
      sw::Object::Destroy(o);
    } else {
      // An object that belongs to the scene gets its layout back, in the same order of anchors,
      // size and position. Otherwise it would still cover object 0 in the later rounds and in the
      // final tap.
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
  // The frame between the two touches makes finger 0 clearly the first one down. It stays down in
  // the corner, so the tap on object 1 comes from a second finger and must find nothing.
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
  // The midpoint of the two centres lies in both boxes once they overlap. One touch must then
  // report both objects, and the expected list also fixes the order, lower index first.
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
  // The circle needs 0.5 s to close in and the two sweeps take a second each, 2.5 s in all.
  // Waiting 2.6 s more passes the end, and the same tap that left a dot now finds the object.
  Seconds(2.6);  // the sweep is over and the objects are unlocked
  TapObject(3);
  EXPECT_EQ(m.menuObjects->foundObjects, (std::vector<int32_t>{3}));
}

TEST_F(TouchTest, WrongDotKeepsItsScreenSizeAtEveryZoomAndGoes) {
  struct Case {
    float zoom;
    // The dot's expected local scale at its largest, which is 1 / zoom. At zoom 2 a local scale of
    // 0.5 gives 2 * 0.5 = 1 on the screen, the same as without zoom.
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
    // The dot lives 0.4 s, growing for the first half and shrinking for the second, so 0.2 s is
    // its peak. The further 0.25 s brings the total to 0.45 s, just past its end.
    Seconds(0.2);
    EXPECT_NEAR(dot->transform().localScale().x, c.target, 0.02f);
    Seconds(0.25);
    EXPECT_EQ(WrongDots(), 0u) << "gone after growing and shrinking (0.4 s)";
    EXPECT_TRUE(Manager().menuObjects->foundObjects.empty());
    // Each round needs a fresh scene. Setting up again after the last round matters too, because
    // the framework calls TearDown once more when the test ends.
    TearDown();
    SetUp();
  }
}

TEST_F(TouchTest, TapOnAFoundObjectChangesNothing) {
  OpenPlayable(FourObjects());
  TapObject(0);
  Seconds(3);  // the found animation is over
  // The count after the real find is the baseline. The two further taps must leave it, the found
  // list and the number of dots unchanged.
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
    // The finger moves 15 pixels a frame and ends 150 to the right. It starts at the picture's
    // centre, where the dot test above gets a wrong guess from a still tap, so the movement is
    // what makes the difference.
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
  // Both routes by which a tap can meet the object must close together: the image's raycast target
  // and the 2D collider. The tap then falls through to the picture and counts as a wrong guess.
  hidden->SetTouchEnabled(false);
  EXPECT_FALSE(Must(Hidden(1)->GetComponent<sw::Image>()).raycastTarget);
  EXPECT_FALSE(hidden->boxCollider->enabled());
  TapObject(1);
  EXPECT_TRUE(Manager().menuObjects->foundObjects.empty());
  EXPECT_EQ(WrongDots(), 1u) << "the tap reaches the picture";
}

// What a tap does where a control, or the hint circle, lies over an object.
// Each case builds the smallest puzzle that shows it: one object placed where
// the control stands over the picture at that orientation and zoom (or two
// objects side by side under the hint circle), then taps with a real finger.
enum class Over { Nothing, PauseButton, HintButton, CircleDuringSweep, CircleAtRest };
// What the hint should look like after the tap. None: no hint was used. Running: the tap itself
// used one. Kept: the circle still shows at its resting alpha. Gone: its alpha is 0 and no object
// is highlighted.
enum class Hint { None, Running, Kept, Gone };

// One row of the table. An object of -1 is valid only with one of the circle controls, because the
// tap point is then worked out from the two objects under the circle.
struct TouchCase {
  const char* what;
  int object;  // the object tapped: 0, or 1 (the neighbour under the circle); -1 for the circle beside both
  Over control;
  Orientation orientation;
  float zoom;
  bool found;  // the tapped object is found
  Hint hint;
};

class TouchTableTest : public PuzzleTest {
 protected:
  // Two fingers spread about the picture area's centre until the pivot holds `zoom`.
  void PinchTo(float zoom) {
    // A new puzzle is expected to open at zoom 1, so no gesture is needed. The caller checks the
    // resulting scale in both cases.
    if (zoom <= 1) return;
    const sw::Vec2 c = sw::RectUtility::ScreenBounds(sw::Object::Find("ContentFitter")->transform()).center();
    // The zoom is the ratio between the last and the first finger distance. For 2.5 the fingers go
    // from 160 to 400 pixels apart in ten steps of 24. They move evenly about the centre, so the
    // gesture zooms without panning.
    const float from = 160, to = from * zoom;
    sw::Input::QueueTouchDown(0, c - sw::Vec2{from / 2, 0});
    sw::Input::QueueTouchDown(1, c + sw::Vec2{from / 2, 0});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      const float d = from + (to - from) * static_cast<float>(i) / 10;
      sw::Input::QueueTouchMove(0, c - sw::Vec2{d / 2, 0});
      sw::Input::QueueTouchMove(1, c + sw::Vec2{d / 2, 0});
      Frames(1);
    }
    sw::Input::QueueTouchUp(1);
    sw::Input::QueueTouchUp(0);
    // Some frames pass after the release so that the picture is at rest before positions are
    // measured on it.
    Frames(12);
  }
  // The picture pixel (x right, y down from the top-left corner) under a screen point.
  static sw::Vec2 PicturePixelAt(sw::Vec2 screen) {
    const sw::Transform& t = Manager().mainImage->transform();
    auto local = sw::RectUtility::ScreenPointToLocalPointInRectangle(t, screen, sw::Camera::main());
    // ASSERT macros work only in functions that return void, so a helper that returns a value
    // reports the problem by throwing.
    if (!local) throw std::runtime_error("the point is not on the picture's plane");
    const sw::Rect r = t.rect();
    // The local point is measured from the pivot with y going up, so the left edge is taken off x,
    // and y is counted down from the top edge. For a rectangle of 1536 by 2048 starting at -768,
    // -1024, the local point 0, 0 becomes pixel 768, 1024.
    return {local->x - r.x, r.y + r.height - local->y};
  }
  static sw::Vec2 Centre(const char* name) {
    return sw::RectUtility::ScreenBounds(Must(sw::Object::Find(name)).transform()).center();
  }
  static TestPuzzle WithObjectsAt(Orientation o, std::vector<sw::Vec2> centres) {
    TestPuzzle p;
    p.orientation = o == Orientation::LANDSCAPE ? "landscape" : "portrait";
    // Pass at most two centres, since the third name belongs to the far object added last. Objects
    // keep the order of the centres, so centre 0 is object 0. A centre of 768, 1024 is written as
    // the corner 768 - 60 + 5 = 713, 1024 - 50 + 5 = 979.
    const char* names[] = {"kite", "owl", "drum"};
    for (size_t i = 0; i < centres.size(); ++i) {
      // The definition's corner includes the 5-pixel border the reader takes off.
      p.objects.push_back({names[i], centres[i].x - 60 + SprigwellsUtils::_fixed_border,
                           centres[i].y - 50 + SprigwellsUtils::_fixed_border, 120, 100});
    }
    // A third object far away keeps the puzzle going after a find.
    p.objects.push_back({names[2], 60, 60, 120, 100});
    return p;
  }
};

TEST_F(TouchTableTest, EveryControlOverThePictureTakesItsTapAlone) {
  using O = Orientation;
  const TouchCase cases[] = {
      {"a bare object", 0, Over::Nothing, O::PORTRAIT, 1, true, Hint::None},
      {"pause over an object, sideways", 0, Over::PauseButton, O::LANDSCAPE, 1, false, Hint::None},
      {"pause over a zoomed object clipped under the bar", 0, Over::PauseButton, O::PORTRAIT, 2.5f, false,
       Hint::None},
      {"hint over a zoomed object clipped under the bar", 0, Over::HintButton, O::PORTRAIT, 2.5f, false,
       Hint::Running},
      {"pause over a zoomed object, sideways", 0, Over::PauseButton, O::LANDSCAPE, 2.5f, false, Hint::None},
      {"hint over a zoomed object, sideways", 0, Over::HintButton, O::LANDSCAPE, 2.5f, false, Hint::Running},
      {"the hinted object during the sweep", 0, Over::CircleDuringSweep, O::PORTRAIT, 1, false, Hint::Kept},
      {"the hinted object after the sweep", 0, Over::CircleAtRest, O::PORTRAIT, 1, true, Hint::Gone},
      {"its neighbour under the circle", 1, Over::CircleAtRest, O::PORTRAIT, 1, true, Hint::Kept},
      {"the circle beside both", -1, Over::CircleAtRest, O::PORTRAIT, 1, false, Hint::Gone},
      {"the circle beside both, sideways", -1, Over::CircleAtRest, O::LANDSCAPE, 1, false, Hint::Gone},
      {"the neighbour under the circle, sideways", 1, Over::CircleAtRest, O::LANDSCAPE, 1, true, Hint::Kept},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool circle = c.control == Over::CircleDuringSweep || c.control == Over::CircleAtRest;
    // Where the object goes: under the control at this orientation and zoom
    // (measured on a first opening), or in the middle of the picture.
    std::vector<sw::Vec2> at{{768, 1024}};
    if (c.control == Over::PauseButton || c.control == Over::HintButton) {
      OpenPlayable(WithObjectsAt(c.orientation, {}));
      PinchTo(c.zoom);
      // The pixel under the button depends on orientation and zoom, so it is measured after the
      // pinch. The puzzle is then opened again with an object at that pixel and pinched the same
      // way, which brings the object under the button.
      at = {PicturePixelAt(Centre(c.control == Over::PauseButton ? "PauseButton" : "HintButton"))};
      TearDown();
      SetUp();
    }
    // The neighbour sits 130 pixels below, and the boxes are 100 high, so a gap of 30 keeps a tap
    // on one from touching the other.
    if (circle) at.push_back(at[0] + sw::Vec2{0, 130});  // its neighbour, well inside the circle
    OpenPlayable(WithObjectsAt(c.orientation, at));
    PinchTo(c.zoom);
    SprigwellsManager& m = Manager();
    // Confirms that the pinch reached the wanted zoom. Without this check a weak gesture would
    // leave the object beside the control and the row would test something else. The scale is read
    // from the picture's parent.
    ASSERT_NEAR(m.mainImage->object()->parent()->transform().localScale().x, c.zoom, 0.01f);

    sw::Vec2 tap = c.object >= 0 ? ScreenCentre(Hidden(c.object)) : sw::Vec2{};
    if (c.control == Over::PauseButton || c.control == Over::HintButton) {
      const sw::Rect control = sw::RectUtility::ScreenBounds(
          sw::Object::Find(c.control == Over::PauseButton ? "PauseButton" : "HintButton")->transform());
      const sw::Rect box = sw::RectUtility::ScreenBounds(Hidden(0)->transform());
      ASSERT_TRUE(control.Overlaps(box)) << "the object lies under the control";
      // The control's centre is tapped and not the object's, which may lie elsewhere. The next
      // check makes sure the point is in both, so a find could come only from the tap passing
      // through the control.
      tap = control.center();
      ASSERT_TRUE(box.Contains(tap));
    }
    if (circle) {
      Tap(Centre("HintButton"));  // a real press: the circle closes in on object 0, the selected one
      ASSERT_EQ(HintButton::hintsUsed, 1);
      // The sweeps run from 0.5 s to 2.5 s after the press. A wait of 1.5 s falls inside them,
      // while the objects are locked, and 3.2 s falls after them, when the circle rests and takes
      // taps.
      Seconds(c.control == Over::CircleDuringSweep ? 1.5 : 3.2);
      const sw::Rect ring = sw::RectUtility::ScreenBounds(m.hintCircle->transform());
      // The point mirrors the neighbour about object 0. With the neighbour 130 pixels below, the
      // tap lands 130 above, which is outside both boxes since they reach only 50 from their
      // centres.
      if (c.object < 0) {
        // Inside the circle's square, beside both objects.
        tap = ScreenCentre(Hidden(0)) - (ScreenCentre(Hidden(1)) - ScreenCentre(Hidden(0)));
      }
      ASSERT_TRUE(ring.Contains(tap)) << "the tap lands on the circle";
    }
    Tap(tap);

    // This is a reference to the live list and not a copy, so the check after the second tap
    // further down sees the new find.
    const auto& found = m.menuObjects->foundObjects;
    // The count must be exactly 1, so an object recorded twice by one tap would fail as well. A
    // row with object -1 has nothing to find and gives false.
    const bool tappedFound = c.object >= 0 && std::count(found.begin(), found.end(), c.object) == 1;
    EXPECT_EQ(tappedFound, c.found);
    if (!c.found) {
      EXPECT_TRUE(found.empty()) << "nothing else is found either";
    }
    EXPECT_EQ(m.IsPaused(), c.control == Over::PauseButton) << "the pause button pauses";
    // The alpha is read right after the tap, with no extra waiting. A circle that faded out slowly
    // would still show here and fail the Gone rows.
    const float alpha = m.hintCircle->image->alpha();
    switch (c.hint) {
      case Hint::None:
        EXPECT_EQ(HintButton::hintsUsed, 0);
        break;
      case Hint::Running:
        EXPECT_EQ(HintButton::hintsUsed, 1) << "the hint button takes the tap";
        break;
      case Hint::Kept:
        EXPECT_NEAR(alpha, AnimationsManager::HINT_PANEL_ALPHA, 1e-3f) << "the circle stays";
        break;
      case Hint::Gone:
        EXPECT_FLOAT_EQ(alpha, 0) << "the circle goes";
        EXPECT_FALSE(m.menuObjects->isObjectHighlighted);
        break;
    }
    if (c.control == Over::CircleDuringSweep) {
      EXPECT_EQ(WrongDots(), 1u) << "a tap on locked objects is a wrong guess";
      // Together with the 1.5 s before the tap this makes 3.5 s, past the end of the sweeps at 2.5
      // s. The circle must still rest there, and the lock count must be back at 0 before the
      // object can be found.
      Seconds(2);
      EXPECT_NEAR(m.hintCircle->image->alpha(), AnimationsManager::HINT_PANEL_ALPHA, 1e-3f)
          << "the hint outlives the tap";
      EXPECT_EQ(m.objectsLock, 0) << "and its sweep gives the lock back";
      TapObject(0);
      EXPECT_EQ(found.size(), 1u) << "the same tap finds it after the sweep";
    }
    // The rows must not share found objects, zoom or hints. HintButton::hintsUsed is static, and
    // the checks above expect it to start from 0 in each row.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace sprig::puzzletest
