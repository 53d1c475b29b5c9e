// The puzzle session: from a bundle to a playable puzzle, the faults that send
// the child back to the menu, the clock, the locks, the stars and what a
// victory records.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/device/Device.h"
#include "engine/render/Material.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PausePanel.h"
#include "game/board/PinchZoom.h"
#include "game/content/CategoriesManager.h"
#include "game/progression/LarkmoorRateUs.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using SessionTest = PuzzleTest;

// The generated definition starts with a "bgd" entry that becomes neither a hidden object nor a
// tray item, which is why four objects give a tray count of 4. On the picture they follow one
// child of its own, so the child count is 5 and object i has sibling index i + 1. Names keep the
// definition's spaces, although the bundled image of "red apple#1" is called "red_apple#1".
TEST_F(SessionTest, BuildsPictureObjectsAndTrayFromTheBundle) {
  OpenPuzzle(FourObjects());
  SprigwellsManager& m = Manager();
  sw::Object* picture = m.mainImage->object();
  EXPECT_EQ(picture->transform().size(), (sw::Vec2{1536, 2048}));
  // The picture's own first child, then the hidden objects in definition order.
  ASSERT_EQ(picture->childCount(), 5u);
  const char* names[] = {"kite", "red apple#1", "red apple#2", "owl"};
  MenuObjects& tray = *m.menuObjects;
  EXPECT_EQ(tray.GetHiddenObjectsCount(), 4);
  for (int i = 0; i < 4; ++i) {
    sw::Object* hidden = Hidden(i);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->name(), names[i]);
    EXPECT_EQ(hidden->siblingIndex(), i + 1);
    auto* image = hidden->GetComponent<sw::Image>();
    // The object's own image is transparent at the start. What shows after a find is a separate
    // white copy placed under it, so a visible colour here would give the hiding place away.
    EXPECT_EQ(image->color(), sw::Color::Clear());
    ASSERT_TRUE(image->material);
    EXPECT_EQ(image->material->name(), HiddenObject::MATERIAL);
    EXPECT_FLOAT_EQ(image->material->GetFloat("_ShineLocation"), -0.5f);
    // Tray item i belongs to hidden object i; its label is the name before "#".
    auto* item = tray.GetObject(i)->GetComponent<MenuObject>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image->object()->name(), names[i]);
  }
  EXPECT_EQ(tray.GetObject(1)->GetComponent<MenuObject>()->description->text(), "red apple");
  // The wrong-guess layer is drawn over the picture and its objects.
  sw::Object* layer = sw::Object::Find("WrongGuessLayer");
  EXPECT_EQ(layer->siblingIndex(), static_cast<int>(layer->parent()->childCount()) - 1);
}

TEST_F(SessionTest, HiddenObjectBoxCoversItsRectangleOfThePicture) {
  // "x" 205, "y" 305 with the 5-pixel border: the box spans (200, 300)-(320, 400)
  // in picture pixels measured from the top-left corner, y downwards.
  OpenPuzzle(FourObjects());
  sw::Object* picture = Manager().mainImage->object();
  const sw::Transform& pt = picture->transform();
  const sw::Rect pr = pt.rect();
  // Turns picture pixels, with y downwards, into a world point. The rectangle has y upwards, so y
  // is counted from its top edge: on the 2048-high picture, 400 down is 1648 above the rectangle's
  // lower edge.
  auto pictureToWorld = [&](float x, float yDown) {
    return pt.TransformPoint({pr.x + x, pr.y + pr.height - yDown, 0}).xy();
  };
  // The opening zoom is still running after the single frame that OpenPuzzle steps. Both sides of
  // the comparison pass through the current transforms, so the scale of the moment cancels out and
  // the test need not wait for the zoom to end.
  auto corners = Hidden(0)->transform().GetWorldCorners();
  auto near = [](sw::Vec2 a, sw::Vec2 b) { return (a - b).Length() < 1e-3f; };
  EXPECT_TRUE(near(corners[0].xy(), pictureToWorld(200, 400)));  // bottom-left
  EXPECT_TRUE(near(corners[2].xy(), pictureToWorld(320, 300)));  // top-right
}

