// The win screen's buttons: which panel shows, when the next puzzle can be
// played, what the replay, next and home buttons hand on, the back key, and
// the landscape turn.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Text.h"
#include "game/board/PuzzleManager.h"
#include "game/furniture/LoadingScreen.h"
#include "game/puzzle/SprigwellsManager.h"
#include "game/winscreen/WinScreenLayer.h"
#include "game/winscreen/WinScreenServices.h"
#include "game/winscreen/WinScreenStar.h"
#include "tests/game/winscreen/WinScreenTestSupport.h"

namespace sprig {
namespace {

// A category number is a position in this list: 0 is Featured, 1 is Sky, 2 is Races. Puzzle 00001
// stands on two pages, last in Featured but first in Sky, so the puzzle after it depends on the
// category it was opened from. 00003 has no url, to cover a next puzzle without one.
constexpr const char* kCatalogue = R"([
  {"name": "Featured", "puzzles": [{"app_uid": "00004", "url": "puzzles/puzzle00004"}, {"app_uid": "00001", "url": "puzzles/puzzle00001"}]},
  {"name": "Sky", "puzzles": [{"app_uid": "00001", "url": "puzzles/puzzle00001"}, {"app_uid": "00002", "url": "puzzles/puzzle00002"},
                              {"app_uid": "00003"}]},
  {"name": "Races", "puzzles": [{"app_uid": "00030", "url": "puzzles/puzzle00030"}, {"app_uid": "00031", "url": "puzzles/puzzle00031"}]}
])";

// Opens win screens over a fixed catalogue and puts recorders in place of the navigation hooks.
// Requests to replay or play next land in opened_ in the order they were made, and going home
// raises homes_, so a test can check what a button hands on without loading a puzzle.
class WinScreenNavigationTest : public testing::WinScreenTest {
 protected:
  void SetUp() override {
    WinScreenTest::SetUp();
    CatalogueView::source = [] { return CatalogueView::FromCategoriesJson(kCatalogue); };
    PuzzleManager::orientation = Orientation::PORTRAIT;
    WinScreenNavigation::onReplay = [this](const OpenRequest& r) { opened_.push_back({"replay", r}); };
    WinScreenNavigation::onNext = [this](const OpenRequest& r) { opened_.push_back({"next", r}); };
    WinScreenNavigation::onHome = [this] { ++homes_; };
  }
  // The prepared puzzle and the orientation are static, so both go back to neutral values;
  // otherwise the next test would begin with this one's puzzle.
  void TearDown() override {
    PuzzleManager::PrepareSceneWithPuzzle(PuzzleType::Normal, PuzzleId(), 0, nullptr);
    PuzzleManager::orientation = Orientation::PORTRAIT;
    WinScreenTest::TearDown();
  }

