// The win screen's steps run on the fixed step exactly as timed: every moment
// below is a frame number from the start of the screen at 60 frames a second.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/Graphic.h"
#include "engine/ui/Text.h"
#include "game/winscreen/WinScreenStar.h"
#include "game/winscreen/WinScreenStep.h"
#include "tests/game/winscreen/WinScreenTestSupport.h"

namespace sprig {
namespace {

// Opens the win screen, steps the game clock frame by frame and compares object scales, label
// texts, sounds and the step log with expected frame numbers. The timeline tests store a result
// with a Configure call, or leave it unset, before Open loads the scene, because the screen picks
// it up as it starts. Record then samples each frame into arrays indexed by frame number, and
// FirstAbove turns an array into the frame where a tween began. The last test needs no scene and
// checks only the time format. This threshold separates a tween that has really moved from
// rounding noise around zero.
constexpr float kStarted = 1e-3f;

class WinScreenTimelineTest : public testing::WinScreenTest {
 protected:
  // Scale of each watched object at every frame from the start to `frames`.
  std::map<std::string, std::vector<float>> Record(WinScreenManager& screen,
                                                   const std::vector<std::string>& watched, int frames) {
    // Index f in each array is frame f only if Record is called straight after Open. RunTo never
    // goes back, so on a screen already at frame 40 the first forty entries would all repeat that
    // frame.
    std::map<std::string, std::vector<float>> out;
    for (int f = 0; f <= frames; ++f) {
      RunTo(screen, f);
      for (const auto& name : watched) out[name].push_back(ScaleOf(name));
      // A missing label or canvas still adds a placeholder, which keeps both arrays in step with
      // the frame number.
      texts_.push_back(screen.TimeCounter ? screen.TimeCounter->text() : "");
      alphas_.push_back(screen.canvasForeground ? screen.canvasForeground->alpha : -1);
    }
    return out;
  }
  // The first frame at which the value is above `above` (tiny values of a
  // tween that has just started, rounding of the playhead, do not count).
  static int FirstAbove(const std::vector<float>& values, float above) {
    // A tween that starts at frame 30 is still at its first value there, so the frame found is 31.
    // This is why the expected numbers below are one more than seconds times 60.
    for (size_t f = 0; f < values.size(); ++f) {
      if (values[f] > above) return static_cast<int>(f);
    }
    // Tests also expect this result, for objects that must never grow.
    return -1;
  }
  // Record appends to these two and never clears them, so a second call in the same test would
  // shift the indices away from the frame numbers.
  std::vector<std::string> texts_;
  std::vector<float> alphas_;
};

TEST_F(WinScreenTimelineTest, ThreeStarsInSeventyFiveSecondsToTheFrame) {
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, 3, 75, Orientation::PORTRAIT);
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(WinScreenManager::sharedInstance(), screen);
  const std::vector<std::string> watched = {"TimeCounter",
                                            "Star1/StarParticleSystem",
                                            "Star2/StarParticleSystem",
                                            "Star3/StarParticleSystem",
                                            "Star1/Fill",
                                            "Star2/Fill",
                                            "Star3/Fill",
                                            "Star1/Overlay",
                                            "Star3/Overlay",
                                            "ButtonsWithNext",
                                            "ButtonsWithNext/WSHomeButton",
                                            "ButtonsWithNext/WSReplayButton",
                                            "ButtonsWithNext/PlayNextButton"};
  // The last button settles at frame 282, so 300 frames cover the whole sequence and leave the
  // final entries at rest.
  auto scales = Record(*screen, watched, 300);