// The opening lasts 1.25 s and is probed from both sides. OpenPuzzle has stepped one frame; 72
// more bring it to about 1.22 s, where the lock is still held, and another 6 bring it to about
// 1.32 s, where it is gone. Objects accept touches when the lock counter is back at 0.
TEST_F(SessionTest, OpeningZoomsOutWhileLockedAndTheClockRuns) {
  OpenPuzzle(FourObjects());
  SprigwellsManager& m = Manager();
  PinchZoom* zoom = m.mainImage->object()->GetComponent<PinchZoom>();
  EXPECT_FLOAT_EQ(zoom->GetZoomController()->transform().localScale().x, 2.5f);
  EXPECT_EQ(m.objectsLock, 1);
  EXPECT_FALSE(Hidden(0)->GetComponent<HiddenObject>()->IsTouchEnabled());
  Seconds(1.2);
  EXPECT_EQ(m.objectsLock, 1) << "still opening";
  Seconds(0.1);
  EXPECT_EQ(m.objectsLock, 0);
  EXPECT_TRUE(Hidden(0)->GetComponent<HiddenObject>()->IsTouchEnabled());
  EXPECT_FLOAT_EQ(zoom->GetZoomController()->transform().localScale().x, 1.0f);
  EXPECT_NEAR(m.elapsedTime, 1.3f + 1.0f / 60, 0.02f) << "the opening counts as time played";
}

// Checks a fit that keeps the picture's proportions, for pictures that match the area's shape and
// for square or very long ones. All cases run in one test, so the fixture is rebuilt by hand after
// each.
TEST_F(SessionTest, PicturesAreFittedIntoTheirArea) {
  struct Case {
    const char* orientation;
    int w, h;
    float rotation;
  };
  for (const Case& c : {Case{"portrait", 1536, 2048, 0}, Case{"landscape", 2048, 1536, -90},
                        Case{"portrait", 1000, 1000, 0}, Case{"landscape", 3000, 1000, -90}}) {
    SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    TestPuzzle p = FourObjects();
    p.orientation = c.orientation;
    p.pictureWidth = c.w;
    p.pictureHeight = c.h;
    OpenPlayable(p);
    SprigwellsManager& m = Manager();
    const sw::Vec2 area = m.fittedRect->transform().size();
    const sw::Transform& t = m.mainImage->transform();
    EXPECT_FLOAT_EQ(t.localRotation(), c.rotation);
    // On screen (after the turn) the picture fills the area along one side and fits along the other.
    const float s = t.localScale().x;
    // A quarter turn swaps the sides seen on screen. The 3000x1000 landscape picture is 1000 * s
    // wide and 3000 * s high once turned, so comparing its unturned width with the area would test
    // the wrong side.
    const float onScreenW = (c.rotation == 0 ? c.w : c.h) * s, onScreenH = (c.rotation == 0 ? c.h : c.w) * s;
    EXPECT_LE(onScreenW, area.x + 0.5f);
    EXPECT_LE(onScreenH, area.y + 0.5f);
    // The two limits above would also accept a picture that is far too small. One side has to meet
    // the area within half a unit, which pins the scale to the largest that fits.
    EXPECT_TRUE(std::fabs(onScreenW - area.x) < 0.5f || std::fabs(onScreenH - area.y) < 0.5f);
    // Ends this case's engine and services and starts new ones for the next case. The manager
    // reference dies here and must not be used afterwards. The last SetUp leaves a live fixture
    // for the TearDown that the test framework calls itself. The temporary folder belongs to the
    // fixture object and stays the same throughout.
    TearDown();
    SetUp();
  }
}