  // A puzzle won and its win screen open, its buttons shown.
  WinScreenManager* Won(PuzzleType type, const char* id, int category,
                        Orientation o = Orientation::PORTRAIT) {
    // The puzzle and orientation are set before the win screen is configured and opened, as they
    // would be after a real game. PrepareSceneWithPuzzle() is given no orientation, so that is set
    // separately.
    PuzzleManager::PrepareSceneWithPuzzle(type, PuzzleId(id), category, nullptr);
    PuzzleManager::orientation = o;
    // A race is configured without stars or an orientation. The other types get 2 stars, 61
    // seconds and the orientation, so for a race the argument o reaches PuzzleManager alone.
    if (type == PuzzleType::Racer) {
      WinScreenManager::ConfigureForRacer(7);
    } else {
      WinScreenManager::ConfigureForSprigwells(type, 2, 61, o);
    }
    return Open();
  }
  // Taps with a queued touch at the button's centre on the screen rather than by calling its
  // handler, so size, state and input blocking all count. Down and up go into separate frames so
  // that each is processed. A missing object fails the test but leaves just this helper, not the
  // calling test.
  void TapObject(const std::string& name) {
    sw::Object* o = sw::Object::Find(name);
    ASSERT_NE(o, nullptr) << name;
    sw::Rect r = sw::RectUtility::ScreenBounds(o->transform());
    sw::Input::QueueTouchDown(0, r.center());
    Frames(1);
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  static bool Interactable(sw::Object* button) {
    return button->GetComponent<sw::Button>()->IsInteractable();
  }

  // Keeps a copy of the request along with the hook it came through, as the hook's reference need
  // not outlive the call.
  struct Opened {
    std::string how;
    OpenRequest request;
  };
  std::vector<Opened> opened_;
  int homes_ = 0;
};

// One win and the next puzzle expected after it. nextId and nextUrl are compared only when enabled
// is true; nullopt means the catalogue entry has no url, which is not the same as an empty one.
struct NextCase {
  const char* name;
  PuzzleType type;
  const char* id;
  int category;
  bool enabled;
  const char* nextId;
  std::optional<std::string> nextUrl;
};

class NextButtonTest : public WinScreenNavigationTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButtonTest, IsEnabledOnlyWhenTheCategoryHasAPuzzleAfterThisOne) {
  const NextCase& c = GetParam();
  WinScreenManager* screen = Won(c.type, c.id, c.category);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->isNextButtonEnabled, c.enabled);
  // The button is looked up in both outcomes: without a next puzzle it stays in the panel, greyed
  // and not interactable, instead of disappearing.
  sw::Object* next = screen->buttonsWithNext->FindChild("PlayNextButton");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(Interactable(next), c.enabled);
  const sw::Color tint = next->GetComponent<sw::Image>()->color();
  if (c.enabled) {
    EXPECT_EQ(screen->nextPuzzleId, c.nextId);
    EXPECT_EQ(screen->nextPuzzleUrl, c.nextUrl);
    EXPECT_EQ(screen->nextPuzzleCategory, c.category);
    EXPECT_FLOAT_EQ(tint.r, 1);
  } else {
    // Half brightness at full alpha: the button is darkened, not faded.
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.5f);
    EXPECT_FLOAT_EQ(tint.a, 1);
  }
}

// The cases follow the order within one category. 00001 in category 1 leads to 00002, while 00003
// ends that list. 00004 exists but not in category 1, and category 9 lies beyond the three in the
// catalogue; both must give a disabled button rather than a failure. The last argument turns each
// case's name into its test name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, NextButtonTest,
    ::testing::Values(
        NextCase{"FirstOfItsCategory", PuzzleType::Normal, "00001", 1, true, "00002", "puzzles/puzzle00002"},
        NextCase{"NextWithoutUrl", PuzzleType::Normal, "00002", 1, true, "00003", std::nullopt},
        NextCase{"LastOfItsCategory", PuzzleType::Normal, "00003", 1, false, "", std::nullopt},
        NextCase{"NotInItsCategory", PuzzleType::Normal, "00004", 1, false, "", std::nullopt},
        NextCase{"CategoryOutOfRange", PuzzleType::Normal, "00001", 9, false, "", std::nullopt},
        NextCase{"FeaturedFollowsItsOwnPage", PuzzleType::Featured, "00004", 0, true, "00001",
                 "puzzles/puzzle00001"},
        NextCase{"RaceHasANextRace", PuzzleType::Racer, "00030", 2, true, "00031", "puzzles/puzzle00031"}),
    [](const ::testing::TestParamInfo<NextCase>& p) { return std::string(p.param.name); });

TEST_F(WinScreenNavigationTest, DailyAndMonthlyPuzzlesShowThePanelWithoutNext) {
  for (PuzzleType type : {PuzzleType::Daily, PuzzleType::Monthly}) {
    // 00001 in category 1 does have a puzzle after it, as the normal case above shows, so it is
    // the puzzle type that takes the next button away.
    WinScreenManager* screen = Won(type, "00001", 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isNextButtonEnabled) << ToString(type);
    EXPECT_EQ(screen->buttonsPanel(), screen->buttonsNoNext.get());
    RunTo(*screen, 400);
    EXPECT_FLOAT_EQ(screen->buttonsNoNext->transform().localScale().x, 1);
    EXPECT_FALSE(screen->buttonsWithNext) << "the panel with next is gone";
    EXPECT_EQ(sw::Object::FindAll("PlayNextButton").size(), 0u);
    // Each pass needs a fresh screen, so the old one is unloaded and given a few frames to go.
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    Frames(3);
  }
}

