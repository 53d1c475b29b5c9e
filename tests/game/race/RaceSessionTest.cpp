// The race session: the strip built from the bundle, the race clock to the
// frame (countdown, hint release, scroll, end), a pause in each phase, the
// back key and home at the edges of the race, and the results an end records.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/foundation/CustomGlobals.h"
#include "game/furniture/AlertDialog.h"
#include "game/progression/Progression.h"
#include "game/progression/StarSystemManager.h"
#include "game/race/Countdown.h"
#include "game/winscreen/WinScreenManager.h"
#include "tests/game/race/RaceTestSupport.h"

namespace sprig::racetest {
namespace {

using RaceSessionTest = RaceTest;

TEST_F(RaceSessionTest, BuildsTheStripFromTheBundle) {
  TestRace r = RaceOf(4);
  r.pictureNumbers = {1, 2, 4};  // the gap ends the pictures: two of them
  OpenRace(r);
  RacerManager& m = Race();
  ASSERT_TRUE(m.areImagesResized);
  sw::Object* content = m.mainImagesContent.get();
  ASSERT_EQ(content->childCount(), 2u);
  // Each picture is as high as the moving canvas, side by side.
  const float height = m.movingCanvas->transform().size().y;
  const float d = height / 1024;
  EXPECT_NEAR(content->child(0)->transform().size().x, 1536 * d, 0.01);
  EXPECT_NEAR(content->transform().size().x, 2 * 1536 * d, 0.5);
  EXPECT_EQ(content->child(1)->name(), "mainImages1");
  EXPECT_EQ(Must(sw::Object::Find("WrongGuessesContainer")).childCount(), 2u);

  // Objects are named by their image names, in definition order, transparent and scaled by d.
  ASSERT_EQ(m.GetAllHiddenObjects().size(), 4u);
  sw::Object* second = RaceObject(1);
  EXPECT_EQ(second->name(), "thing_1");
  EXPECT_EQ(second->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  EXPECT_NEAR(second->transform().localScale().x, d, 1e-5);
  // Its box starts where the definition says, measured on the strip from the first picture's
  // top-left corner (the 5-pixel border taken off): (350, 400) picture pixels.
  const auto corners = second->transform().GetWorldCorners();
  const sw::Transform& first = content->child(0)->transform();
  const auto pictureCorners = first.GetWorldCorners();                     // bottom-left, top-left, ...
  const float pixel = (pictureCorners[2].x - pictureCorners[1].x) / 1536;  // one picture pixel in the world
  EXPECT_NEAR((corners[1].x - pictureCorners[1].x) / pixel, 350, 0.05);
  EXPECT_NEAR((pictureCorners[1].y - corners[1].y) / pixel, 400, 0.05);
  EXPECT_NEAR((corners[2].x - corners[1].x) / pixel, 120, 0.05);

  // The maximum is stored as soon as the strip is built; the tray has a slot per object.
  EXPECT_EQ(StarSystemManager::GetRacerMaxScore(kRaceId), 4);
  EXPECT_EQ(ScoreMenu::GetObjectsNumber(), 4);
  EXPECT_EQ(Tray().objContainer->childCount(), 4u);
  EXPECT_EQ(Tray().objContainer->child(3)->name(), "Object3");
  // The bundle is released, keeping the assets taken.
  EXPECT_FALSE(bundle_->loaded());
}

TEST_F(RaceSessionTest, CountdownScrollAndEndToTheFrame) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  const float start = StripX();
  const float distance = Must(sw::Object::Find("UI")).transform().size().x +
                         m.mainImagesContent->transform().size().x + 2 * m.stripesWidth;
  EXPECT_NEAR(m.CountdownLeft(), 8.3, 1e-6);
  EXPECT_FALSE(m.hintButton->isEnabled);

  // 8.3 s of countdown: the strip has not moved in its last frame and moves in the next.
  Frames(FramesFor(8.3));
  EXPECT_FLOAT_EQ(StripX(), start);
  EXPECT_NEAR(m.CountdownLeft(), 0, 1e-6);
  EXPECT_NEAR(m.RemainingTime(), 60, 1e-6);
  Frames(1);
  EXPECT_NEAR(StripX(), start - distance / 3600, 1e-3);
  // The hint is released 1.5 s after the countdown.
  Frames(FramesFor(1.5) - 2);
  EXPECT_FALSE(m.isHintEnabled);
  Frames(1);
  EXPECT_TRUE(m.isHintEnabled);
  EXPECT_TRUE(m.hintButton->isEnabled);

  // Halfway, half the way; the race ends 60 s after the scroll began.
  Frames(FramesFor(30) - FramesFor(1.5));
  EXPECT_NEAR(StripX(), start - distance / 2, 0.01);
  EXPECT_NEAR(m.RemainingTime(), 30, 1e-6);
  Frames(FramesFor(30) - 1);
  EXPECT_FALSE(m.isEnded());
  EXPECT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  Frames(1);
  EXPECT_TRUE(m.isEnded());
  EXPECT_NEAR(StripX(), start - distance, 0.01);
  EXPECT_EQ(m.RemainingTime(), 0);
  Frames(1);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  // The end screen fills the screen once the strip has gone by.
  EXPECT_NEAR(m.endScreen->transform().GetWorldCorners()[0].x,
              Must(sw::Object::Find("UI")).transform().GetWorldCorners()[0].x, 0.01);
}

// A screen that changes shape mid-race (a turned device, a resized window)
// lays the strip out again: every box stays over the object drawn on its
// picture, the strip stays as far along as it was, and a tap on the drawn
// object finds it.
TEST_F(RaceSessionTest, AResizeMidRaceKeepsEveryBoxOnItsDrawnObject) {
  const TestRace r = RaceOf(3);
  OpenRace(r);
  const float start = StripX();
  sw::Object* target = RaceObject(1);
  int guard = 0;
  while (ScreenCentre(target).x > 600 && guard++ < 60 * 60) Frames(1);
  ASSERT_LT(guard, 3600);
  auto along = [&] { return (start - StripX()) / Race().ScrollDistance(); };
  const double share = along();
  // Where the object is drawn: its place on its picture (the definition's corner, less the
  // 5-pixel border, plus half its size) at the scale the picture is shown now.
  auto drawn = [&] {
    const sw::Rect shown =
        sw::RectUtility::ScreenBounds(Must(Race().mainImagesContent.get()).child(0)->transform());
    const float k = shown.height / static_cast<float>(r.pictureHeight);
    const TestObject& o = r.objects[1];
    return sw::Vec2{shown.x + (o.x - SprigwellsUtils::_fixed_border + o.w / 2.0f) * k,
                    shown.y + shown.height - (o.y - SprigwellsUtils::_fixed_border + o.h / 2.0f) * k};
  };
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{1080, 2400}, Shape{1536, 2048}, Shape{1080, 1920}, Shape{1080, 2400}}) {
    SCOPED_TRACE(::testing::Message() << shape.w << " x " << shape.h);
    sw::Engine::Get().SetScreen(shape.w, shape.h, 160);
    Frames(1);
    EXPECT_LT((ScreenCentre(target) - drawn()).Length(), 2.0f) << "the box lies over the drawn object";
    EXPECT_NEAR(along(), share, 0.01) << "the strip is as far along";
  }
  Tap(drawn());
  EXPECT_EQ(Tray().foundObjects, (std::vector<int32_t>{1})) << "a tap on the drawn object finds it";
}