// FourObjects() as a landscape puzzle, its picture wider than tall.
TestPuzzle LandscapeFourObjects() {
  TestPuzzle p = FourObjects();
  p.orientation = "landscape";
  p.pictureWidth = 2048;
  p.pictureHeight = 1536;
  return p;
}

TEST_F(SessionTest, LandscapePuzzlesTurnWithoutAnimation) {
  OpenPuzzle(LandscapeFourObjects());
  SprigwellsManager& m = Manager();
  EXPECT_EQ(SprigwellsManager::GetOrientation(), Orientation::LANDSCAPE);
  EXPECT_FLOAT_EQ(m.mainImage->transform().localRotation(), -90);
  EXPECT_FLOAT_EQ(m.menuObjects->transform().localRotation(), 180);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.menuObjects->GetObject(i)->transform().localRotation(), 90);
  EXPECT_FLOAT_EQ(m.hintButton->transform().localRotation(), -90);
  sw::Transform& pause = m.pauseButton->transform();
  EXPECT_FLOAT_EQ(pause.localRotation(), -90);
  EXPECT_EQ(pause.anchorMin(), (sw::Vec2{1, 0.5f}));
  EXPECT_EQ(pause.anchorMax(), (sw::Vec2{1, 0.5f}));
  EXPECT_LT(pause.anchoredPosition().x, 0) << "inside the right edge";
  EXPECT_FLOAT_EQ(pause.anchoredPosition().y, 0);
  auto* grid = m.menuObjects->contentMenuObjects->GetComponent<sw::GridLayoutGroup>();
  // Turned items keep more room; the spacing along the strip may be spread so that
  // only whole items show (the strip now sits inside the frame, hence the smaller padding).
  EXPECT_FLOAT_EQ(grid->spacing.y, PuzzleLayout::TRAY_SPACING_TURNED);
  EXPECT_GE(grid->spacing.x, PuzzleLayout::TRAY_SPACING_TURNED);
  EXPECT_FLOAT_EQ(grid->padding.left, PuzzleLayout::TRAY_PADDING_TURNED);
  // The pause panel's card turns as it opens.
  m.layer->PauseButtonCallback();
  EXPECT_FLOAT_EQ(sw::Object::Find("PauseCard")->transform().localRotation(), -90);
}

