// Routines: every kind of wait, nesting, and stopping with the owner.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "CoreTestSupport.h"
#include "engine/core/Routine.h"

namespace sw::test {
namespace {

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = Object::Create("owner")->AddComponent<Component>();
  }
  // Frame in which each mark was reached.
  std::vector<std::pair<std::string, uint64_t>> marks;
  void Mark(const std::string& what) { marks.emplace_back(what, Time::frameCount()); }
  Component* owner = nullptr;
};

TEST_F(RoutineTest, SecondsResumeInTheFrameThatCrossesTheTime) {
  // The lambda is kept in a named local because a coroutine reads its captures from the closure
  // object, which must therefore outlive the routine.
  auto routine = [this]() -> Routine {
    Mark("start");
    co_await WaitSeconds{2.5};
    Mark("after 2.5");
    for (int i = 0; i < 30; ++i) co_await WaitSeconds{0.1};
    Mark("after 3.0 more");
  };
  owner->StartRoutine(routine());
  Frames(400);
  ASSERT_EQ(marks.size(), 3u);
  // StartRoutine runs the body up to its first wait at once, before any frame, hence frame 0.
  EXPECT_EQ(marks[0].second, 0u);
  EXPECT_EQ(marks[1].second, 150u);  // 2.5 s at 60 frames a second, not 151
  // Each wait starts in the frame the previous one ended, so 30 waits of 6 frames.
  EXPECT_EQ(marks[2].second, 150u + 180u);
}

TEST_F(RoutineTest, FramesConditionsAndEndOfFrame) {
  bool flag = false;
  auto routine = [&]() -> Routine {
    co_await NextFrame{};
    Mark("next");
    co_await WaitUntil{[&] { return flag; }};
    Mark("flag");
    co_await EndOfFrame{};
    Mark("end");
  };
  owner->StartRoutine(routine());
  Frames(3);
  flag = true;
  Frames(1);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].second, 1u);
  // The flag is set after frame 3, so the condition is first seen true in frame 4. EndOfFrame then
  // resumes within that same frame.
  EXPECT_EQ(marks[1].second, 4u);
  EXPECT_EQ(marks[2].second, 4u);
}

// What an idle window sleeps by: the real seconds until the first routine is due.
TEST_F(RoutineTest, SecondsToTheNextResumeFollowTheWaitsAndTheTimeScale) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::function<Routine()> routine;
    float timeScale;
    double seconds;  // after one frame of 1/60 s
  } cases[] = {
      {"no routine", nullptr, 1, inf},
      {"game seconds", [] { return []() -> Routine { co_await WaitSeconds{2}; }(); }, 1, 2 - 1.0 / 60},
      {"game seconds at half speed", [] { return []() -> Routine { co_await WaitSeconds{2}; }(); }, 0.5f,
       (2 - 0.5 / 60) / 0.5},
      {"game seconds with time stopped", [] { return []() -> Routine { co_await WaitSeconds{2}; }(); }, 0,
       inf},
      {"real seconds with time stopped",
       [] { return []() -> Routine { co_await WaitSecondsRealtime{2}; }(); }, 0, 2 - 1.0 / 60},
      {"every next frame",
       [] {
         return []() -> Routine {
           for (;;) co_await NextFrame{};
         }();
       },
       1, 0},
      {"a condition", [] { return []() -> Routine { co_await WaitUntil{[] { return false; }}; }(); }, 1, 0},
      {"ended", [] { return []() -> Routine { co_return; }(); }, 1, inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60;
    Component* holder = Object::Create("holder")->AddComponent<Component>();
    Time::SetTimeScale(c.timeScale);
    if (c.routine) holder->StartRoutine(c.routine());
    Frames(1);
    const TimeState& t = Engine::Get().time();
    const double got = Engine::Get().routines().SecondsToNextResume(t.time, t.unscaledTime, t.timeScale);
    if (std::isinf(c.seconds))
      EXPECT_TRUE(std::isinf(got)) << got;
    else
      EXPECT_NEAR(got, c.seconds, 1e-6);
  }
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
  auto child = [this]() -> Routine {
    co_await WaitSeconds{0.5};
    Mark("child done");
  };
  auto parent = [&, this]() -> Routine {
    co_await child();
    Mark("parent resumed");
    co_await []() -> Routine { co_return; }();  // finishes at once: no wait
    Mark("instant child");
  };
  owner->StartRoutine(parent());
  Frames(40);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].second, 30u);
  // The parent resumes in the frame its child ends, 0.5 s or 30 frames in, with no extra frame for
  // the hand-over.
  EXPECT_EQ(marks[1].second, 30u);
  EXPECT_EQ(marks[2].second, 30u);
}