TEST_F(RaceSessionTest, PauseDuringTheCountdownFreezesItAndHoldsTheHintBack) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  sw::Text* digit = &Must(Must(sw::Object::Find("CountdownText")).GetComponent<sw::Text>());
  Frames(FramesFor(3));
  const double left = m.CountdownLeft();
  const std::string shown = digit->text();
  const float alpha = digit->alpha();
  Layer().PauseButtonCallback();
  EXPECT_TRUE(m.IsPaused());
  Frames(FramesFor(5));
  EXPECT_DOUBLE_EQ(m.CountdownLeft(), left);
  EXPECT_EQ(digit->text(), shown);
  EXPECT_FLOAT_EQ(digit->alpha(), alpha);
  Layer().UnpauseButtonCallback();
  // Resuming does not release the hint before its time.
  EXPECT_FALSE(m.hintButton->isEnabled);
  EXPECT_FALSE(m.hintButton->object()->GetComponent<sw::Button>()->enabled());
  // Everything after is 5 s later: the strip moves 8.3 + 5 s after it was built.
  const float start = StripX();
  Frames(FramesFor(8.3 - 3));
  EXPECT_FLOAT_EQ(StripX(), start);
  Frames(1);
  EXPECT_LT(StripX(), start);
  Frames(FramesFor(1.5));
  EXPECT_TRUE(m.isHintEnabled);
  Frames(FramesFor(60) - FramesFor(1.5) - 2);
  EXPECT_FALSE(m.isEnded());
  Frames(1);
  EXPECT_TRUE(m.isEnded());
}