// Where the screen cannot be kept portrait (the browser), a landscape puzzle is
// drawn upright for the window it has and the screen is asked to turn, and
// back as the puzzle goes; a portrait puzzle asks nothing.
TEST_F(SessionTest, WhereTheScreenTurnsLandscapePuzzlesAreDrawnUpright) {
  sw::Device& device = AppServices::Device();
  device.SetLandscapeUpright(true);
  OpenPuzzle(FourObjects());
  EXPECT_TRUE(device.LandscapeRequests().empty());
  OpenPuzzle(LandscapeFourObjects());
  SprigwellsManager& m = Manager();
  EXPECT_EQ(SprigwellsManager::GetOrientation(), Orientation::PORTRAIT);
  EXPECT_FLOAT_EQ(m.mainImage->transform().localRotation(), 0);
  EXPECT_FLOAT_EQ(m.menuObjects->transform().localRotation(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.menuObjects->GetObject(i)->transform().localRotation(), 0);
  EXPECT_EQ(device.LandscapeRequests(), std::vector<bool>{true});
  // The picture, wider than tall, fits the width of the portrait screen.
  const auto corners = m.mainImage->transform().GetWorldCorners();
  EXPECT_GT(corners[2].x - corners[0].x, corners[2].y - corners[0].y);
  m.layer->HomeButtonCallback();
  Frames(4);
  EXPECT_EQ(device.LandscapeRequests(), (std::vector<bool>{true, false}));
}

// Screens taller than the picture needs: the picture area is the picture's own
// height, the bars sit against it (the top bar's buttons grown), and the zoom
// rests on the picture in the middle of its area. The reference screen and the
// 3:4 tablet keep the reference layout.
TEST_F(SessionTest, TallScreensFrameThePictureWithTheBars) {
  struct Case {
    int w, h;
    const char* orientation;
    bool tall;
  };
  const Case cases[] = {{1080, 1920, "portrait", false},
                        {1536, 2048, "portrait", false},
                        {1080, 2400, "portrait", true},
                        {1440, 3200, "portrait", true},
                        {1080, 2400, "landscape", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.orientation);
    // SetUp has put in 1080 x 1920. The case's size has to replace it before the scene is loaded,
    // so that the layout is built for this screen.
    sw::Engine::Get().SetScreen(c.w, c.h, 160);
    TestPuzzle p = FourObjects();
    p.orientation = c.orientation;
    // With its sides swapped, the landscape picture covers the same shape as the portrait one
    // after its quarter turn. On a 1080-wide screen both are 1080 * 2048 / 1536 = 1440 high, so
    // one set of expectations serves both orientations.
    if (p.orientation == "landscape") std::swap(p.pictureWidth, p.pictureHeight);
    OpenPlayable(p);
    SprigwellsManager& m = Manager();
    sw::Object* area = Must(m.fittedRect.get()).parent();
    const sw::Rect a = sw::RectUtility::ScreenBounds(area->transform());
    const sw::Rect picture = sw::RectUtility::ScreenBounds(m.mainImage->transform());
    const sw::Rect bar = sw::RectUtility::ScreenBounds(Must(sw::Object::Find("TopBar")).transform());
    const sw::Rect tray = sw::RectUtility::ScreenBounds(Must(sw::Object::Find("TrayFrame")).transform());
    const sw::Rect pause = sw::RectUtility::ScreenBounds(m.pauseButton->transform());
    if (c.tall) {
      EXPECT_NEAR(a.height, picture.height, 1.5f) << "the area is the picture's height";
      EXPECT_NEAR(picture.width, static_cast<float>(c.w), 1.5f) << "the picture spans the screen";
      EXPECT_GT(m.pauseButton->transform().localScale().x, 1.0f) << "bigger buttons";
    } else {
      // On screens that are not tall, the area is whatever lies between the two bars: its lower
      // edge is raised by the tray's height and its upper edge lowered by the top bar's. These are
      // layout units, unlike the screen bounds measured above.
      EXPECT_EQ(area->transform().offsetMin(), (sw::Vec2{0, PuzzleLayout::TRAY_HEIGHT}));
      EXPECT_EQ(area->transform().offsetMax(), (sw::Vec2{0, -PuzzleLayout::TOP_BAR_HEIGHT}));
      EXPECT_FLOAT_EQ(m.pauseButton->transform().localScale().x, 1.0f);
    }
    EXPECT_NEAR(picture.center().y, a.center().y, 1.0f) << "the picture rests in the middle of its area";
    // The pan limits are measured on the picture as it now lies.
    auto corners = m.mainImage->transform().GetWorldCorners();
    // Takes the extent over all four corners. After a -90 turn the first corner is no longer the
    // lower left one, so subtracting two fixed corners could give swapped or negative sizes.
    sw::Vec2 lo = corners[0].xy(), hi = corners[0].xy();
    for (const sw::Vec3& corner : corners) {
      lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
      hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y)};
    }
    const PinchZoom& zoom = Must(m.mainImage->object()->GetComponent<PinchZoom>());
    EXPECT_NEAR(zoom.ScreenSize.x, hi.x - lo.x, 0.5f);
    EXPECT_NEAR(zoom.ScreenSize.y, hi.y - lo.y, 0.5f);
    // Screen points have y upwards: the bar above the area, the tray below it, all on the screen.
    EXPECT_GE(bar.y, a.y + a.height - 1.0f);
    EXPECT_LE(tray.y + tray.height, a.y + 1.0f);
    EXPECT_GE(tray.y, 0.0f);
    EXPECT_LE(bar.y + bar.height, static_cast<float>(c.h) + 0.5f);
    EXPECT_GE(pause.x, 0.0f);
    EXPECT_LE(pause.x + pause.width, static_cast<float>(c.w) + 0.5f);
    EXPECT_LE(pause.y + pause.height, static_cast<float>(c.h) + 0.5f);
    TearDown();
    SetUp();
  }
}

