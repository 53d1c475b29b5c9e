// Hints: what a press does, the circle, the cooldown and its progress image,
// pauses during a hint, and the race's sweep over every object.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using HintTest = PuzzleTest;

TEST_F(HintTest, CircleClosesInOnTheSelectedObjectAndStaysUntilFound) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  HintCircle& circle = *m.hintCircle;
  m.menuObjects->SetSelectedIndexObject(2);
  m.layer->HintButtonCallback();
  EXPECT_EQ(SoundCount("Back Button"), 1);
  EXPECT_EQ(HintButton::hintsUsed, 1);
  EXPECT_FLOAT_EQ(circle.transform().localScale().x, HintCircle::maxScale);
  Frames(2);
  EXPECT_EQ(SoundCount("Hint Button"), 1) << "at once: the picture is at rest";
  EXPECT_LT((circle.transform().position() - Hidden(2)->transform().position()).Length(), 1e-4f);
  Seconds(0.5);
  EXPECT_NEAR(circle.image->alpha(), AnimationsManager::HINT_PANEL_ALPHA, 1e-4f);
  EXPECT_NEAR(circle.transform().localScale().x, 1, 1e-4f);
  EXPECT_FALSE(circle.image->raycastTarget) << "taps during the sweep reach the picture";
  EXPECT_EQ(Hidden(2)->GetComponent<sw::Image>()->color(), sw::Color::White())
      << "the object shows while it shines";
  Seconds(2.1);  // the two sweeps are over
  EXPECT_EQ(Hidden(2)->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  EXPECT_NEAR(circle.image->alpha(), AnimationsManager::HINT_PANEL_ALPHA, 1e-4f) << "the circle stays";
  EXPECT_TRUE(circle.image->raycastTarget) << "the resting circle takes taps";
  EXPECT_FLOAT_EQ(m.hintButton->current_cooldown, HintButton::MAX_COOLDOWN)
      << "frozen while the circle shows";

  TapObject(1);  // another object: the circle stays
  EXPECT_NEAR(circle.image->alpha(), AnimationsManager::HINT_PANEL_ALPHA, 1e-4f);
  TapObject(2);  // the hinted one: gone at once, and the cooldown starts
  EXPECT_FLOAT_EQ(circle.image->alpha(), 0);
  EXPECT_FALSE(Must(circle.image).raycastTarget);
  EXPECT_FLOAT_EQ(circle.transform().localScale().x, HintCircle::maxScale);
  EXPECT_TRUE(m.hintButton->isEnabled);
  EXPECT_FALSE(Must(m.menuObjects).isObjectHighlighted);
}

// The hint's timeline at rest, read a little before and after each of its edges: the circle fades
// in (0.2 s) and closes in (0.3 s); the object shines in two sweeps of a second each and hides
// again, and only then, with the objects open again, does the circle take taps. Each row is read at its time
// after the press.
TEST_F(HintTest, TimelineOfTheCircleAndItsTwoSweeps) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  HintCircle& circle = *m.hintCircle;
  m.menuObjects->SetSelectedIndexObject(2);
  sw::Image& object = *Hidden(2)->GetComponent<sw::Image>();
  // The timings as the child sees them, written out: 0.2 s of fading in and 0.3 s of closing in.
  const double kClosedAt = 0.5;
  struct Row {
    const char* when;
    double at;  // seconds after the press
    bool closedIn;
    bool takesTaps;
    bool shows;
    float shineAtLeast, shineAtMost;
  };
  const Row rows[] = {
      {"closing in", kClosedAt - 0.05, false, false, false, -0.5f, -0.5f},
      {"just closed in", kClosedAt + 0.05, true, false, true, -0.5f, -0.3f},
      {"end of the first sweep", kClosedAt + 0.95, true, false, true, 0.8f, 1.0f},
      {"start of the second sweep", kClosedAt + 1.05, true, false, true, -0.5f, -0.3f},
      {"end of the second sweep", kClosedAt + 1.95, true, false, true, 0.8f, 1.0f},
      {"after both sweeps", kClosedAt + 2.05, true, true, false, -0.5f, -0.5f},
  };
  m.layer->HintButtonCallback();
  double now = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.when);
    Seconds(row.at - now);
    now = row.at;
    EXPECT_EQ(std::abs(circle.transform().localScale().x - 1) < 1e-4f, row.closedIn);
    EXPECT_EQ(circle.image->raycastTarget, row.takesTaps);
    EXPECT_EQ(object.color() == sw::Color::White(), row.shows);
    const float shine = object.material->GetFloat("_ShineLocation");
    EXPECT_GE(shine, row.shineAtLeast - 1e-4f);
    EXPECT_LE(shine, row.shineAtMost + 1e-4f);
  }
}

// Both the progress image and GetCountdownValue give the share of the cooldown that is left, from
// 1 down to 0.
TEST_F(HintTest, ProgressReadsOneWhenTheCircleGoesAndZeroTenSecondsLater) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  HintButton& button = *m.hintButton;
  m.layer->HintButtonCallback();
  // Long enough for the approach and both sweeps to end. The callback after it then takes the
  // circle away without any object being found.
  Seconds(3);
  m.hintCircle->FadeOutCallBack();
  Frames(1);
  EXPECT_NEAR(button.progressBar->fillAmount(), 1, 0.01f);
  EXPECT_NEAR(button.GetCountdownValue(), 1, 0.01f);
  Seconds(5);
  // Five of the ten seconds have gone, so half is left. The tolerance covers the one extra frame
  // that ran above.
  EXPECT_NEAR(button.progressBar->fillAmount(), 0.5f, 0.01f);
  Seconds(5);
  // Ten seconds and a frame have passed by now, so an exact 0 also shows that the value stops
  // there and does not turn negative.
  EXPECT_FLOAT_EQ(button.progressBar->fillAmount(), 0);
  EXPECT_FLOAT_EQ(button.GetCountdownValue(), 0);
}