TEST_F(RoutineTest, StopsWithItsOwnerAndOnDeactivation) {
  int ticks = 0;
  auto counter = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  };
  owner->StartRoutine(counter());
  Frames(2);
  // One tick comes from StartRoutine itself and one from each of the two frames.
  EXPECT_EQ(ticks, 3);
  owner->object()->SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  owner->object()->SetActive(true);
  RoutineHandle h = owner->StartRoutine(counter());
  // The new counter has already ticked once, making 4. With the destroy pending, it is not resumed
  // in the next frame.
  Object::Destroy(owner->object());
  Frames(2);
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(h->finished());
  EXPECT_EQ(Engine::Get().routines().runningCount(), 0u);
}

// A start scene replaced while its routine waits for a child (a request) stops both.
TEST_F(RoutineTest, AParentWaitingForAChildStopsWithTheOwner) {
  auto child = [this]() -> Routine {
    co_await WaitSeconds{5};
    Mark("child done");
  };
  auto parent = [&, this]() -> Routine {
    co_await child();
    Mark("parent resumed");
  };
  RoutineHandle h = owner->StartRoutine(parent());
  Frames(2);
  Object::Destroy(owner->object());
  // The child's 5 s are 300 frames, so running 400 would show its mark if it had outlived the
  // owner.
  Frames(400);
  EXPECT_TRUE(h->finished());
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(Engine::Get().routines().runningCount(), 0u);
}

TEST_F(RoutineTest, ExplicitStopEndsTheRoutineAndWhoeverWaitsForIt) {
  RoutineHandle inner;
  bool parentResumed = false;
  auto waiting = [&]() -> Routine { co_await WaitSeconds{10}; };
  inner = owner->StartRoutine(waiting());
  auto parent = [&]() -> Routine {
    // WaitFor takes the handle of a routine that was started separately, where the tests above
    // await a routine directly.
    co_await WaitFor{inner};
    parentResumed = true;
  };
  RoutineHandle outer = owner->StartRoutine(parent());
  Frames(1);
  owner->StopRoutine(inner);
  Frames(2);
  EXPECT_TRUE(inner->finished());
  EXPECT_TRUE(outer->finished());
  // Being stopped does not count as finishing normally: the waiting routine is ended too, and the
  // code after its wait never runs. Both handles still report finished.
  EXPECT_FALSE(parentResumed);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartRoutines) {
  // The refused routine must never run: not at once, not in later frames, and not once the owner
  // is active again (a routine kept in a queue would wake then).
  auto routine = [this]() -> Routine {
    Mark("ran");
    co_await NextFrame{};
    Mark("resumed");
  };
  owner->object()->SetActive(false);
  EXPECT_EQ(owner->StartRoutine(routine()), nullptr);
  Frames(3);
  owner->object()->SetActive(true);
  Frames(3);
  EXPECT_TRUE(marks.empty());
  // The same owner, active, runs the same body: the marks above would have shown up.
  owner->StartRoutine(routine());
  Frames(3);
  EXPECT_EQ(marks.size(), 2u);
}

}  // namespace
}  // namespace sw::test