// --- faults that must not leave the child on a broken screen

struct FaultCase {
  const char* title;
  TestPuzzle puzzle;
  const char* logged;
};

class SessionFaultTest : public PuzzleTest, public ::testing::WithParamInterface<FaultCase> {};

// The bundle itself opens without error in these cases; the fault lies in what it contains.
// OpenPuzzle therefore succeeds, the fault is logged by the end of the scene's first frame, and
// three more frames give the scene change time to finish. SetUp clears the log history, so a line
// from an earlier case cannot satisfy the checks.
TEST_P(SessionFaultTest, LogsAndReturnsToTheMenu) {
  const FaultCase& c = GetParam();
  OpenPuzzle(c.puzzle);
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: ")) << "nothing logged";
  EXPECT_TRUE(sw::Log::HistoryContains(c.logged)) << "expected a line with: " << c.logged;
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(kMenuStandIn));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(kPuzzleScene));
  // The bundle is closed, so the same puzzle can be opened again.
  EXPECT_FALSE(PuzzleManager::GetBundle()->loaded());
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 0) << "nothing recorded";
}

// Starts from the sound four-object puzzle, so that a case spells out just its one fault. It runs
// while the parameters are being generated, before a fixture's SetUp, and so must not touch the
// engine or the game's services.
TestPuzzle With(std::function<void(TestPuzzle&)> change) {
  TestPuzzle p = FourObjects();
  change(p);
  return p;
}

// The values in the last two messages are sprite counts. Without object images there are 0 of them
// beside 1 picture; without the picture there are the 4 object images and 0 pictures.
INSTANTIATE_TEST_SUITE_P(
    Bundles, SessionFaultTest,
    ::testing::Values(
        FaultCase{"NoDefinition", With([](TestPuzzle& p) { p.omitDefinition = true; }), "sw.json"},
        FaultCase{"DefinitionNotJson", With([](TestPuzzle& p) { p.definition = "{not json"; }),
                  "sw.json of bundle 'puzzle_test' cannot be read"},
        FaultCase{"ObjectWithoutCoordinates",
                  With([](TestPuzzle& p) { p.definition = R"({"hidden_objects": [{"name": "kite"}]})"; }),
                  "has no \"x\""},
        FaultCase{"EmptyObjectList", With([](TestPuzzle& p) {
                    // Replaces just the definition text. The picture and the four object images
                    // are still bundled, so the empty list is the one thing wrong.
                    p.definition = R"({"orientation": "portrait", "hidden_objects": []})";
                  }),
                  "no hidden object that can be shown"},
        FaultCase{"NoObjectHasAnImage", With([](TestPuzzle& p) {
                    for (auto& o : p.objects) o.hasImage = false;
                    // Keeps one image in the object sheet. Without it the sheet would be left out
                    // of the bundle and the case would turn into NoObjectImages. The definition
                    // below does not name "stray", so "kite" is still without an image.
                    p.objects.push_back({"stray", 5, 5, 10, 10, true});
                    p.definition = R"({"hidden_objects": [{"name": "kite", "x": 5, "y": 5}]})";
                  }),
                  "Missing object sprite for object 'kite' (check sw0.json)"},
        FaultCase{"NoObjectImages", With([](TestPuzzle& p) { p.omitObjectImages = true; }),
                  "(objectsSprites.Length != 0 (value: 0)) && (mainImageSprite.Length != 0 (value: 1))"},
        FaultCase{"NoPicture", With([](TestPuzzle& p) { p.omitPicture = true; }),
                  "(objectsSprites.Length != 0 (value: 4)) && (mainImageSprite.Length != 0 (value: 0))"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.title); });

