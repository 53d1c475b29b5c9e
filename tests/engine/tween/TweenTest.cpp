// Single tweens: frame timing, delays, callbacks, value kinds, relative and
// from tweens, unscaled time, rotations, loops and the transform shortcuts.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TweenTestSupport.h"
#include "engine/core/Component.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

// Steps single tweens on the fixed 1/60 s clock and checks both the value they write and the frame
// in which their callbacks run. The fixture holds one float that FloatTo reads and writes through
// lambdas, so a test can change it between building a tween and its first step. Note logs
// callbacks as "name@frame", and frame numbers run on when a test builds another tween. The
// TweenTest cases further down bring their own targets instead.
class TweenBasicsTest : public TweenTest {
 protected:
  float value = 0;
  Tween FloatTo(float end, double duration) {
    return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

// 0.5 s is 30 frames. After 29 the linear value is 10 * 29 / 30 = 9.67 and the tween is still
// active; frame 30 must write 10 exactly and turn active into complete.
TEST_F(TweenBasicsTest, ReachesItsEndExactlyInTheFrameThatArrives) {
  Tween t = FloatTo(10, 0.5).SetEase(Ease::Linear).OnComplete(Note("complete"));
  Frames(29);
  EXPECT_NEAR(value, 10 * 29 / 30.0, 1e-4);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
  Frames(1);
  EXPECT_EQ(value, 10.f);
  EXPECT_THAT(events, ElementsAre("complete@30"));
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());
  Frames(5);
  EXPECT_THAT(events, ElementsAre("complete@30"));
}

// A component that builds a tween in its Update of a chosen frame.
class TweenBuilderComponent : public Component {
 public:
  std::function<void()> build;
  int buildFrame = 0;