TEST_F(RaceSessionTest, PauseBeforeTheHintsReleaseHoldsItBack) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(8.3 + 0.5));  // the strip moves; the hint is 1 s away
  Layer().PauseButtonCallback();
  Frames(FramesFor(3));
  EXPECT_FALSE(m.isHintEnabled);
  Layer().UnpauseButtonCallback();
  EXPECT_FALSE(m.hintButton->isEnabled);
  Frames(FramesFor(1) - 1);
  EXPECT_FALSE(m.isHintEnabled);
  Frames(1);
  EXPECT_TRUE(m.isHintEnabled);
  EXPECT_TRUE(m.hintButton->isEnabled);
}

TEST_F(RaceSessionTest, PauseWhileRunningStopsTheStripAndTheTouches) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(20));
  Layer().PauseButtonCallback();
  const float x = StripX();
  const double remaining = m.RemainingTime();
  Frames(FramesFor(4));
  EXPECT_FLOAT_EQ(StripX(), x);
  EXPECT_DOUBLE_EQ(m.RemainingTime(), remaining);
  for (HiddenObject* h : m.GetAllHiddenObjects()) EXPECT_FALSE(h->IsTouchEnabled());
  EXPECT_FALSE(m.hintButton->isEnabled);
  Layer().UnpauseButtonCallback();
  for (HiddenObject* h : m.GetAllHiddenObjects()) EXPECT_TRUE(h->IsTouchEnabled());
  EXPECT_TRUE(m.hintButton->isEnabled);
  Frames(1);
  EXPECT_LT(StripX(), x);
}

TEST_F(RaceSessionTest, HintSweepsTheObjectsStillToFindAndFreezesUnderAPause) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(8.3 + 1.5));
  HiddenObject::OnClicked.Invoke(1);  // one found: the sweep leaves it out
  Layer().HintButtonCallback();
  ASSERT_TRUE(m.hintSequence.IsActive());
  Frames(FramesFor(0.5));
  EXPECT_EQ(RaceObject(0)->GetComponent<sw::Image>()->color(), sw::Color::White());
  EXPECT_EQ(RaceObject(2)->GetComponent<sw::Image>()->color(), sw::Color::White());
  EXPECT_EQ(RaceObject(1)->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  auto material = RaceObject(0)->GetComponent<sw::Image>()->material;
  ASSERT_TRUE(material);
  const float shine = material->GetFloat(sw::kShineLocation);
  EXPECT_GT(shine, -0.5f);
  // A second press during the sweep is refused; the cooldown waits for the sweep's end.
  const sw::Sequence first = m.hintSequence;
  Layer().HintButtonCallback();
  EXPECT_TRUE(m.hintSequence == first);
  EXPECT_FLOAT_EQ(m.hintButton->current_cooldown, HintButton::MAX_COOLDOWN);

  Layer().PauseButtonCallback();
  Frames(FramesFor(3));
  EXPECT_FLOAT_EQ(material->GetFloat(sw::kShineLocation), shine);
  EXPECT_TRUE(m.hintSequence.IsActive());
  Layer().UnpauseButtonCallback();
  Frames(FramesFor(1.6));
  EXPECT_FALSE(m.hintSequence.IsActive());
  EXPECT_EQ(RaceObject(0)->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  EXPECT_LT(m.hintButton->current_cooldown, HintButton::MAX_COOLDOWN);
}

TEST_F(RaceSessionTest, EveryObjectFoundEndsTheRaceAfterTheLastFlight) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(12));
  for (int i : {2, 0, 1}) HiddenObject::OnClicked.Invoke(i);
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 3);
  Frames(FramesFor(1.5) - 1);
  EXPECT_FALSE(m.isEnded());
  Frames(1);
  EXPECT_TRUE(m.isEnded());
  Frames(1);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  EXPECT_EQ(StarSystemManager::GetScore(kRaceId), 3);
  EXPECT_EQ(WinScreenNavigation::CurrentRaceCounts().found, 3);
  EXPECT_EQ(WinScreenNavigation::CurrentRaceCounts().toFind, 3);
  EXPECT_EQ(WinScreenManager::type, PuzzleType::Racer);
  EXPECT_EQ(Progression::Helper::CollectedKeys(), 1);
  // The scroll's own end later records nothing again.
  Frames(FramesFor(70));
  EXPECT_EQ(Progression::Helper::CollectedKeys(), 1);
}

TEST_F(RaceSessionTest, LastFindUnderThePauseEndsTheRaceOnResume) {
  OpenRace(RaceOf(2));
  RacerManager& m = Race();
  Frames(FramesFor(12));
  HiddenObject::OnClicked.Invoke(0);
  HiddenObject::OnClicked.Invoke(1);
  Layer().PauseButtonCallback();
  Frames(FramesFor(3));
  EXPECT_FALSE(m.isEnded());
  EXPECT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  Layer().UnpauseButtonCallback();
  Frames(1);
  EXPECT_TRUE(m.isEnded());
}