// A single missing image costs that object, not the puzzle. The definition still lists "red
// apple#1", but three objects remain and tray index 1 now belongs to "red apple#2". Victory has to
// count the objects that were built: were it to wait for the four defined ones, three finds would
// never win.
TEST_F(SessionTest, ObjectWithoutImageIsLeftOutAndTheRestWins) {
  TestPuzzle p = FourObjects();
  p.objects[1].hasImage = false;  // "red apple#1"
  OpenPlayable(p);
  EXPECT_TRUE(sw::Log::HistoryContains("Missing object sprite for object 'red_apple#1' (check sw0.json)"));
  SprigwellsManager& m = Manager();
  EXPECT_EQ(m.menuObjects->GetHiddenObjectsCount(), 3);
  EXPECT_EQ(m.mainImage->object()->childCount(), 4u);
  EXPECT_EQ(Hidden(1)->name(), "red apple#2") << "the others close up";
  for (int i = 0; i < 3; ++i) {
    TapObject(i);
    Frames(2);
  }
  EXPECT_TRUE(m.victoryStarted());
}

// --- the clock, pauses and locks

TEST_F(SessionTest, PausePanelStopsTheClockAndLocksTheObjects) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  const float before = m.elapsedTime;
  m.layer->PauseButtonCallback();
  EXPECT_TRUE(m.IsPaused());
  EXPECT_EQ(m.objectsLock, 1);
  EXPECT_FALSE(Must(m.hintButton).isEnabled);
  // Five seconds are 300 steps of the engine. The exact comparison after them shows that not even
  // one step reaches the puzzle's clock while it is paused.
  Seconds(5);
  EXPECT_FLOAT_EQ(m.elapsedTime, before);
  TapObject(0);
  EXPECT_TRUE(m.menuObjects->foundObjects.empty()) << "the pause panel keeps taps from the objects";
  m.layer->UnpauseButtonCallback();
  EXPECT_FALSE(m.IsPaused());
  EXPECT_EQ(m.objectsLock, 0);
  Seconds(1);
  // The two frames of the tap made during the pause are not counted either, so just the 60 frames
  // since the pause ended are added.
  EXPECT_NEAR(m.elapsedTime, before + 1, 0.01f);
}

// The lock is a counter, because a hint and a pause can overlap and each gives back its own share:
// 1 for the hint, 2 with the pause, 1 when the pause ends. With a plain flag, closing the panel
// would free the objects in the middle of the hint. No frame is stepped between these calls, so
// the hint's 2.5 s start after them.
TEST_F(SessionTest, PauseDuringAHintNestsTheLocks) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  m.layer->HintButtonCallback();
  EXPECT_EQ(m.objectsLock, 1);
  m.layer->PauseButtonCallback();
  EXPECT_EQ(m.objectsLock, 2);
  m.layer->UnpauseButtonCallback();
  EXPECT_EQ(m.objectsLock, 1);
  EXPECT_FALSE(Hidden(0)->GetComponent<HiddenObject>()->IsTouchEnabled()) << "the hint still holds its lock";
  // The circle closes in (0.2 s fade, 0.3 s zoom), then the band sweeps twice (2 s).
  Seconds(2.45);
  EXPECT_EQ(m.objectsLock, 1);
  Seconds(0.1);
  EXPECT_EQ(m.objectsLock, 0);
  EXPECT_TRUE(Hidden(0)->GetComponent<HiddenObject>()->IsTouchEnabled());
}