  // The steps, one after the other.
  std::vector<std::pair<std::string, int>> started;
  // Step times are game times in seconds, so the start is subtracted and the result rounded: a
  // step 1.90 s in gives 114 even if the floating-point product falls just short of it.
  for (const auto& s : screen->stepLog()) {
    started.emplace_back(s.kind, static_cast<int>(std::lround((s.time - screen->startTime()) * 60)));
  }
  // A step's length is the gap to the next entry, and tweens may outlast it. The fill step runs
  // from 144 to 171, yet the third star starts filling at 174, when the bar step is already under
  // way.
  const std::vector<std::pair<std::string, int>> expected = {
      {"WinScreenStepFadeIn", 0},           {"WinScreenStepShowLabel", 30},
      {"WinScreenStepShowStars", 114},      {"WinScreenStepFillStars", 144},
      {"WinScreenStepShowButtonsBar", 171}, {"WinScreenStepShowButtons", 213}};
  EXPECT_EQ(started, expected);
  EXPECT_EQ(screen->stepsLeft(), 0u);

  // Fade-in 0.00-0.50.
  EXPECT_FLOAT_EQ(alphas_[0], 0);
  EXPECT_LT(alphas_[29], 1);
  EXPECT_FLOAT_EQ(alphas_[30], 1);

  // The time label grows 0.50-0.90 and counts up to 01:15 by 1.90.
  const auto& label = scales["TimeCounter"];
  EXPECT_EQ(FirstAbove(label, kStarted), 31);
  EXPECT_LT(label[53], 1);
  EXPECT_FLOAT_EQ(label[54], 1);
  EXPECT_EQ(texts_[30], "00:00");
  // The label reaches full size at frame 54 with the count still at zero, so growing and counting
  // follow each other instead of overlapping.
  EXPECT_EQ(texts_[54], "00:00");
  EXPECT_NE(texts_[80], "00:00");
  EXPECT_EQ(texts_[114], "01:15");
  EXPECT_EQ(texts_.back(), "01:15");

  // Sparkles of the new stars (the second and the third) grow from 2.20 and 2.30; the first is never new.
  EXPECT_EQ(FirstAbove(scales["Star1/StarParticleSystem"], kStarted), -1);
  EXPECT_EQ(FirstAbove(scales["Star2/StarParticleSystem"], kStarted), 133);
  EXPECT_EQ(FirstAbove(scales["Star3/StarParticleSystem"], kStarted), 139);
  EXPECT_FLOAT_EQ(scales["Star2/StarParticleSystem"][192], 1);

  // Fills at 2.50, 2.70 and 2.90 with their sounds; each fill takes 0.2 and the flash follows 0.1 later.
  EXPECT_EQ(FirstAbove(scales["Star1/Fill"], kStarted), 151);
  EXPECT_EQ(FirstAbove(scales["Star2/Fill"], kStarted), 163);
  EXPECT_EQ(FirstAbove(scales["Star3/Fill"], kStarted), 175);
  EXPECT_FLOAT_EQ(scales["Star1/Fill"][162], 1);
  EXPECT_FLOAT_EQ(scales["Star3/Fill"][186], 1);
  // The threshold is 1 here, not kStarted, because the flash is timed by when it outgrows normal
  // size; it ends at 2. For the first star the fill starts at 150 and the flash at 156, so 157 is
  // the first larger frame.
  EXPECT_EQ(FirstAbove(scales["Star1/Overlay"], 1), 157);
  EXPECT_FLOAT_EQ(scales["Star3/Overlay"][192], 2);
  const double t0 = screen->startTime();
  // Sound times can be compared with the screen's start because the fixture sets the audio clock
  // to game time.
  EXPECT_NEAR(PlayedAt("Star1") - t0, 2.50, 1e-6);
  EXPECT_NEAR(PlayedAt("Star2") - t0, 2.70, 1e-6);
  EXPECT_NEAR(PlayedAt("Star3") - t0, 2.90, 1e-6);
  EXPECT_NEAR(PlayedAt("Puzzle Race Reveal") - t0, 0, 1e-6);