// Checks the two guards one after the other. A refused press must leave no trace: no sound, no
// hint counted, and objectsLock still 0, since a lock taken here would keep the objects from being
// found.
TEST_F(HintTest, PressDuringCooldownOrWithEverythingFoundDoesNothing) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  m.hintButton->StartCooldownCallBack();
  m.layer->HintButtonCallback();
  EXPECT_EQ(SoundCount("Back Button"), 0);
  EXPECT_EQ(HintButton::hintsUsed, 0);
  EXPECT_EQ(m.objectsLock, 0);
  // The cooldown runs down once the button is enabled again, as the end of a hint circle does.
  m.animationsManager->KillHintCircle();
  Seconds(10.1);
  // Fatal on purpose: with some cooldown left, the second press would be refused for the first
  // reason and prove nothing about the other guard.
  ASSERT_FLOAT_EQ(m.hintButton->GetCountdownValue(), 0) << "only the everything-found guard is left";
  // Filled in directly instead of by taps, so no find animation or sound gets in the way.
  m.menuObjects->foundObjects = {0, 1, 2, 3};
  m.layer->HintButtonCallback();
  EXPECT_EQ(SoundCount("Back Button"), 0);
  EXPECT_EQ(HintButton::hintsUsed, 0);
  EXPECT_EQ(m.objectsLock, 0);
  EXPECT_FALSE(m.menuObjects->isObjectHighlighted);
}

TEST_F(HintTest, PauseDuringTheApproachStopsTheCircleAndTheCooldown) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  HintCircle& circle = *m.hintCircle;
  m.layer->HintButtonCallback();
  Seconds(0.3);  // fading in and starting to close in
  m.layer->PauseButtonCallback();
  // Taken right after the pause, before a frame runs, so that the two seconds that follow are
  // measured against the exact moment of stopping.
  const float scale = circle.transform().localScale().x, cooldown = Must(m.hintButton).current_cooldown;
  Seconds(2);
  EXPECT_FLOAT_EQ(circle.transform().localScale().x, scale);
  EXPECT_FLOAT_EQ(m.hintButton->current_cooldown, cooldown);
  m.layer->UnpauseButtonCallback();
  // With the 0.3 s before the pause this makes 0.6 s, enough for an approach that goes on. One
  // that began again would only be where it was when the pause came.
  Seconds(0.3);
  EXPECT_NEAR(circle.transform().localScale().x, 1, 1e-4f) << "the approach goes on where it stopped";
  // The pause's end enabled the button, so the cooldown runs during the rest of the hint.
  EXPECT_LT(m.hintButton->current_cooldown, cooldown);
}

TEST_F(HintTest, RaceSweepShinesEveryObjectTogetherThenEnablesTheButton) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  AnimationsManager& animations = *m.animationsManager;
  HintButton& button = *m.hintButton;
  // Switched off first, so that finding it enabled at the end can only come from the sweep.
  button.SetEnabled(false);
  // Object 2 is left out as the control: it must stay clear while the others shine.
  std::vector<sw::Object*> objects = {Hidden(0), Hidden(1), Hidden(3)};
  sw::Sequence sweep = animations.IgniteObjects(&button, objects);
  EXPECT_EQ(SoundCount("Hint Button"), 1);
  // In the middle of the sweep. The 1.1 s further down bring the total to 2.1 s, when it must be
  // over, the colours clear again and the button enabled.
  Seconds(1.0);
  for (sw::Object* o : objects) EXPECT_EQ(o->GetComponent<sw::Image>()->color(), sw::Color::White());
  EXPECT_EQ(Hidden(2)->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  EXPECT_TRUE(sw::Tweens::IsTweening("RacerHintSequence"));
  EXPECT_FALSE(button.isEnabled);
  Seconds(1.1);
  for (sw::Object* o : objects) EXPECT_EQ(o->GetComponent<sw::Image>()->color(), sw::Color::Clear());
  EXPECT_TRUE(button.isEnabled);
  EXPECT_FALSE(sweep.IsActive());
  EXPECT_FLOAT_EQ(Hidden(0)->GetComponent<sw::Image>()->material->GetFloat("_ShineLocation"), -0.5f);
}

// Separates two states: whether the button component can be pressed, and the isEnabled flag.
// SetEnabled changes the component, while starting the cooldown clears the flag alone.
TEST_F(HintTest, ButtonTakesPressesOnlyWhenEnabled) {
  OpenPlayable(FourObjects());
  HintButton& button = *Manager().hintButton;
  auto* press = button.object()->GetComponent<sw::Button>();
  button.SetEnabled(false);
  EXPECT_FALSE(press->enabled());
  button.SetEnabled(true);
  EXPECT_TRUE(press->enabled());
  // The cooldown blocks only the flag: the button stays pressable and the press is refused.
  button.StartCooldownCallBack();
  EXPECT_TRUE(press->enabled());
  EXPECT_FALSE(button.isEnabled);
  // No frame has run since the cooldown began, so the full share is still left.
  EXPECT_FLOAT_EQ(button.GetCountdownValue(), 1);
}

}  // namespace
}  // namespace sprig::puzzletest