// The hint's lock can be given back in two ways, by the hint running to its end or by a tap on its
// circle. The test runs both orders and expects one unlock from each hint.
TEST_F(SessionTest, TappingTheRestingHintCircleUnlocksOnlyOnce) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  m.layer->HintButtonCallback();
  Seconds(2.6);  // the hint's own unlock has run; the circle rests on the object
  ASSERT_EQ(m.objectsLock, 0);
  m.hintCircle->FadeOutCallBack();
  EXPECT_EQ(m.objectsLock, 0) << "a second unlock would leave the counter below zero";
  m.layer->PauseButtonCallback();
  // Shows the harm of a second unlock: from -1 this pause would bring the counter to 0, and the
  // objects would take touches behind the pause panel.
  EXPECT_EQ(m.objectsLock, 1);
  EXPECT_FALSE(Hidden(0)->GetComponent<HiddenObject>()->IsTouchEnabled()) << "a pause locks the objects";

  // Tapped while the band still sweeps, the circle gives back the hint's lock itself.
  m.layer->UnpauseButtonCallback();
  Seconds(10.1);  // the cooldown
  m.layer->HintButtonCallback();
  // One second in, the circle has closed after 0.5 s and the band has 1.5 s left to sweep, so the
  // hint still holds its lock.
  Seconds(1.0);
  ASSERT_EQ(m.objectsLock, 1);
  m.hintCircle->FadeOutCallBack();
  EXPECT_EQ(m.objectsLock, 0);
  // Runs well past 2.5 s, the moment at which the hint would have unlocked had it not been
  // stopped.
  Seconds(3);
  EXPECT_EQ(m.objectsLock, 0) << "the stopped hint does not unlock again";
}

// --- victory

TEST(StarsTest, TimesGiveStarsWithStrictThresholds) {
  struct Case {
    float seconds;
    int stars;
  };
  for (Case c :
       {Case{0, 3}, Case{89.99f, 3}, Case{90.0f, 2}, Case{149.99f, 2}, Case{150.0f, 1}, Case{600, 1}}) {
    EXPECT_EQ(SprigwellsManager::StarsFor(c.seconds), c.stars) << c.seconds << " s";
  }
}

struct VictoryCase {
  const char* name;
  PuzzleType type;
  // The puzzle is also an entry of an ordinary category of the catalogue.
  bool inOrdinaryCategory;
  bool recordsScore;
};