  // The button bar grows 3.05-3.55; the buttons pop in at 3.80, 4.00 and 4.20, for 0.5 each.
  EXPECT_EQ(FirstAbove(scales["ButtonsWithNext"], kStarted), 184);
  EXPECT_FLOAT_EQ(scales["ButtonsWithNext"][213], 1);
  // The tweens start at 228, 240 and 252, each entry being one frame later. A pop lasts 30 frames,
  // so it ends at entry plus 29: 229 + 29 = 258 for the first button.
  const int popAt[] = {229, 241, 253};
  const char* buttons[] = {"ButtonsWithNext/WSHomeButton", "ButtonsWithNext/WSReplayButton",
                           "ButtonsWithNext/PlayNextButton"};
  for (int i = 0; i < 3; ++i) {
    const auto& s = scales[buttons[i]];
    EXPECT_EQ(FirstAbove(s, kStarted), popAt[i]) << buttons[i];
    // The peak is taken over the whole recording, since only the overshoot matters and not its
    // frame.
    EXPECT_GT(*std::max_element(s.begin(), s.end()), 1.05f) << buttons[i] << " pops past its size (elastic)";
    EXPECT_FLOAT_EQ(s[static_cast<size_t>(popAt[i] + 29)], 1) << buttons[i];
    EXPECT_FLOAT_EQ(s.back(), 1) << buttons[i];
  }
}

struct StarCase {
  int stars;
  std::vector<bool> filled, fresh;
  // Follows from the fill step's length: two stars take 0.35 s, which is 21 frames, and 144 + 21 =
  // 165.
  int buttonsBarStarts;  // frame
  std::vector<std::string> sounds;
};

// The leading colons are needed: inside sprig, plain testing means sprig::testing, which holds the
// fixtures, not GoogleTest's namespace.
class WinScreenStarsTest : public WinScreenTimelineTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(WinScreenStarsTest, MarksFillsAndTimesTheEarnedStars) {
  const StarCase& c = GetParam();
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, c.stars, 40, Orientation::PORTRAIT);
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->stars.size(), 3u);
  // Checked before any further frames run, so the marks must be set by the time the screen has
  // started, well ahead of the fill step that shows them.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(screen->stars[i]->isFilled, c.filled[i]) << "star " << i;
    EXPECT_EQ(screen->stars[i]->isNew, c.fresh[i]) << "star " << i;
  }
  RunTo(*screen, 320);
  // Guards the index below. The bar is the fifth step, after fade-in, label, show stars and fill
  // stars.
  ASSERT_GE(screen->stepLog().size(), 5u);
  EXPECT_EQ(screen->stepLog()[4].kind, "WinScreenStepShowButtonsBar");
  EXPECT_EQ(std::lround((screen->stepLog()[4].time - screen->startTime()) * 60), c.buttonsBarStarts);
  std::vector<std::string> starSounds;
  for (const auto& s : AppServices::Audio().History()) {
    // The prefix leaves out other sounds such as the reveal. Comparing the whole list also catches
    // a repeated sound or a wrong order.
    if (s.name.starts_with("Star")) starSounds.push_back(s.name);
  }
  EXPECT_EQ(starSounds, c.sounds);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(ScaleOf("Star" + std::to_string(i + 1) + "/Fill"), c.filled[i] ? 1 : 0) << i;
    EXPECT_FLOAT_EQ(ScaleOf("Star" + std::to_string(i + 1) + "/StarParticleSystem"), c.fresh[i] ? 1 : 0) << i;
  }
}

// The fill step lasts (0.2 x stars + 0.3) x 0.5 from 144: 0.25, 0.35, 0.45.
INSTANTIATE_TEST_SUITE_P(
    ByStars, WinScreenStarsTest,
    ::testing::Values(StarCase{1, {true, false, false}, {false, false, false}, 159, {"Star1"}},
                      StarCase{2, {true, true, false}, {false, true, false}, 165, {"Star1", "Star2"}},
                      StarCase{3, {true, true, true}, {false, true, true}, 171, {"Star1", "Star2", "Star3"}}),
    [](const ::testing::TestParamInfo<StarCase>& p) { return std::to_string(p.param.stars) + "Stars"; });

