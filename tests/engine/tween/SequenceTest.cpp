// Sequences: where entries land on the timeline, the frame every callback and
// tween event runs in, nesting with eases, loops, and building rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Component.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Checks when sequence entries run by logging each event with the frame it fires in and comparing
// the whole log. Frames advance by 1/60 s, so an entry at time T is expected in frame T * 60, and
// one at time 0 in frame 1. The two helpers build linear tweens, one that logs its start and end
// and one that stays silent. They capture the float by reference, so it must outlive the playing
// tween. The tests go from placement and ordering to nesting, loops and refused entries.
class SequenceTest : public TweenTest {
 protected:
  // A linear tween of `v` that notes its start and its end.
  Tween Linear(float& v, float end, double duration, const std::string& name) {
    return Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart(Note(name + ".start"))
        .OnComplete(Note(name + ".end"));
  }
  Tween Plain(float& v, float end, double duration) {
    return Tweens::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, JoinsInsertsIntervalsAndCallbacksRunInTheirFrames) {
  float a = 0, b = 0, c = 0, d = 0;
  Sequence s = Tweens::Sequence()
                   .Append(Linear(a, 1, 0.5, "A"))        // 0 .. 0.5
                   .Join(Linear(b, 1, 0.25, "B"))         // 0 .. 0.25
                   .AppendCallback(Note("c1"))            // 0.5
                   .AppendInterval(0.5)                   // 0.5 .. 1
                   .AppendCallback(Note("c2"))            // 1
                   .Insert(0.25, Linear(c, 1, 1.0, "C"))  // 0.25 .. 1.25
                   .InsertCallback(2.5, Note("c3"))       // 2.5
                   .Append(Linear(d, 1, 0.5, "D"))        // 2.5 .. 3
                   .OnComplete(Note("sequence"));
  // The callback inserted at 2.5 moves the end of the sequence, which is why D is appended there
  // and not at 1.25 where C ends.
  EXPECT_DOUBLE_EQ(s.Duration(), 3.0);
  Frames(15);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 1.f);
  // C begins exactly at 0.25 s, so it has started by now but has had no time to move.
  EXPECT_EQ(c, 0.f);
  Frames(200);
  // Within a frame, what ends comes before what begins: B.end precedes C.start at frame 15, and
  // A.end precedes c1 at frame 30.
  EXPECT_THAT(events, ElementsAre("A.start@1", "B.start@1", "B.end@15", "C.start@15", "A.end@30", "c1@30",
                                  "c2@60", "C.end@75", "c3@150", "D.start@150", "D.end@180", "sequence@180"));
  EXPECT_EQ(d, 1.f);
}

TEST_F(SequenceTest, ThirtyTenthSecondStepsEndAtThreeSeconds) {
  float v = 0;
  std::vector<int> stepFrames;
  Sequence s = Tweens::Sequence();
  for (int k = 1; k <= 30; ++k) {
    // All thirty tweens drive the same float, each continuing from where the one before it
    // stopped.
    s.Append(Plain(v, static_cast<float>(k), 0.1).OnComplete([&] { stepFrames.push_back(Frame()); }));
  }
  s.OnComplete(Note("sequence"));
  // Adding 0.1 thirty times is not exact in binary, so the total gets a tolerance while the frames
  // below must still match exactly.
  EXPECT_NEAR(s.Duration(), 3.0, 1e-9);
  Frames(179);
  EXPECT_TRUE(s.IsActive());
  Frames(1);
  EXPECT_THAT(events, ElementsAre("sequence@180"));
  std::vector<int> expected;
  for (int k = 1; k <= 30; ++k) expected.push_back(6 * k);  // every step on its own frame, no drift
  EXPECT_THAT(stepFrames, ElementsAreArray(expected));
  EXPECT_EQ(v, 30.f);
}

TEST_F(SequenceTest, CallbackAtTwoAndAHalfSecondsRunsInTheFrameThatCrossesIt) {
  // The later callback is added first, so the log shows that time decides and not the order of the
  // calls.
  Tweens::Sequence().InsertCallback(2.5, Note("late")).InsertCallback(0.1, Note("early"));
  Frames(149);
  EXPECT_THAT(events, ElementsAre("early@6"));
  Frames(1);
  EXPECT_THAT(events, ElementsAre("early@6", "late@150"));
}