class VictoryTest : public PuzzleTest, public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(VictoryTest, RecordsWhatTheKindOfPuzzleAsks) {
  const VictoryCase c = GetParam();
  std::string catalogue =
      R"({"categories": [{"name": "Featured", "type": "Featured", "uid": 1, "puzzles": [{"app_uid": "00042"}]})";
  if (c.inOrdinaryCategory) {
    catalogue +=
        R"(, {"name": "Sea", "type": "Normal", "uid": 2, "puzzles": [{"app_uid": "00041"}, {"app_uid": "00042"}]})";
  }
  ASSERT_TRUE(CategoriesManager::GetOrCreate().LoadCatalogueText(catalogue + "]}").ok());
  const int32_t unlockBefore = ProgressionUtils::PuzzlesToUnlock();
  const int32_t rateUsBefore = LarkmoorSDK::LarkmoorRateUs::EventCount();
  OpenPlayable(FourObjects(), c.type);
  SprigwellsManager& m = Manager();
  for (int i = 0; i < 3; ++i) {
    TapObject(i);
    Frames(2);
  }
  // The last touch lands one frame later: 89.99 s at the find.
  m.elapsedTime = 89.99f - 1.0f / 60;
  TapObject(3);
  ASSERT_TRUE(m.victoryStarted());
  EXPECT_EQ(StarSystemManager::GetScore("00042"), c.recordsScore ? 3 : 0);
  EXPECT_EQ(ProgressionUtils::PuzzlesToUnlock(), c.recordsScore ? unlockBefore - 1 : unlockBefore);
  EXPECT_EQ(LarkmoorSDK::LarkmoorRateUs::EventCount(), rateUsBefore + 1);
  EXPECT_FALSE(sw::KeyValueStore::Shared().HasUnsavedChanges()) << "the win's records are on disk at once";
  EXPECT_TRUE(WinScreenManager::isConfigured);
  EXPECT_EQ(WinScreenManager::type, c.type);
  EXPECT_EQ(WinScreenManager::totalNumberOfStarsInThisRun, 3);
  EXPECT_EQ(WinScreenManager::timeElapsedInSeconds, 89) << "whole seconds, fraction dropped";
  EXPECT_EQ(m.objectsLock, 2) << "paused by the victory and by its animation";
  if (c.type == PuzzleType::Daily) {
    EXPECT_TRUE(sw::Log::HistoryContains("daily challenge completed with 3 stars"));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VictoryTest,
                         ::testing::Values(VictoryCase{"Normal", PuzzleType::Normal, true, true},
                                           // the Featured page repeats the Sea puzzle: won as it
                                           VictoryCase{"FeaturedCataloguePuzzle", PuzzleType::Featured, true,
                                                       true},
                                           VictoryCase{"FeaturedOnly", PuzzleType::Featured, false, false},
                                           VictoryCase{"Daily", PuzzleType::Daily, false, false},
                                           VictoryCase{"Monthly", PuzzleType::Monthly, false, false}),
                         [](const ::testing::TestParamInfo<VictoryCase>& param) { return param.param.name; });

// The last find is already three frames old when the loop ends. Another 1.3 s makes 1.35 s, just
// short of the animation's 1.4 s, and 0.2 s more makes 1.55 s, just past it.
TEST_F(SessionTest, WinScreenOpensOnTopAfterTheWinAnimation) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  for (int i = 0; i < 4; ++i) {
    TapObject(i);
    Frames(2);
  }
  // Four pulses of 0.1 s and a 1 s wait, the picture being at rest.
  Seconds(1.3);
  EXPECT_FALSE(sw::SceneManager::IsLoaded(SprigwellsManager::WIN_SCREEN_SCENE));
  Seconds(0.2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(SprigwellsManager::WIN_SCREEN_SCENE));
  EXPECT_TRUE(sw::SceneManager::IsLoaded(kPuzzleScene)) << "the puzzle stays beneath";
  m.Victory();
  // Longer than the 1.4 s of a full win animation, so a second win screen would have had time to
  // open before the scenes are counted.
  Seconds(2);
  const std::vector<sw::Scene*> scenes = sw::SceneManager::LoadedScenes();
  EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(),
                          [](sw::Scene* s) { return s->name() == SprigwellsManager::WIN_SCREEN_SCENE; }),
            1)
      << "a second victory opens nothing";
}

// --- the back key

TEST_F(SessionTest, BackKeyPausesThenLeavesAndWaitsForTheWinScreen) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_TRUE(m.IsPaused());
  sw::Input::QueueKey(sw::Key::Back);
  Frames(4);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(kMenuStandIn));
}

// Presses the key in both stages after a win, first while the animation plays and then with the
// win screen on top. A pause in the first stage could hold up the animation that leads to the win
// screen.
TEST_F(SessionTest, BackKeyDoesNothingOnceWon) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  for (int i = 0; i < 4; ++i) {
    TapObject(i);
    Frames(2);
  }
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_FALSE(m.IsPaused()) << "the win animation runs on to the win screen";
  Seconds(2);
  ASSERT_TRUE(sw::SceneManager::IsLoaded(SprigwellsManager::WIN_SCREEN_SCENE));
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_FALSE(m.IsPaused());
}

TEST_F(SessionTest, HomeLeavesForTheMenuWithoutTheWinScreen) {
  OpenPlayable(FourObjects());
  Manager().layer->HomeButtonCallback();
  Frames(4);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(kMenuStandIn));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(SprigwellsManager::WIN_SCREEN_SCENE));
  // The test package contains no sound files, but requests are recorded even when the clip is
  // missing, so the count shows that leaving asks for the sound once.
  EXPECT_EQ(SoundCount("Back Button"), 1);
}

}  // namespace
}  // namespace sprig::puzzletest