 protected:
  void Update() override {
    if (static_cast<int>(Time::frameCount()) == buildFrame && build) build();
  }
};

// The builder acts inside frame 3, so frame 4 is the first step and already moves the value by
// 1/60. The remaining 59 frames make 60 steps, the full second, ending in frame 63.
TEST_F(TweenBasicsTest, TweenBuiltDuringAFrameMakesItsFirstStepInTheNextFrame) {
  auto* builder = Object::Create("builder")->AddComponent<TweenBuilderComponent>();
  builder->buildFrame = 3;
  builder->build = [&] { FloatTo(1, 1.0).SetEase(Ease::Linear).OnStart(Note("start")); };
  Frames(3);
  EXPECT_EQ(value, 0.f);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_THAT(events, ElementsAre("start@4"));
  EXPECT_NEAR(value, 1 / 60.0, 1e-6);  // the first step used that frame's delta
  Frames(59);
  EXPECT_EQ(value, 1.f);  // 1 s after its first step
}

TEST_F(TweenBasicsTest, TweenBuiltInALaterPhaseStillWaitsForTheNextFrame) {
  // Built from a callback in the tween phase of frame 2: it must not step in frame 2.
  Tweens::DelayedCall(2 / 60.0, [&] { FloatTo(1, 1.0).SetEase(Ease::Linear).OnStart(Note("start")); });
  // The 2/60 s delay runs out in frame 2, so the inner tween exists by the end of that frame but
  // has neither started nor written anything.
  Frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(value, 0.f);
  Frames(1);
  EXPECT_THAT(events, ElementsAre("start@3"));
}

// The delay is 15 frames and a loop is 30, so the loops end in frames 15 + 30 = 45 and 75, with no
// second delay between them. In frame 75 the step callback must come before the completion.
TEST_F(TweenBasicsTest, DelayComesBeforeTheFirstLoopOnly) {
  Tween t = FloatTo(10, 0.5)
                .SetEase(Ease::Linear)
                .SetDelay(0.25)
                .SetLoops(2)
                .OnStart(Note("start"))
                .OnStepComplete(Note("step"))
                .OnComplete(Note("complete"));
  Frames(14);
  EXPECT_EQ(value, 0.f);
  EXPECT_EQ(t.Elapsed(), 0.0);
  Frames(1);
  EXPECT_THAT(events, ElementsAre("start@15"));
  Frames(60);
  EXPECT_THAT(events, ElementsAre("start@15", "step@45", "step@75", "complete@75"));
  EXPECT_EQ(value, 10.f);
  // Duration spans both loops, 2 * 0.5 s, and leaves the delay out.
  EXPECT_DOUBLE_EQ(t.Duration(), 1.0);
  EXPECT_DOUBLE_EQ(t.Delay(), 0.25);
}

TEST_F(TweenBasicsTest, OnUpdateRunsOnEveryStep) {
  int updates = 0;
  FloatTo(1, 0.25).OnUpdate([&] { ++updates; });
  Frames(30);
  EXPECT_EQ(updates, 15);
}

// Building the tween writes nothing, even with no time to pass: the value stays 0 until frame 1.
TEST_F(TweenBasicsTest, ZeroDurationTweenJumpsToItsEndOnItsFirstStep) {
  FloatTo(4, 0).OnComplete(Note("complete"));
  EXPECT_EQ(value, 0.f);
  Frames(1);
  EXPECT_EQ(value, 4.f);
  EXPECT_THAT(events, ElementsAre("complete@1"));
}

TEST_F(TweenBasicsTest, RelativeEndIsAnOffsetFromTheStartValue) {
  value = 5;
  Tween t = FloatTo(10, 0.5).SetRelative();
  value = 6;  // the start value is read when the tween starts, not when it is built
  Frames(30);
  EXPECT_EQ(value, 16.f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenBasicsTest, FromJumpsToTheGivenValueAndReturns) {
  value = 7;
  // From swaps the ends: 0 becomes the start and the current 7 the target, so half way the value
  // is 3.5.
  FloatTo(0, 0.5).SetEase(Ease::Linear).From();
  EXPECT_EQ(value, 0.f);  // at once, before the first step
  Frames(15);
  EXPECT_NEAR(value, 3.5f, 1e-4);
  Frames(15);
  EXPECT_EQ(value, 7.f);

  value = 7;
  // From(true) takes 2 as an offset from the current value, so the tween jumps to 7 + 2 = 9 and
  // comes back to 7.
  FloatTo(2, 0.5).From(true);
  EXPECT_EQ(value, 9.f);
  Frames(30);
  EXPECT_EQ(value, 7.f);
}

TEST_F(TweenBasicsTest, UnscaledTweensIgnoreTheTimeScale) {
  float scaled = 0;
  Tweens::To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 0.5);
  Tween unscaled = FloatTo(1, 0.5).SetUpdate(true).OnComplete(Note("unscaled"));
  // A time scale of 0 holds the scaled tween, but frames are still counted, so the unscaled one
  // finishes in frame 30.
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_EQ(value, 1.f);
  EXPECT_THAT(events, ElementsAre("unscaled@30"));

  Time::SetTimeScale(2);
  Frames(15);
  EXPECT_EQ(scaled, 1.f);  // twice as fast
}

TEST_F(TweenBasicsTest, LoopsRestartAndYoyo) {
  Tween restart = FloatTo(10, 0.5).SetEase(Ease::Linear).SetLoops(3).OnStepComplete(Note("step"));
  // Frame 31 is one step into the second loop, so the value is 10 * 1/30. Elapsed(false) counts
  // within the current loop, 1/60 s, and Elapsed() across the loops, 31/60 s.
  Frames(31);
  EXPECT_NEAR(value, 10 / 30.0, 1e-4);  // back near the start in the second loop
  EXPECT_EQ(restart.CompletedLoops(), 1);
  EXPECT_NEAR(restart.Elapsed(false), 1 / 60.0, 1e-9);
  EXPECT_NEAR(restart.Elapsed(), 31 / 60.0, 1e-9);
  Frames(59);
  EXPECT_EQ(value, 10.f);
  EXPECT_THAT(events, ElementsAre("step@30", "step@60", "step@90"));
  EXPECT_FALSE(restart.IsActive());

  float yoyo = 0;
  // Built after frame 90, this tween reaches 10 in frame 120, is back at 5 in frame 135 and ends
  // at its start value in frame 150.
  Tweens::To<float>([&] { return yoyo; }, [&](float v) { yoyo = v; }, 10.f, 0.5)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Note("yoyo"));
  Frames(30);
  EXPECT_EQ(yoyo, 10.f);
  Frames(15);
  EXPECT_NEAR(yoyo, 5.f, 1e-4);
  Frames(15);
  EXPECT_EQ(yoyo, 0.f);
  EXPECT_EQ(events.back(), "yoyo@150");
}