// Runs the given function from inside a frame's update. It must be set before the frame numbered
// buildFrame, since calling an empty std::function throws.
class SequenceBuilder : public Component {
 public:
  std::function<void()> build;
  int buildFrame = 0;

 protected:
  void Update() override {
    if (static_cast<int>(Time::frameCount()) == buildFrame) build();
  }
};

TEST_F(SequenceTest, SequenceBuiltDuringAFrameStartsOnTheNextFrame) {
  float v = 0;
  auto* builder = Object::Create("builder")->AddComponent<SequenceBuilder>();
  builder->buildFrame = 5;
  builder->build = [&] {
    Tweens::Sequence()
        .InsertCallback(0, Note("zero"))
        .Append(Linear(v, 1, 1.0, "tween"))
        .InsertCallback(2.5, Note("later"));
  };
  Frames(5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(v, 0.f);
  Frames(1);
  // Frame 6 is the first step of the sequence, so all its times are counted from the end of frame
  // 5: the tween ends at 5 + 60 = 65 and the last callback runs at 5 + 150 = 155.
  EXPECT_THAT(events, ElementsAre("zero@6", "tween.start@6"));
  EXPECT_NEAR(v, 1 / 60.0, 1e-6);
  Frames(200);
  EXPECT_THAT(events, ElementsAre("zero@6", "tween.start@6", "tween.end@65", "later@155"));
}

// The tween is added after three callbacks that sit at 0.5, yet its completion must come before
// them because it ends at that point.
TEST_F(SequenceTest, SameTimeEntriesRunInTheOrderTheyWereAdded) {
  float v = 0;
  Tweens::Sequence()
      .InsertCallback(0.5, Note("first"))
      .InsertCallback(0.5, Note("second"))
      .AppendCallback(Note("third"))  // the end so far is 0.5
      .Insert(0, Plain(v, 1, 0.5).OnComplete(Note("tween")))
      .PrependCallback(Note("zero"));
  Frames(30);
  // A tween that ends at a point finishes before what begins there.
  EXPECT_THAT(events, ElementsAre("zero@1", "tween@30", "first@30", "second@30", "third@30"));
}

TEST_F(SequenceTest, DurationIsTheEndOfTheLastEntry) {
  float v = 0;
  EXPECT_DOUBLE_EQ(Tweens::Sequence().Duration(), 0.0);
  EXPECT_DOUBLE_EQ(Tweens::Sequence().Append(Plain(v, 1, 0.5)).InsertCallback(2, [] {}).Duration(), 2.0);
  // The second insert ends at 0.25, inside the existing timeline, and must not shorten it.
  EXPECT_DOUBLE_EQ(Tweens::Sequence().Insert(1, Plain(v, 1, 0.5)).Insert(0, Plain(v, 1, 0.25)).Duration(),
                   1.5);
  EXPECT_DOUBLE_EQ(Tweens::Sequence().Append(Plain(v, 1, 0.5)).AppendInterval(0.75).Duration(), 1.25);
  // A nested sequence takes its delay and every loop.
  Sequence inner = Tweens::Sequence().Append(Plain(v, 1, 0.5)).SetLoops(2).SetDelay(0.25);
  // The delay counts once and the loops twice: 0.25 + 2 * 0.5 = 1.25.
  EXPECT_DOUBLE_EQ(Tweens::Sequence().Append(inner).Duration(), 1.25);
  // The sequences above were built only to be measured, so they are dropped without being played.
  Tweens::KillAll();
}

TEST_F(SequenceTest, PrependIntervalMovesEverythingLater) {
  float a = 0, b = 0;
  Sequence s = Tweens::Sequence()
                   .Append(Linear(a, 1, 0.5, "A"))
                   .InsertCallback(0.25, Note("cb"))
                   .PrependInterval(0.5)
                   .Join(Linear(b, 1, 0.25, "B"));  // starts with the prepended wait, at 0
  // A is shifted to 0.5 .. 1 and the callback to 0.75, while B fits inside the wait and adds
  // nothing to the length.
  EXPECT_DOUBLE_EQ(s.Duration(), 1.0);
  Frames(60);
  EXPECT_THAT(events, ElementsAre("B.start@1", "B.end@15", "A.start@30", "cb@45", "A.end@60"));
}

TEST_F(SequenceTest, NestedSequencesKeepTheirOwnEases) {
  float x = 0, y = 0, z = 0;
  Sequence inner =
      Tweens::Sequence().Append(Plain(y, 1, 1.0)).InsertCallback(0.5, Note("inner")).SetEase(Ease::InQuad);
  Sequence outer = Tweens::Sequence()
                       .Append(Plain(x, 1, 1.0))
                       .Append(inner)
                       .Join(Plain(z, 1, 1.0).SetEase(Ease::OutCubic))
                       .OnComplete(Note("outer"));
  EXPECT_DOUBLE_EQ(outer.Duration(), 2.0);
  // This is 1.5 s in, half way through the inner sequence and through z, which was joined to it at
  // 1 s.
  Frames(90);
  EXPECT_EQ(x, 1.f);
  EXPECT_NEAR(y, 0.25, 1e-5);   // the inner sequence's time runs in-quad
  EXPECT_NEAR(z, 0.875, 1e-5);  // out-cubic at half way
  // The inner timeline has reached only 0.25 of its length in eased time, so its callback at 0.5
  // is still ahead.
  EXPECT_TRUE(events.empty());
  // The inner callback sits at 0.5 of the inner timeline, which in-quad time reaches at sqrt(0.5) s in.
  Frames(13);
  // The callback is due at 1 + 0.7071 s, or frame 102.4, so frame 103 is the first to pass it.
  EXPECT_THAT(events, ElementsAre("inner@103"));
  Frames(17);
  EXPECT_THAT(events, ElementsAre("inner@103", "outer@120"));
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(z, 1.f);
}

TEST_F(SequenceTest, SequenceEaseShapesItsWholeTimeline) {
  float v = 0;
  Tweens::Sequence().Append(Plain(v, 1, 1.0)).SetEase(Ease::InQuad);
  Frames(30);
  // The tween itself is linear, so the 0.25 comes from the sequence's ease alone: half way
  // squared.
  EXPECT_NEAR(v, 0.25, 1e-5);
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndShowTheStartAgain) {
  float v = 0, alpha = 1;
  Sequence s = Tweens::Sequence()
                   .AppendCallback(Note("a"))
                   .Append(Plain(v, 10, 0.5))
                   .AppendCallback(Note("b"))
                   .SetLoops(3)
                   .OnStepComplete(Note("loop"))
                   .OnComplete(Note("done"));
  Tweens::Sequence().AppendInterval(0.25).Append(Plain(alpha, 0, 0.25)).SetLoops(2);
  Frames(30);
  EXPECT_EQ(alpha, 1.f);  // the fade ended at 0.5, and the second loop shows its start again
  Frames(1);
  // One frame into the second loop the value is a thirtieth of the way from 0 again, not from the
  // 10 it reached before.
  EXPECT_NEAR(v, 10 / 30.0, 1e-4);
  EXPECT_EQ(s.CompletedLoops(), 1);
  EXPECT_EQ(alpha, 1.f);
  Frames(59);
  // A loop's end and the next loop's start share a frame, with the step callback between them.
  // After the third loop nothing restarts, so there is no a@90.
  EXPECT_THAT(events, ElementsAre("a@1", "b@30", "loop@30", "a@30", "b@60", "loop@60", "a@60", "b@90",
                                  "loop@90", "done@90"));
  // The last loop leaves the end values in place, where earlier ones went back to the start.
  EXPECT_EQ(v, 10.f);
  EXPECT_EQ(alpha, 0.f);
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsAndPassCallbacksBothWays) {
  float v = 0;
  Tweens::Sequence()
      .Append(Plain(v, 10, 0.5))
      .InsertCallback(0.25, Note("mid"))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Note("done"));
  Frames(30);
  EXPECT_EQ(v, 10.f);
  // Frame 45 is half way back, where the value is 5 again and the callback at 0.25 is crossed a
  // second time.
  Frames(15);
  EXPECT_NEAR(v, 5, 1e-4);
  Frames(15);
  EXPECT_EQ(v, 0.f);
  EXPECT_THAT(events, ElementsAre("mid@15", "mid@45", "done@60"));
}