TEST_F(WinScreenNavigationTest, ReplayAndNextHandTheirPuzzleToTheBundleLoader) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1, Orientation::LANDSCAPE);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  // Replay has to be tapped first: playing next moves WinScreenManager::id on to 00002, as checked
  // below, and a replay after that would no longer be of 00001.
  TapObject("WSReplayButton");
  TapObject("PlayNextButton");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].how, "replay");
  EXPECT_EQ(opened_[0].request.type, PuzzleType::Normal);
  EXPECT_EQ(opened_[0].request.id.ToString(), "00001");
  EXPECT_EQ(opened_[0].request.category, 1);
  // A replay carries no url, while the next puzzle carries the one from its catalogue entry. Both
  // keep the orientation of the puzzle just won.
  EXPECT_EQ(opened_[0].request.url, "");
  EXPECT_EQ(opened_[0].request.orientation, Orientation::LANDSCAPE);
  EXPECT_EQ(opened_[1].how, "next");
  EXPECT_EQ(opened_[1].request.id.ToString(), "00002");
  EXPECT_EQ(opened_[1].request.category, 1);
  EXPECT_EQ(opened_[1].request.url, "puzzles/puzzle00002");
  EXPECT_EQ(opened_[1].request.orientation, Orientation::LANDSCAPE);
  EXPECT_EQ(WinScreenManager::id.ToString(), "00002");
  EXPECT_EQ(WinScreenManager::category, 1);
  EXPECT_EQ(AppServices::Audio().History().back().name, "Back Button");
}

TEST_F(WinScreenNavigationTest, AGreyedNextButtonOpensNothing) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00003", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  TapObject("PlayNextButton");
  // The direct call goes past the disabled button, so PlayNext() itself must refuse when there is
  // no next puzzle.
  screen->PlayNext();
  EXPECT_TRUE(opened_.empty());
}

TEST_F(WinScreenNavigationTest, ButtonsTakeNoTapsBeforeTheyAppear) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 200);  // the button bar is still growing
  TapObject("WSReplayButton");
  EXPECT_TRUE(opened_.empty());
}

TEST_F(WinScreenNavigationTest, BackKeyWaitsForTheButtonsThenGoesHome) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 120);
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_EQ(homes_, 0) << "the opening animation ignores the back key";
  // The key pressed during the opening was dropped, not stored: one more press now brings homes_
  // to exactly 1.
  RunTo(*screen, 240);  // the home button has started to pop in
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_EQ(homes_, 1);
  EXPECT_GE(PlayedAt("Back Button"), 0);
}

// The next puzzle downloading behind the loading screen: the key waits rather than cut the load
// short (whose failure would then tell of a lost connection that never was).
TEST_F(WinScreenNavigationTest, BackKeyWaitsWhileAPuzzleLoads) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  // At this point the back key would go home, so the loading flag is all that holds it back. The
  // press made meanwhile is lost, and a new one is needed once the flag is cleared. The flag is
  // static and has to be false again when the test ends.
  LoadingScreen::isLoading = true;
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_EQ(homes_, 0);
  LoadingScreen::isLoading = false;
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_EQ(homes_, 1);
}