TEST_F(TweenBasicsTest, InfiniteLoopsRunUntilKilled) {
  Tween t = FloatTo(1, 0.1).SetLoops(-1).OnComplete(Note("complete"));
  Frames(600);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 100);
  EXPECT_TRUE(std::isinf(t.Duration()));
  t.Complete();  // nothing to complete
  EXPECT_TRUE(t.IsActive());
  // Kill ends the tween without running OnComplete, which the empty event list shows.
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenTest, EveryValueKindInterpolates) {
  Vec2 v2{0, 0};
  Vec3 v3{1, 1, 1};
  Color color = Color::Black();
  int count = 0;
  Tweens::To<Vec2>([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{10, -20}, 1.0).SetEase(Ease::Linear);
  Tweens::To<Vec3>([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 5, -1}, 1.0).SetEase(Ease::Linear);
  Tweens::To<Color>([&] { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0.f, 0.f), 1.0)
      .SetEase(Ease::Linear);
  Tweens::Value<int>(0, 7, 1.5, [&](int v) { count = v; }).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(v2.x, 5, 1e-4);
  EXPECT_NEAR(v2.y, -10, 1e-4);
  EXPECT_NEAR(v3.x, 2, 1e-4);
  EXPECT_NEAR(v3.y, 3, 1e-4);
  EXPECT_NEAR(v3.z, 0, 1e-4);
  EXPECT_NEAR(color.r, 0.5, 1e-4);
  EXPECT_NEAR(color.g, 0.25, 1e-4);
  EXPECT_NEAR(color.a, 0.5, 1e-4);
  EXPECT_EQ(count, 2);  // 2.33
  Frames(30);
  EXPECT_EQ(v2, Vec2(10, -20));
  EXPECT_EQ(v3, Vec3(3, 5, -1));
  EXPECT_EQ(color, Color(1, 0.5f, 0.f, 0.f));
  EXPECT_EQ(count, 5);  // 4.67 rounds to the nearest whole number
  Frames(30);
  EXPECT_EQ(count, 7);
}

TEST_F(TweenTest, RotationTakesTheShorterWayUnlessAskedNotTo) {
  struct Case {
    float from, to;
    RotateMode mode;
    float halfway;
  };
  const Case cases[] = {
      {350, 10, RotateMode::Fast, 0},  // through 0, not back round through 180
      {10, 350, RotateMode::Fast, 0},
      {0, 270, RotateMode::Fast, -45},            // -90 is nearer than +270
      {350, 10, RotateMode::FastBeyond360, 180},  // straight from 350 down to 10
      {0, 720, RotateMode::FastBeyond360, 360},   // two whole turns
  };
  for (const Case& c : cases) {
    // The reset brings a fresh engine, so the fixed step has to be set again, as in SetUp.
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60;
    Object* o = Object::Create("wheel");
    o->transform().SetLocalRotation(c.from);
    Tweens::Rotate(o, c.to, 1.0, c.mode).SetEase(Ease::Linear);
    Frames(30);
    float halfway = o->transform().rotation();
    // remainder folds the difference into -180 to 180, so a reading of 315 also passes for -45.
    // For FastBeyond360 whole turns matter and the raw difference is used, or 0 would pass for the
    // 360 expected half way to 720.
    float diff = std::remainder(halfway - c.halfway, 360.f);
    if (c.mode == RotateMode::FastBeyond360) diff = halfway - c.halfway;
    EXPECT_NEAR(diff, 0, 1e-3) << c.from << " -> " << c.to;
    Frames(30);
    // The final angle reads as the number asked for: 270 even though the way there went towards
    // -90, and 720 without folding.
    EXPECT_EQ(o->transform().rotation(), c.to) << c.from << " -> " << c.to;
  }
}

TEST_F(TweenTest, TransformShortcutsMoveTheirOwnProperty) {
  Object* parent = Object::Create("parent");
  parent->transform().SetLocalPosition({100, 0, 0});
  Object* o = Object::Create("o", parent);
  Object* rect = Object::CreateRect("rect");

  // The cases share their objects and must run in this order. MoveX expects the y of 20 that Move
  // set, LocalMoveY expects x = 50, which is world 150 less the parent's 100, and AnchorPosX
  // expects the -40 from AnchorPos. Moving or removing a case changes these numbers.
  struct Case {
    const char* name;
    std::function<Tween()> make;
    std::function<bool()> atEnd;
  };
  const Case cases[] = {
      {"Move",
       [&] {
         return Tweens::Move(o, {110, 20, 0}, 0.5);
       },
       [&] {
         return o->transform().position() == Vec3(110, 20, 0) &&
                o->transform().localPosition() == Vec3(10, 20, 0);
       }},
      {"MoveX", [&] { return Tweens::MoveX(o, 150, 0.5); },
       [&] { return o->transform().position() == Vec3(150, 20, 0); }},
      {"LocalMoveY", [&] { return Tweens::LocalMoveY(o, -5, 0.5); },
       [&] { return o->transform().localPosition() == Vec3(50, -5, 0); }},
      {"LocalMove",
       [&] {
         return Tweens::LocalMove(o, {1, 2, 3}, 0.5);
       },
       [&] { return o->transform().localPosition() == Vec3(1, 2, 3); }},
      {"AnchorPos",
       [&] {
         return Tweens::AnchorPos(rect, {30, -40}, 0.5);
       },
       [&] { return rect->transform().anchoredPosition() == Vec2(30, -40); }},
      {"AnchorPosX", [&] { return Tweens::AnchorPosX(rect, 7, 0.5); },
       [&] { return rect->transform().anchoredPosition() == Vec2(7, -40); }},
      {"Scale",
       [&] {
         return Tweens::Scale(o, {2, 3, 1}, 0.5);
       },
       [&] { return o->transform().localScale() == Vec3(2, 3, 1); }},
      {"ScaleUniform", [&] { return Tweens::Scale(o, 0.f, 0.5); },
       [&] { return o->transform().localScale() == Vec3(0, 0, 0); }},
      {"LocalRotate", [&] { return Tweens::LocalRotate(o, 45, 0.5); },
       [&] { return o->transform().localRotation() == 45.f; }},
  };
  for (const Case& c : cases) {
    Tween t = c.make();
    ASSERT_TRUE(t) << c.name;
    Frames(15);
    EXPECT_FALSE(c.atEnd()) << c.name;
    Frames(15);
    EXPECT_TRUE(c.atEnd()) << c.name;
  }
}

TEST_F(TweenTest, NullObjectGivesANullTweenThatIgnoresEverything) {
  Tween t = Tweens::Move(nullptr, {1, 1, 1}, 1);
  EXPECT_FALSE(t);
  // The setters can be chained on a null tween, and Kill on it does not run OnComplete, which
  // would fail the test.
  t.SetEase(Ease::InBack).OnComplete([] { FAIL(); }).Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.Duration(), 0);
  // The null tween must not keep the sequence from finishing: the 0.1 s interval takes 6 frames,
  // and 10 are run.
  Sequence s = Tweens::Sequence().Append(t).AppendInterval(0.1);
  Frames(10);
  EXPECT_TRUE(s.IsComplete());
}

}  // namespace
}  // namespace sw::test