// The win pulse: a callback, a punch joined with it, a callback after it, for
// each object, then a wait of one second.
TEST_F(SequenceTest, PulseChainOfTwelveObjects) {
  constexpr int kObjects = 12;
  std::vector<Object*> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(Object::Create("object" + std::to_string(i)));
  Sequence s = Tweens::Sequence();
  for (int i = 0; i < kObjects; ++i) {
    std::string n = std::to_string(i);
    s.AppendCallback(Note("sound" + n));
    // Join starts the punch together with the callback just appended. The next AppendCallback then
    // lands at the punch's end, which is also where the next object's sound goes.
    s.Join(Tweens::PunchScale(objects[i], {1.5f, 1.5f, 1.5f}, 0.1, 10, 0.5).OnComplete(Note("punch" + n)));
    s.AppendCallback(Note("effect" + n));
  }
  s.AppendInterval(1).OnComplete(Note("win"));
  EXPECT_NEAR(s.Duration(), kObjects * 0.1 + 1, 1e-9);

  // Half way through the first 0.1 s punch. The second object's punch starts at frame 6, so it
  // must still be at rest.
  Frames(3);
  EXPECT_GT(objects[0]->transform().localScale().x, 1.5f);  // swinging out
  EXPECT_EQ(objects[1]->transform().localScale(), Vec3::One());
  Frames(140);
  std::vector<std::string> expected = {"sound0@1"};
  for (int i = 0; i < kObjects; ++i) {
    std::string n = std::to_string(i);
    // Punch i ends at frame 6 * (i + 1), and its effect and the next object's sound run in that
    // same frame.
    std::string at = "@" + std::to_string(6 * (i + 1));
    expected.push_back("punch" + n + at);
    expected.push_back("effect" + n + at);
    if (i + 1 < kObjects) expected.push_back("sound" + std::to_string(i + 1) + at);
  }
  // Twelve punches take 1.2 s and the wait 1 s, so 2.2 * 60 = 132.
  expected.push_back("win@132");
  EXPECT_THAT(events, ElementsAreArray(expected));
  for (Object* o : objects) EXPECT_EQ(o->transform().localScale(), Vec3::One());
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstStep) {
  Sequence s = Tweens::Sequence().OnComplete(Note("done"));
  Frames(1);
  EXPECT_THAT(events, ElementsAre("done@1"));
  EXPECT_FALSE(s.IsActive());
  // The handle still reports completion after the sequence has stopped being active.
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, EntriesAreRefusedOnceThingsHaveStarted) {
  float v = 0, w = 0;
  Sequence running = Tweens::Sequence().AppendInterval(1);
  Frames(1);
  Tween late = Plain(v, 1, 0.5);
  // Both additions must be refused. The callback fails the test if it ever runs, and the call
  // chain stays usable after a refusal.
  running.Append(late).AppendCallback([] { FAIL() << "added to a running sequence"; });
  EXPECT_TRUE(Log::HistoryContains("the sequence has already started"));
  EXPECT_DOUBLE_EQ(running.Duration(), 1.0);
  EXPECT_FALSE(late.IsNested());  // still plays on its own

  // Playing for one frame is enough to bar a tween from being nested, so the sequence below stays
  // empty.
  Tween started = Plain(w, 1, 0.5);
  Frames(1);
  Sequence other = Tweens::Sequence().Append(started);
  EXPECT_FALSE(started.IsNested());
  EXPECT_DOUBLE_EQ(other.Duration(), 0.0);

  Tween shared = Plain(w, 2, 0.5);
  Sequence first = Tweens::Sequence().Append(shared);
  Sequence second = Tweens::Sequence();
  // Both appends must be refused: shared already belongs to first, and a sequence cannot hold
  // itself. That leaves second with a length of 0.
  second.Append(shared).Append(second);
  EXPECT_DOUBLE_EQ(first.Duration(), 0.5);
  EXPECT_DOUBLE_EQ(second.Duration(), 0.0);
  EXPECT_TRUE(Log::HistoryContains("already inside a sequence"));
  EXPECT_TRUE(Log::HistoryContains("cannot contain itself"));

  Frames(60);
  // The refused tween has finished by itself, so a refusal does not stop or discard it.
  EXPECT_EQ(v, 1.f);
  EXPECT_FALSE(running.IsActive());
}

TEST_F(SequenceTest, InfiniteLoopsInsideASequencePlayOnce) {
  float v = 0;
  Sequence s = Tweens::Sequence().Append(Plain(v, 1, 0.5).SetLoops(-1)).OnComplete(Note("done"));
  // An endless child would leave the sequence without an end, so it counts as a single pass of 0.5
  // s.
  EXPECT_DOUBLE_EQ(s.Duration(), 0.5);
  Frames(30);
  EXPECT_THAT(events, ElementsAre("done@30"));
}

}  // namespace
}  // namespace sw::test