TEST_F(RaceSessionTest, TheEndRecordsOnceAndCountsNoFindAfterIt) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(12));
  HiddenObject::OnClicked.Invoke(0);
  Frames(FramesFor(8.3 + 60 - 12) - 1);
  ASSERT_FALSE(m.isEnded());
  // In the race's last frame the child presses pause and the back key: the race ends once.
  Frames(1);
  ASSERT_TRUE(m.isEnded());
  Layer().PauseButtonCallback();
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_FALSE(m.IsPaused());
  EXPECT_FALSE(m.isLeaving());
  m.EndGame();
  EXPECT_EQ(Progression::Helper::CollectedKeys(), 1);
  EXPECT_EQ(StarSystemManager::GetScore(kRaceId), 1);
  // A find after the end counts nothing, nor does a resume bring the touches back.
  HiddenObject::OnClicked.Invoke(2);
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 1);
  m.SetPause(false);
  for (HiddenObject* h : m.GetAllHiddenObjects()) EXPECT_FALSE(h->IsTouchEnabled());
}

TEST_F(RaceSessionTest, BackKeyPausesThenLeavesWithoutAResult) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(2));  // during the countdown
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_TRUE(m.IsPaused());
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_TRUE(m.isLeaving());
  EXPECT_FALSE(m.isEnded());
  Frames(2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(RacerManager::MENU_SCENE));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  EXPECT_EQ(StarSystemManager::GetScore(kRaceId), 0);
  EXPECT_EQ(Progression::Helper::CollectedKeys(), 0);
}

TEST_F(RaceSessionTest, HomeInTheLastFrameLeavesAndNeverEnds) {
  OpenRace(RaceOf(3));
  RacerManager& m = Race();
  Frames(FramesFor(8.3 + 60) - 1);
  Layer().HomeButtonCallback();
  Frames(1);  // the frame the scroll would have completed in
  EXPECT_TRUE(m.isLeaving());
  EXPECT_FALSE(m.isEnded());
  Frames(2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(RacerManager::MENU_SCENE));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  EXPECT_EQ(Progression::Helper::CollectedKeys(), 0);
}

TEST_F(RaceSessionTest, DebugWinButtonCountsEveryObjectWithoutFillingSlots) {
  CustomGlobals::ScopedBuildSwitch on(CustomGlobals::Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME,
                                      true);
  OpenRace(RaceOf(4));
  Frames(FramesFor(10));
  Layer().WinButtonCallback();
  EXPECT_TRUE(Race().isEnded());
  EXPECT_EQ(ScoreMenu::GetFoundObjects(), 4);
  EXPECT_TRUE(Tray().foundObjects.empty());
  EXPECT_EQ(StarSystemManager::GetScore(kRaceId), 4);
}

struct LoadFault {
  const char* name;
  TestRace race;
};

class RaceLoadFaultTest : public RaceTest, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(RaceLoadFaultTest, ShowsTheErrorAndReturnsToTheMenuReleasingTheBundle) {
  OpenRace(GetParam().race);
  EXPECT_TRUE(AlertDialog::IsOpen());
  EXPECT_TRUE(Race().isLeaving());
  EXPECT_FALSE(Race().areImagesResized);
  EXPECT_FALSE(bundle_->loaded());
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: "));
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(RacerManager::MENU_SCENE));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(kRaceScene));
  // The alert stays over the menu.
  EXPECT_TRUE(AlertDialog::IsOpen());
  EXPECT_EQ(StarSystemManager::GetRacerMaxScore(kRaceId), 0);
}

TestRace Without(void (*change)(TestRace&)) {
  TestRace r = RaceOf(3);
  change(r);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RaceLoadFaultTest,
    ::testing::Values(LoadFault{"NoDefinition", Without([](TestRace& r) { r.omitDefinition = true; })},
                      LoadFault{"Unreadable", Without([](TestRace& r) { r.definition = "not json {"; })},
                      LoadFault{"NoObject", Without([](TestRace& r) { r.objects.clear(); })},
                      LoadFault{"NoPicture", Without([](TestRace& r) {
                                  r.pictureNumbers = {2, 3};
                                })},
                      LoadFault{"NoObjectImages", Without([](TestRace& r) { r.omitObjectImages = true; })}),
    [](const ::testing::TestParamInfo<LoadFault>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sprig::racetest