TEST_F(WinScreenNavigationTest, BackKeyFollowsThePanelWithoutNextToo) {
  // A daily puzzle shows buttonsNoNext, so the check that the buttons are ready must look at the
  // panel in use; waiting for the other one would block the key for good.
  WinScreenManager* screen = Won(PuzzleType::Daily, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  sw::Input::QueueKey(sw::Key::Back);
  Frames(1);
  EXPECT_EQ(homes_, 1);
}

TEST_F(WinScreenNavigationTest, HomeLoadsTheMenuWhenNothingElseIsInstalled) {
  WinScreenNavigation::onHome = nullptr;
  sw::SceneManager::RegisterScene(WinScreenManager::MENU_SCENE_NAME,
                                  [](sw::Scene&) { sw::Object::Create("Menu"); });
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  TapObject("WSHomeButton");
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(WinScreenManager::MENU_SCENE_NAME));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
}

TEST_F(WinScreenNavigationTest, WithoutABundleLoaderReplayIsALoggedErrorAndTheScreenStays) {
  // Replay has no fallback of its own: with no hook it logs an error and leaves the win screen
  // loaded, so the player still has its buttons.
  WinScreenNavigation::onReplay = nullptr;
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  TapObject("WSReplayButton");
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: no bundle loader installed"));
  EXPECT_TRUE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
}

TEST_F(WinScreenNavigationTest, SuperChallengeAndRaceButtonsOpenTheWeeksPuzzles) {
  // An empty scene is enough, since the test asks only whether the puzzle scene gets loaded.
  sw::SceneManager::RegisterScene(WinScreenManager::PUZZLE_SCENE_NAME, [](sw::Scene&) {});
  SprigwellsManager::currentWeekIndex = 5;
  int raceWorld = 0;
  WinScreenNavigation::onRace = [&](int32_t world) { raceWorld = world; };
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  auto* layer = sw::Object::Find("WinScreenLayer")->GetComponent<WinScreenLayer>();
  // The race hook receives a world, not a week: week 5 arrives as 2.
  layer->PlayRacerCallback();
  EXPECT_EQ(raceWorld, 2) << "week 5 is in world 2";
  // The super challenge keeps the current week and selects exercise index 6 in it. It sets the
  // shared SprigwellsManager state that the puzzle scene starts from, and the scene itself is
  // loaded over the following frames.
  layer->PlaySuperChallengeCallback();
  EXPECT_EQ(SprigwellsManager::currentExerciseIndex, 6);
  EXPECT_EQ(SprigwellsManager::currentWeekIndex, 5);
  EXPECT_TRUE(SprigwellsManager::isSuperChallenge);
  EXPECT_FALSE(SprigwellsManager::isMainPagePuzzle);
  EXPECT_GE(PlayedAt("Puzzle Click"), 0);
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(WinScreenManager::PUZZLE_SCENE_NAME));
  // Puts the static exercise selection back so that later tests do not start as a super challenge.
  SprigwellsManager::SetCurrentExercise(0, 0, false);
}

TEST_F(WinScreenNavigationTest, LandscapeTurnsTheCardAndTheEmitters) {
  WinScreenManager* screen = Won(PuzzleType::Daily, "00001", 1, Orientation::LANDSCAPE);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(WinScreenManager::landscapeMode);
  // A turn of -90 degrees is clockwise: what pointed up on the card now points right, and what
  // pointed down points left.
  EXPECT_FLOAT_EQ(screen->popup->transform().localRotation(), -90);
  EXPECT_FLOAT_EQ(screen->popup->transform().anchoredPosition().x, 120);
  EXPECT_FLOAT_EQ(screen->popup->transform().anchoredPosition().y, 0);
  // The panel without next takes the place and the turn of the one inside the card.
  EXPECT_NEAR(screen->buttonsNoNext->transform().rotation(), -90, 1e-3);
  // Confetti now comes from the right edge and falls towards the player's "down".
  EXPECT_NEAR(screen->confetti->transform().anchoredPosition().x, 1010, 1e-3);
  EXPECT_NEAR(screen->confetti->transform().anchoredPosition().y, 0, 1e-3);
  // Down is (0, -1) on the upright card; turned by -90 degrees it becomes (-1, 0). Gravity
  // therefore has a negative x and no y.
  EXPECT_LT(screen->confetti->gravity.x, 0);
  EXPECT_NEAR(screen->confetti->gravity.y, 0, 1e-3);
}