TEST_F(WinScreenTimelineTest, RaceCountsUpWithoutTimeOrStars) {
  // Set before Open because the label already reads 0/12 when the screen has started.
  WinScreenNavigation::raceCounts = [] { return RaceCounts{9, 12}; };
  WinScreenManager::ConfigureForRacer(9);
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->timePanel->activeSelf());
  EXPECT_FALSE(screen->starsContainer->activeSelf());
  EXPECT_TRUE(screen->racerScoreSection->activeSelf());
  EXPECT_EQ(screen->racerScore->text(), "0/12");
  // One frame before the racer bar step begins at 69, so the count must not have moved yet.
  RunTo(*screen, 68);
  EXPECT_EQ(screen->racerScore->text(), "0/12");
  RunTo(*screen, 300);
  EXPECT_EQ(screen->racerScore->text(), "9/12");

  std::vector<std::pair<std::string, int>> started;
  for (const auto& s : screen->stepLog()) {
    started.emplace_back(s.kind, static_cast<int>(std::lround((s.time - screen->startTime()) * 60)));
  }
  // The star steps only pause: 0.5 for three markers, then 0.15 with none filled.
  const std::vector<std::pair<std::string, int>> expected = {
      {"WinScreenStepFadeIn", 0},           {"WinScreenStepShowStars", 30},
      {"WinScreenStepFillStars", 60},       {"WinScreenStepFillRacerBar", 69},
      {"WinScreenStepShowButtonsBar", 129}, {"WinScreenStepShowButtons", 171}};
  EXPECT_EQ(started, expected);
  EXPECT_EQ(PlayedAt("Star1"), -1);
  EXPECT_FLOAT_EQ(ScaleOf("ButtonsWithNext/PlayNextButton"), 1);
}

TEST_F(WinScreenTimelineTest, WithoutAResultTheScreenRunsNothing) {
  // With no result the shared instance stays null, so Open waits its full 60 frames and then finds
  // the manager by object name.
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  Frames(300);
  EXPECT_EQ(WinScreenManager::sharedInstance(), nullptr);
  EXPECT_TRUE(screen->stepLog().empty());
  EXPECT_EQ(PlayedAt("Puzzle Race Reveal"), -1);
  // Its static content stays as built.
  EXPECT_FLOAT_EQ(screen->canvasForeground->alpha, 1);
  EXPECT_FLOAT_EQ(ScaleOf("ButtonsWithNext"), 0);
}

TEST_F(WinScreenTimelineTest, TheLastResultIsShownAgainOnTheNextLoad) {
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, 2, 100, Orientation::PORTRAIT);
  ASSERT_NE(Open(), nullptr);
  // Only the scene goes away here. Nothing is configured again before the second Open, so the time
  // shown must come from the result kept by the class.
  sw::SceneManager::UnloadSceneAsync(WinScreenManager::SCENE_NAME);
  Frames(3);
  ASSERT_FALSE(sw::SceneManager::IsLoaded(WinScreenManager::SCENE_NAME));
  WinScreenManager* again = Open();
  ASSERT_NE(again, nullptr);
  // Open stops waiting as soon as a shared instance exists, so this makes sure it is the new
  // manager and not one left from the unloaded scene.
  EXPECT_EQ(WinScreenManager::sharedInstance(), again);
  // The count ends at frame 114, so by 120 the label shows the full 100 seconds as 01:40.
  RunTo(*again, 120);
  EXPECT_EQ(again->TimeCounter->text(), "01:40");
}

TEST(WinScreenTimeLabelTest, WritesMinutesAndSeconds) {
  // Minutes are not wrapped into hours: 3700 is 61 x 60 + 40, giving 61:40. Negative input is
  // shown as zero.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},
                                               {5, "00:05"},
                                               {59, "00:59"},
                                               {75, "01:15"},
                                               {600, "10:00"},
                                               {3599, "59:59"},
                                               // An hour or more keeps counting minutes (never "00:3600").
                                               {3600, "60:00"},
                                               {3700, "61:40"},
                                               {-3, "00:00"}};
  for (auto [seconds, text] : cases) {
    EXPECT_EQ(WinScreenStepShowLabel::FormatTime(seconds), text) << seconds;
  }
}

}  // namespace
}  // namespace sprig
