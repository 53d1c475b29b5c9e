// Controlling tweens: kill against complete, ids and targets, pause and play,
// destroyed targets, callbacks that control their own tween, routines that
// wait for tweens, and an engine reset under running tweens.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Component.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Adds one float and a tween that drives it. Tests count in frames of 1/60 second, so a callback
// placed at 0.5 is expected in frame 30, and Note("x") records it as "x@30".
class ControlTest : public TweenTest {
 protected:
  float value = 0;
  // Linear easing keeps expected values simple: going from 0 to 10 in one second gives 5 after 30
  // frames. The getter and setter work on the fixture's value, so two of these tweens running
  // together would write to the same float.
  Tween FloatTo(float end, double duration) {
    return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

// One way to stop a running sequence. The ways that go through an id or through all tweens ignore
// the handle they are given, and completes selects which results to expect.
struct StopCase {
  const char* name;
  std::function<void(const Sequence&)> stop;
  bool completes;
};

class KillVersusCompleteTest : public ControlTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KillVersusCompleteTest, OnlyCompletingRunsWhatIsStillAhead) {
  float late = 0;
  // The tween fills 0 to 1 second, and the callback at 1.5 pushes the end of the sequence out to
  // 1.5. So c3 lands there after c2, and the last tween runs from 1.5 to 2.
  Sequence s = Tweens::Sequence()
                   .Append(FloatTo(10, 1.0).OnComplete(Note("tween")))
                   .InsertCallback(0.5, Note("c1"))
                   .InsertCallback(1.5, Note("c2"))
                   .AppendCallback(Note("c3"))
                   .Append(Tweens::To<float>([&] { return late; }, [&](float v) { late = v; }, 1.f, 0.5)
                               .OnStart(Note("late.start"))
                               .OnComplete(Note("late.end")))
                   .SetId("intro")
                   .OnComplete(Note("sequence"));
  // 40 frames are 0.67 seconds: c1 has run, the first tween is two thirds done and everything else
  // is ahead.
  Frames(40);
  ASSERT_THAT(events, ElementsAre("c1@30"));
  GetParam().stop(s);
  Frames(100);
  EXPECT_FALSE(s.IsActive());
  if (GetParam().completes) {
    // Completing runs the remaining steps in timeline order, all within frame 40. c1 is not run a
    // second time.
    EXPECT_THAT(events, ElementsAre("c1@30", "tween@40", "c2@40", "c3@40", "late.start@40", "late.end@40",
                                    "sequence@40"));
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(late, 1.f);
    EXPECT_TRUE(s.IsComplete());
  } else {
    EXPECT_THAT(events, ElementsAre("c1@30"));
    // 40 of 60 frames of a linear move to 10 leave the value at about 6.67.
    EXPECT_NEAR(value, 10 * 40 / 60.0, 1e-4);  // left where it was
    EXPECT_EQ(late, 0.f);
    EXPECT_FALSE(s.IsComplete());
  }
}

// KillAll and the calls by id expect a count of 1 although the sequence holds two tweens, because
// nested tweens are not counted separately. The names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, KillVersusCompleteTest,
    ::testing::Values(
        StopCase{"Kill", [](const Sequence& s) { s.Kill(); }, false},
        StopCase{"KillCompleting", [](const Sequence& s) { s.Kill(true); }, true},
        StopCase{"Complete", [](const Sequence& s) { s.Complete(); }, true},
        StopCase{"KillById", [](const Sequence&) { EXPECT_EQ(Tweens::Kill("intro"), 1); }, false},
        StopCase{"KillByIdCompleting", [](const Sequence&) { Tweens::Kill("intro", true); }, true},
        StopCase{"CompleteById", [](const Sequence&) { EXPECT_EQ(Tweens::Complete("intro"), 1); }, true},
        StopCase{"KillAll", [](const Sequence&) { EXPECT_EQ(Tweens::KillAll(), 1); }, false},
        StopCase{"KillAllCompleting", [](const Sequence&) { Tweens::KillAll(true); }, true},
        StopCase{"CompleteAll", [](const Sequence&) { Tweens::CompleteAll(); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ControlTest, CompletingLoopsRunsEveryRemainingLoop) {
  int loops = 0;
  Tween t = FloatTo(10, 0.5).SetLoops(4, LoopType::Yoyo).OnStepComplete([&] { ++loops; });
  Frames(10);
  t.Complete();
  // Only 10 of the first loop's 30 frames have passed, so all four loop ends come from Complete.
  EXPECT_EQ(loops, 4);
  EXPECT_EQ(value, 0.f);  // an even number of yoyo loops ends at the start
  EXPECT_EQ(t.CompletedLoops(), 4);
}

TEST_F(ControlTest, KillByIdAndByTarget) {
  Object* a = Object::Create("a");
  Object* b = Object::Create("b");
  auto* part = a->AddComponent<Component>();
  Tween moveA = Tweens::Move(a, {1, 0, 0}, 1).SetId("walk");
  Tween moveB = Tweens::Move(b, {1, 0, 0}, 1).SetId(7);
  Tween scaleA = Tweens::Scale(a, 2.f, 1);
  // The component is the target here, not the object that owns it, which the kill counts below
  // depend on.
  Tween ofPart = Tweens::To<float>(
      part, [] { return 0.f; }, [](float) {}, 1.f, 1);
  Tween plain = FloatTo(1, 1).SetId("walk");
  EXPECT_EQ(Tweens::TotalActive(), 5);

  // The text "7" and the number 7 are separate ids, so moveB survives this call and falls to the
  // next.
  EXPECT_EQ(Tweens::Kill("7"), 0);  // a text id is not a number id
  EXPECT_EQ(Tweens::Kill(7), 1);
  EXPECT_FALSE(moveB.IsActive());
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The two are moveA and scaleA. A tween can be reached through its target as well as its id, so
  // moveA is gone before "walk" is killed.
  EXPECT_EQ(Tweens::Kill(a), 2);  // the object's own tweens, not its component's
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_TRUE(ofPart.IsActive());
  EXPECT_EQ(Tweens::Kill(part), 1);
  EXPECT_TRUE(Tweens::IsTweening("walk"));
  // Both moveA and plain had this id, but moveA was killed through its target, so one is left.
  EXPECT_EQ(Tweens::Kill(std::string("walk")), 1);
  EXPECT_FALSE(plain.IsActive());
  EXPECT_EQ(Tweens::TotalActive(), 0);
  EXPECT_FALSE(Tweens::IsTweening(a));
}

TEST_F(ControlTest, PauseAndPlayHoldTheTweenWhereItIs) {
  Tween t = FloatTo(10, 0.5).SetId("p").OnComplete(Note("done"));
  Frames(10);
  float held = value;

  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  Frames(20);
  EXPECT_EQ(value, held);
  t.Play();
  Frames(5);

  EXPECT_EQ(Tweens::Pause("p"), 1);
  EXPECT_EQ(Tweens::TotalPlaying(), 0);
  Frames(10);
  EXPECT_EQ(Tweens::Play("p"), 1);
  Frames(5);

  EXPECT_EQ(Tweens::PauseAll(), 1);
  float held2 = value;
  Frames(5);
  EXPECT_EQ(value, held2);
  Tweens::PlayAll();
  // PlayAll has just resumed the tween, so the toggle pauses it again before any frame has passed.
  // The next toggle sets it going.
  t.TogglePause();
  Frames(3);
  EXPECT_EQ(value, held2);
  t.TogglePause();

  EXPECT_NEAR(t.Elapsed(), 20 / 60.0, 1e-9);  // only the frames it played
  // 20 frames played so far and 9 more make 29 of the 30 that the tween needs, so it must not be
  // done yet.
  Frames(9);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_THAT(events, ElementsAre("done@68"));  // 30 frames of play plus 38 paused
}

TEST_F(ControlTest, PausedSequenceRunsNoCallbacks) {
  // The callback is due in frame 15. After 10 frames of play, 30 paused and 5 more of play it runs
  // in frame 45. The interval keeps the sequence from ending at the callback.
  Sequence s = Tweens::Sequence().InsertCallback(0.25, Note("cb")).AppendInterval(1);
  Frames(10);
  s.Pause();
  Frames(30);
  EXPECT_TRUE(events.empty());
  s.Play();
  Frames(5);
  EXPECT_THAT(events, ElementsAre("cb@45"));
}

TEST_F(ControlTest, QueriesReportStateAndTime) {
  Sequence s = Tweens::Sequence().Append(FloatTo(1, 1.0)).SetDelay(0.5).SetLoops(2);
  EXPECT_TRUE(s.IsActive());
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.Elapsed(), 0.0);
  // The full duration counts both loops and leaves out the delay; with false it is a single loop.
  EXPECT_DOUBLE_EQ(s.Duration(), 2.0);
  EXPECT_DOUBLE_EQ(s.Duration(false), 1.0);
  EXPECT_EQ(s.Loops(), 2);
  // 15 frames are 0.25 seconds, half of the delay. A waiting sequence counts as playing but its
  // time stays at 0.
  Frames(15);
  EXPECT_TRUE(s.IsPlaying());  // in its delay
  EXPECT_EQ(s.Elapsed(), 0.0);
  // Now 90 frames or 1.5 seconds have passed, and 1.0 of them after the delay. That is exactly the
  // loop boundary, which reads as the start of loop two and not the end of loop one.
  Frames(75);
  EXPECT_NEAR(s.Elapsed(), 1.0, 1e-9);
  EXPECT_NEAR(s.Elapsed(false), 0.0, 1e-9);
  EXPECT_EQ(s.CompletedLoops(), 1);
  // 150 frames are 2.5 seconds, the delay plus both loops. The finished sequence can still be
  // asked for its time.
  Frames(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.IsComplete());
  EXPECT_NEAR(s.Elapsed(), 2.0, 1e-9);
}

TEST_F(ControlTest, ControlsOfANestedTweenAreRefused) {
  Tween inner = FloatTo(10, 1.0).OnComplete(Note("inner"));
  Sequence s = Tweens::Sequence().Append(inner);
  EXPECT_TRUE(inner.IsNested());
  // The sequence alone controls the time of its children. Both calls must change nothing but the
  // log, so the value still reaches 5 at frame 30.
  inner.Pause();
  inner.Complete();
  EXPECT_TRUE(Log::HistoryContains("inside a sequence"));
  Frames(30);
  EXPECT_NEAR(value, 5, 1e-4);
  EXPECT_TRUE(inner.IsPlaying());
  s.Pause();
  // A nested tween has no pause state of its own to show here: it reports that of its sequence.
  EXPECT_FALSE(inner.IsPlaying());
  s.Play();
  // No frame ran between Pause and Play, so the tween still ends in frame 60.
  Frames(30);
  EXPECT_THAT(events, ElementsAre("inner@60"));
}

TEST_F(ControlTest, DestroyedTargetStopsItsTweenQuietly) {
  Object* o = Object::Create("o");
  int updates = 0;
  Tween t = Tweens::Move(o, {10, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete(Note("complete"));
  Frames(10);
  Object::Destroy(o);  // goes at the end of the frame; the tween still moves it in this frame
  Frames(1);
  EXPECT_EQ(updates, 11);
  Frames(100);
  EXPECT_EQ(updates, 11);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(t.IsActive());
  // The handle is still usable but its tween is gone, so even a completing kill must not run the
  // callback.
  t.Complete();
  t.Kill(true);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Tweens::TotalActive(), 0);
}

// Runs `act` once, in its first Update.
class Once : public Component {
 public:
  std::function<void()> act;

 protected:
  void Update() override {
    // The exchange empties act before the call, so it cannot run again in a later frame. The
    // function lives in a temporary meanwhile, so it may even assign a new act.
    if (act) std::exchange(act, nullptr)();
  }
};

TEST_F(ControlTest, TargetDestroyedBeforeTheFirstStepIsNeverRead) {
  Object* o = Object::Create("o");
  auto* part = o->AddComponent<Component>();
  // Watches the component without keeping it alive, and later serves as a target that is already
  // gone.
  Ref<Component> ref = part;
  bool touched = false;
  // The getter and setter both set the flag, so a single read of the start value would be noticed.
  auto getter = [&] {
    touched = true;
    return 0.f;
  };
  auto setter = [&](float) { touched = true; };
  // Building the tween inside an Update places its creation and the destruction of its target in
  // the same frame, which calls made between frames could not do.
  Object::Create("builder")->AddComponent<Once>()->act = [&] {
    // Built in frame 1, the component gone at the end of frame 1: the first step in frame 2 finds it gone.
    Tweens::To<float>(part, getter, setter, 1.f, 0.5);
    Object::Destroy(part);
  };
  Frames(40);
  EXPECT_FALSE(touched);

  // A handle to a component already gone guards its tween as well.
  ASSERT_FALSE(ref.alive());
  // A dead target must not be mistaken for no target, which would let the tween run without a
  // guard.
  Tween late = Tweens::To<float>(ref, getter, setter, 1.f, 0.5);
  Frames(40);
  EXPECT_FALSE(touched);
  EXPECT_FALSE(late.IsActive());
}

TEST_F(ControlTest, SequenceGoesOnWithoutATweenWhoseTargetWasDestroyed) {
  Object* gone = Object::Create("gone");
  Object* kept = Object::Create("kept");
  int goneUpdates = 0;
  Tweens::Sequence()
      .Append(Tweens::Move(gone, {5, 0, 0}, 1).OnUpdate([&] { ++goneUpdates; }).OnComplete(Note("gone")))
      .Join(Tweens::Scale(kept, 3.f, 1).OnComplete(Note("kept")))
      .AppendCallback(Note("after"))
      .OnComplete(Note("sequence"));
  Frames(20);
  Object::Destroy(gone);
  // 80 frames in all, enough for the sequence of 60 to finish.
  Frames(60);
  // 21 frames, plus the start a sequence shows at time 0 before its first frame's step.
  EXPECT_EQ(goneUpdates, 22);
  // "gone" never reports completion, yet the steps after it keep their times: the callback still
  // comes at frame 60.
  EXPECT_THAT(events, ElementsAre("kept@60", "after@60", "sequence@60"));
  EXPECT_EQ(kept->transform().localScale(), Vec3(3, 3, 3));
}

TEST_F(ControlTest, SequenceWithADestroyedTargetStopsQuietly) {
  Object* owner = Object::Create("owner");
  Sequence s = Tweens::Sequence()
                   .Append(FloatTo(1, 1))
                   .InsertCallback(0.5, Note("early"))
                   .AppendCallback(Note("late"))
                   .SetTarget(owner)
                   .OnComplete(Note("sequence"));
  // Frame 40 lies between the callbacks at 30 and 60. The target belongs to the sequence itself,
  // so losing it stops all steps and not just one.
  Frames(40);
  Object::Destroy(owner);
  Frames(60);
  EXPECT_THAT(events, ElementsAre("early@30"));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(ControlTest, CallbackKillingItsOwnSequenceStopsEverythingAfterIt) {
  // Declared before it is built so that the callback can capture it by reference. The handle is
  // filled in before the first frame runs the callback.
  Sequence s;
  s = Tweens::Sequence()
          .InsertCallback(0.5,
                          [&] {
                            events.push_back("kill@" + std::to_string(Frame()));
                            s.Kill();
                          })
          .InsertCallback(0.5, Note("same time"))
          .InsertCallback(1, Note("later"))
          .OnComplete(Note("sequence"));
  Frames(90);
  // The second callback at 0.5 is due in the same step and must still be dropped.
  EXPECT_THAT(events, ElementsAre("kill@30"));
}

TEST_F(ControlTest, CallbackCompletingItsOwnSequenceRunsTheRestAtOnce) {
  Sequence s;
  s = Tweens::Sequence()
          .Append(FloatTo(10, 1).OnComplete(Note("tween")))
          .InsertCallback(0.25, [&] { s.Complete(); })
          .InsertCallback(0.25, Note("same time"))
          .InsertCallback(1, Note("later"))
          .OnComplete(Note("sequence"));
  Frames(15);
  // Complete is called from inside the first callback in frame 15. The other callback of that
  // moment comes next, then the tween's end and the callback at 1 second, and the sequence itself
  // last.
  EXPECT_THAT(events, ElementsAre("same time@15", "tween@15", "later@15", "sequence@15"));
  EXPECT_EQ(value, 10.f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(ControlTest, KillAllFromACallbackStopsTheOthersInTheSameFrame) {
  float other = 0;
  // Created before the other tween, so in frame 30 it is handled first and the other one gets no
  // step.
  Tweens::DelayedCall(0.5, [] { Tweens::KillAll(); });
  Tween t =
      Tweens::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.f, 1).OnComplete(Note("other"));
  Frames(29);
  float before = other;
  Frames(1);
  EXPECT_EQ(other, before);  // killed before its step in frame 30
  Frames(60);
  EXPECT_EQ(other, before);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(events.empty());
}

// Records the frame in which each of its two waits ends.
class TweenWaiter : public Component {
 public:
  TweenHandle tween;
  // Belongs to the test and must be set before Start runs the routine. The tests set it right
  // after AddComponent, before the next frame.
  std::vector<int>* frames = nullptr;

 protected:
  void Start() override { StartRoutine(Wait()); }
  Routine Wait() {
    co_await tween.WaitForStart();
    frames->push_back(static_cast<int>(Time::frameCount()));
    co_await tween.WaitForCompletion();
    frames->push_back(static_cast<int>(Time::frameCount()));
  }
};

TEST_F(ControlTest, RoutinesWaitForATween) {
  std::vector<int> frames;
  auto* waiter = Object::Create("waiter")->AddComponent<TweenWaiter>();
  waiter->frames = &frames;
  // The delay of 15 frames ends in frame 15 and the 30 frames of tweening in frame 45. The routine
  // notices each one frame later, at 16 and 46.
  waiter->tween = FloatTo(1, 0.5).SetDelay(0.25);
  Frames(60);
  // Routines run before tweens within a frame, so they see a tween's news one frame later.
  EXPECT_THAT(frames, ElementsAre(16, 46));

  std::vector<int> killedFrames;
  auto* second = Object::Create("second")->AddComponent<TweenWaiter>();
  second->frames = &killedFrames;
  Tween killed = FloatTo(2, 1);
  second->tween = killed;
  Frames(10);
  // The tween begins in frame 61 and is killed after frame 70, so the waits end at 62 and 71. A
  // kill must end the wait for completion too, or the routine would wait forever.
  killed.Kill();
  Frames(2);
  EXPECT_THAT(killedFrames, ElementsAre(62, 71));
}

TEST_F(ControlTest, HandlesOutliveAnEngineReset) {
  bool touched = false;
  Tween t = Tweens::To<float>([] { return 0.f; }, [&](float) { touched = true; }, 1.f, 1).OnComplete([&] {
    touched = true;
  });
  Sequence s = Tweens::Sequence().Append(FloatTo(1, 1)).AppendCallback([&] { touched = true; });
  Engine::Reset();
  // The frame length is set again because the reset gives the engine a new state, and the frame
  // counts here rely on 1/60 second.
  Engine::Get().time().fixedStep = 1.0 / 60;
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  // The handles refer to tweens the reset has removed. Using them must do nothing, and above all
  // must not run the old callbacks.
  t.Complete();
  s.Complete();
  s.Play();
  // 90 frames are 1.5 seconds, longer than either tween, so a survivor would have set the flag.
  Frames(90);
  EXPECT_FALSE(touched);
  EXPECT_EQ(Tweens::TotalActive(), 0);
}

}  // namespace
}  // namespace sw::test