TEST_F(WinScreenNavigationTest, AfterALandscapeWinAPortraitPuzzleOrARaceIsShownUpright) {
  struct Case {
    const char* name;
    PuzzleType type;
    Orientation orientation;
  };
  // The race is given LANDSCAPE on purpose: its configuration takes no orientation, so it must
  // come out upright even then.
  for (const Case& c : {Case{"portrait puzzle", PuzzleType::Normal, Orientation::PORTRAIT},
                        Case{"portrait daily", PuzzleType::Daily, Orientation::PORTRAIT},
                        Case{"race", PuzzleType::Racer, Orientation::LANDSCAPE}}) {
    SCOPED_TRACE(c.name);
    // Each pass first wins a sideways puzzle, because landscapeMode is static and keeps its value
    // when the scene is unloaded. The assertion on -90 makes sure there is a turn to leave behind
    // before the second screen is checked.
    WinScreenManager* sideways = Won(PuzzleType::Normal, "00001", 1, Orientation::LANDSCAPE);
    ASSERT_NE(sideways, nullptr);
    ASSERT_FLOAT_EQ(sideways->popup->transform().localRotation(), -90);
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    Frames(2);
    ASSERT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));

    WinScreenManager* next = Won(c.type, "00002", 1, c.orientation);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(WinScreenManager::landscapeMode);
    EXPECT_FLOAT_EQ(next->popup->transform().localRotation(), 0);
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    Frames(2);
  }
}

TEST_F(WinScreenNavigationTest, RateUsIsAskedWhenTheButtonBarShows) {
  std::vector<int> asked;
  LarkmoorSDK::LarkmoorRateUs::onPromptDue = [&](int32_t count) { asked.push_back(count); };
  // Five events make the prompt due before the screen opens. Nothing may be asked at 160, while
  // the screen is still animating, and by 300 the hook must have been called exactly once, with
  // the count 5.
  for (int i = 0; i < 5; ++i) LarkmoorSDK::LarkmoorRateUs::IncrementEventCount();
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 160);
  EXPECT_TRUE(asked.empty());
  RunTo(*screen, 300);
  EXPECT_EQ(asked, std::vector<int>{5});
}

// The little stars beside the time start lit, go out as the time counts past each threshold and
// end on what the child earned, with the sentence that goes with it.
TEST_F(WinScreenNavigationTest, TheLegendEndsOnTheStarsEarned) {
  // The times fall on different sides of the thresholds: 61 s is within the three-star time of 90,
  // 120 s is past it and puts out the third star, and 200 s puts out the second as well. The last
  // star stays lit however long the puzzle took.
  struct Case {
    int stars, seconds, lit;
    const char* sentence;
  } cases[] = {
      {3, 61, 3, "winScreenStarsAll"},
      {2, 120, 2, "winScreenStarsExplainer"},
      {1, 200, 1, "winScreenStarsExplainer"},
  };
  for (const Case& c : cases) {
    // Does the steps of Won() by hand, because that helper always uses 2 stars and 61 seconds.
    PuzzleManager::PrepareSceneWithPuzzle(PuzzleType::Normal, PuzzleId("00001"), 1, nullptr);
    WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, c.stars, c.seconds, Orientation::PORTRAIT);
    WinScreenManager* screen = Open();
    ASSERT_NE(screen, nullptr);
    StarsExplainerPanel* legend = screen->TimeStars.get();
    ASSERT_NE(legend, nullptr);
    Frames(2);
    EXPECT_EQ(legend->litStars(), 3) << "all three shown as the time starts counting";
    RunTo(*screen, 300);
    EXPECT_EQ(legend->litStars(), c.lit) << c.seconds << " s";
    EXPECT_EQ(legend->sentence->text(), WinScreenServices::Text(c.sentence)) << c.seconds << " s";
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    Frames(2);
  }
}

