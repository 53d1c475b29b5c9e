// The timed animations of play: the win pulses, the zoom back to rest, the
// found animation without a tray (as the race uses it), and the effects it
// leaves behind.

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Particles.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using AnimationsTest = PuzzleTest;

TestPuzzle TwelveObjects() {
  TestPuzzle p;
  for (int i = 0; i < 12; ++i) {
    p.objects.push_back({"thing " + std::to_string(i), 105.0f + 110 * i, 205.0f + 140 * i, 100, 100});
  }
  return p;
}

TEST_F(AnimationsTest, WinPulsesEveryFoundObjectInTheOrderFound) {
  OpenPlayable(TwelveObjects());
  SprigwellsManager& m = Manager();
  // Set directly instead of by tapping, to get an order that differs from the index order. Object
  // 3 is second here, so it pulses after 0.1 s; by index it would be fourth, after 0.3 s.
  m.menuObjects->foundObjects = {11, 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
  sw::Vec3 base = Hidden(3)->transform().localScale();
  sw::Sequence win = m.animationsManager->WinAnimation(m.menuObjects->foundObjects);
  // Twelve starts 0.1 s apart and one second of quiet give 2.2 s in all.
  EXPECT_NEAR(win.Duration(), 12 * 0.1 + 1, 1e-6) << "at rest there is no zoom to undo";
  Frames(1);
  EXPECT_EQ(SoundCount("Tap Success"), 1) << "the first pulse starts at once";
  Seconds(0.1);
  EXPECT_EQ(SoundCount("Tap Success"), 2);
  EXPECT_NE(Hidden(3)->transform().localScale(), base) << "the second found object pulses second";
  // Now about 1.2 s in. The twelfth pulse starts at 1.1 s, so every sound has played, while the
  // sequence still runs to 2.2 s.
  Seconds(1.1);
  EXPECT_EQ(SoundCount("Tap Success"), 12);
  EXPECT_EQ(Hidden(3)->transform().localScale(), base) << "a punch settles back where it started";
  EXPECT_TRUE(win.IsActive()) << "then a second of quiet";
  Seconds(1.0);
  EXPECT_FALSE(win.IsActive());
}

TEST_F(AnimationsTest, ZoomOutIsEmptyAtRestAndTakesASecondOtherwise) {
  OpenPlayable(FourObjects());
  AnimationsManager& a = *Manager().animationsManager;
  EXPECT_DOUBLE_EQ(a.ZoomOut(0).Duration(), 0);
  PinchZoom& zoom = *Manager().mainImage->object()->GetComponent<PinchZoom>();
  // Scaled first, because CropPosition is asked for a position that suits the current zoom. Both
  // changes matter: the way back must undo the scale and the shift.
  zoom.ApplyScale({2, 2, 1});
  zoom.MovePosition(zoom.CropPosition(zoom.transform().position() + sw::Vec3{0.5f, 0.5f, 0}));
  sw::Sequence out = a.ZoomOut(0.25f);
  // The delay passed in comes first, then two steps of half a second: 1.25 s in all, which the 1.3
  // s wait below just covers.
  EXPECT_NEAR(out.Duration(), 0.25 + 0.5 + 0.5, 1e-6);
  Seconds(1.3);
  // The scale is read from the zoom controller's transform, but the position from the PinchZoom's
  // own, so each has to be checked where it lives.
  EXPECT_FLOAT_EQ(zoom.GetZoomController()->transform().localScale().x, 1);
  EXPECT_LT((zoom.transform().position() - zoom.originalPos).Length(), 1e-4f)
      << "the picture is back at rest";
}

TEST_F(AnimationsTest, FoundObjectWithoutATrayLastsOneAndAHalfSeconds) {
  OpenPlayable(FourObjects());
  AnimationsManager& a = *Manager().animationsManager;
  sw::Object* hidden = Hidden(2);
  sw::Object* target = Manager().menuObjects->GetObject(2);
  sw::Sequence seq = a.FoundObject(nullptr, 2, hidden, target, std::nullopt);
  EXPECT_DOUBLE_EQ(seq.Duration(), 1.5);
  // The particles for the win animation are left on the object, waiting.
  sw::Object* particles = hidden->FindChild("EndGameParticles");
  ASSERT_NE(particles, nullptr);
  EXPECT_FALSE(particles->GetComponent<sw::ParticleSystem>()->isPlaying());
  EXPECT_FLOAT_EQ(particles->transform().localPosition().z, -10);
  // The two waits stand on either side of the 1.5 s end: at 1.45 s the object still takes touches,
  // at 1.55 s it no longer does. Touch is thus switched off only as the animation finishes.
  Seconds(1.45);
  EXPECT_TRUE(hidden->GetComponent<HiddenObject>()->IsTouchEnabled());
  Seconds(0.1);
  EXPECT_FALSE(hidden->GetComponent<HiddenObject>()->IsTouchEnabled());
  EXPECT_TRUE(target->activeSelf()) << "without a tray nothing is hidden";
  // The trail flew to the item, drawn above the tray.
  sw::Object* trail = sw::Object::Find("ObjFoundTrail");
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->parent()->name(), "EffectsLayer");
  EXPECT_LT((trail->transform().position() - target->transform().position()).Length(), 1e-3f);
}

TEST_F(AnimationsTest, WinAnimationPlaysTheParticlesLeftOnEachObject) {
  OpenPlayable(FourObjects());
  TapObject(0);
  // Long enough for the found animation to end and leave its particles on the object; the win
  // animation only plays what is already there.
  Seconds(3);
  auto* particles = Hidden(0)->FindChild("EndGameParticles")->GetComponent<sw::ParticleSystem>();
  EXPECT_FALSE(particles->isPlaying());
  Manager().animationsManager->WinAnimation({0});
  // The two checks, at about 0.05 s and 0.15 s, enclose the moment the particles start, close to
  // the 0.1 s step of the pulses.
  Seconds(0.05);
  EXPECT_FALSE(particles->isPlaying()) << "after the object's pulse";
  Seconds(0.1);
  EXPECT_TRUE(particles->isPlaying());
}

TEST_F(AnimationsTest, AnimationsStopWithTheirScene) {
  OpenPlayable(FourObjects());
  TapObject(0);
  // Loaded right after the tap, while the found animation is still running, so its tweens have to
  // end with the objects they move.
  sw::SceneManager::LoadSceneImmediate(kMenuStandIn);
  Seconds(3);  // nothing of the found animation may run on destroyed objects
  EXPECT_FALSE(sw::SceneManager::IsLoaded(kPuzzleScene));
  EXPECT_EQ(sw::Tweens::TotalActive(), 0);
}

}  // namespace
}  // namespace sprig::puzzletest