// Every button of a won puzzle's result stands wholly on the screen, whatever its shape: on a
// tablet held sideways the race button under the row used to pass the screen's foot by half.
TEST_F(WinScreenNavigationTest, TheButtonsStayOnScreenAtEveryShape) {
  // Sizes are in pixels. The first three are upright and leave the card at full size; the fourth
  // is wider than it is high, and there the card has to shrink for the buttons to fit.
  struct Case {
    int w, h;
    bool shrinks;
  } cases[] = {{1080, 1920, false}, {1080, 2400, false}, {1536, 2048, false}, {2048, 1536, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    // The size is set before the screen opens, so the layout is built for this shape from the
    // start.
    sw::Engine::Get().SetScreen(c.w, c.h, 160);
    WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
    ASSERT_NE(screen, nullptr);
    RunTo(*screen, 400);
    for (const char* name : {"WSHomeButton", "WSReplayButton", "PlayNextButton", "WSRaceButton"}) {
      sw::Object* o = sw::Object::Find(name);
      ASSERT_NE(o, nullptr) << name;
      // The bounds are measured after all scaling and turning, in the same pixels as w and h, so
      // they compare directly with the screen's edges.
      const sw::Rect r = sw::RectUtility::ScreenBounds(o->transform());
      // A button that is still scaled to nothing would pass all four edge checks, so it must have
      // a width first.
      EXPECT_GT(r.width, 0) << name;
      EXPECT_GE(r.x, 0) << name;
      EXPECT_GE(r.y, 0) << name;
      EXPECT_LE(r.x + r.width, static_cast<float>(c.w)) << name;
      EXPECT_LE(r.y + r.height, static_cast<float>(c.h)) << name;
    }
    sw::Object* card = screen->popup.get();
    ASSERT_NE(card, nullptr);
    // Tests the scale in both directions: below 1 on the wide screen, then back to 1 after the
    // turn, with two frames for the layout to follow. The check after this block serves the
    // upright shapes too.
    if (c.shrinks) {
      EXPECT_LT(card->transform().localScale().x, 1);
      // Turned upright, the card is at full size again.
      sw::Engine::Get().SetScreen(1080, 1920, 160);
      Frames(2);
    }
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);
    sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
    Frames(2);
  }
}

TEST_F(WinScreenNavigationTest, TheLegendFollowsACount) {
  WinScreenManager* screen = Won(PuzzleType::Normal, "00001", 1);
  ASSERT_NE(screen, nullptr);
  StarsExplainerPanel* legend = screen->TimeStars.get();
  ASSERT_NE(legend, nullptr);
  // Sets the legend to three stars, then feeds it counts directly, without the screen's animation,
  // so that the exact limits can be tested.
  legend->ShowEarned(3);
  legend->OnCountUpdate(90);
  EXPECT_EQ(legend->stars[2]->sprite(), legend->starOn) << "90 is not above the three-star time";
  legend->OnCountUpdate(91);
  EXPECT_EQ(legend->stars[2]->sprite(), legend->starOff);
  EXPECT_EQ(legend->stars[1]->sprite(), legend->starOn);
  // The step from 91 to 151 takes the second star as well. Stars go out from the last to the
  // first, and stars[0] stays on.
  legend->OnCountUpdate(151);
  EXPECT_EQ(legend->stars[1]->sprite(), legend->starOff);
  EXPECT_EQ(legend->stars[0]->sprite(), legend->starOn);

  // An uneven colour, so that an alpha update which reset the colour to white or grey would show
  // in the green channel.
  legend->stars[0]->SetColor(sw::Color{1, 0.5f, 0.25f, 1});
  legend->OnAlphaUpdate(0.4f);
  EXPECT_FLOAT_EQ(legend->stars[0]->color().a, 0.4f);
  EXPECT_FLOAT_EQ(legend->stars[0]->color().g, 0.5f) << "the colour stays";
  // The fade covers stars that have gone out too: stars[2] shows starOff by now and still takes
  // the new alpha.
  EXPECT_FLOAT_EQ(legend->stars[2]->color().a, 0.4f);
}

}  // namespace
}  // namespace sprig
