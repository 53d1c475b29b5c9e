// The swipe recogniser and the secret sequence, fed by real touches through
// the input queue on the fixed step (160 dpi: one centimetre is 63 pixels).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "game/foundation/AppServices.h"
#include "game/testerroom/SecretGesture.h"
#include "game/testerroom/SwipeManager.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using LarkmoorSDK::LarkmoorKonami;
using LarkmoorSDK::Swipe;
using LarkmoorSDK::SwipeManager;

constexpr float kPixelsPerCm = 160.0f / 2.54f;

class SwipeTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    AppServices::Device().SetScreen(1080, 1920, 160);
    sw::Input::Reset();
    sw::Input::Install();
  }
  void TearDown() override {
    sw::Input::Reset();
    GameTest::TearDown();
  }

  // A finger pressed at `from`, moved in four steps to `from + by`, and lifted.
  static void SwipeBy(sw::Vec2 by, sw::Vec2 from = {540, 960}) {
    sw::Input::QueueTouchDown(0, from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      sw::Input::QueueTouchMove(0, from + by * (static_cast<float>(i) / 4));
      Frames(1);
    }
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  static sw::Vec2 AtAngle(float degrees, float cm) {
    const float r = degrees * 3.14159265f / 180.0f;
    return sw::Vec2{std::cos(r), std::sin(r)} * (cm * kPixelsPerCm);
  }

  // A detector that records what it sees.
  SwipeManager* Detector(bool eight = false) {
    sw::Object* o = sw::Object::Create("Swipes");
    auto* d = o->AddComponent<SwipeManager>();
    d->useEightDirections = eight;
    SwipeManager::AddSwipeListener(d, [this](Swipe s) { seen_.push_back(s); });
    Frames(1);
    return d;
  }
  std::vector<Swipe> seen_;
};

struct DirectionCase {
  float degrees;
  bool eight;
  Swipe expected;
};

class SwipeDirectionTest : public SwipeTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(SwipeDirectionTest, FingerMovementGivesItsSector) {
  Detector(GetParam().eight);
  SwipeBy(AtAngle(GetParam().degrees, 3));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], GetParam().expected) << LarkmoorSDK::ToString(seen_[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SwipeDirectionTest,
    ::testing::Values(
        // Four directions: the vertical sectors are the wide ones, and no diagonal comes out.
        DirectionCase{90, false, Swipe::Up}, DirectionCase{45, false, Swipe::Up},
        DirectionCase{20, false, Swipe::Right}, DirectionCase{315, false, Swipe::Down},
        DirectionCase{180, false, Swipe::Left}, DirectionCase{160, false, Swipe::Left},
        DirectionCase{140, false, Swipe::Up},
        // Eight directions.
        DirectionCase{45, true, Swipe::UpRight}, DirectionCase{80, true, Swipe::Up},
        DirectionCase{135, true, Swipe::UpLeft}, DirectionCase{225, true, Swipe::DownLeft},
        DirectionCase{315, true, Swipe::DownRight}, DirectionCase{0, true, Swipe::Right}),
    [](const ::testing::TestParamInfo<DirectionCase>& p) {
      return std::string(p.param.eight ? "Eight" : "Four") +
             std::to_string(static_cast<int>(p.param.degrees));
    });

TEST_F(SwipeTest, ShortMovesAndTapsRaiseNothingAndAPressGivesOneSwipe) {
  SwipeManager* d = Detector();
  SwipeBy({0, 0});            // a tap
  SwipeBy(AtAngle(0, 0.4f));  // below the 0.5 cm minimum
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(SwipeManager::IsSwiping());
  SwipeBy(AtAngle(0, 0.6f));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], Swipe::Right);
  // A longer minimum of the detector applies.
  d->minSwipeLength = 1.0f;
  SwipeBy(AtAngle(0, 0.8f));
  EXPECT_EQ(seen_.size(), 1u);
}

// --- the secret sequence

struct Step {
  Swipe swipe;
  double pauseBefore = 0.2;  // seconds before the swipe
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  int entered;  // how often the sequence counted as entered
};

sw::Vec2 Towards(Swipe s) {
  switch (s) {
    case Swipe::Up:
      return {0, 300};
    case Swipe::Down:
      return {0, -300};
    case Swipe::Left:
      return {-300, 0};
    case Swipe::None:
      return {12, 0};  // under the minimum length
    default:
      return {300, 0};
  }
}

class SecretSequenceTest : public SwipeTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SecretSequenceTest, RaisesTheEventOnlyForTheWholeSequenceInTime) {
  sw::Object* o = sw::Object::Create("SecretGesture");
  auto* konami = o->AddComponent<LarkmoorKonami>();
  konami->secretCode = {Swipe::Up, Swipe::Up, Swipe::Down, Swipe::Left};
  int entered = 0;
  konami->OnKonamiEntered.Add(konami, [&] { ++entered; });
  Frames(1);
  for (const Step& s : GetParam().steps) {
    Frames(static_cast<int>(std::lround(s.pauseBefore * 60)));
    SwipeBy(Towards(s.swipe));
  }
  EXPECT_EQ(entered, GetParam().entered);
}

const Step U{Swipe::Up}, D{Swipe::Down}, L{Swipe::Left}, R{Swipe::Right};

INSTANTIATE_TEST_SUITE_P(
    Sequences, SecretSequenceTest,
    ::testing::Values(SequenceCase{"Right", {U, U, D, L}, 1},
                      SequenceCase{"Twice", {U, U, D, L, U, U, D, L}, 2},
                      SequenceCase{"WrongLast", {U, U, D, R}, 0},
                      // A wrong swipe resets; it is not the first step of a new attempt.
                      SequenceCase{"WrongInTheMiddleThenWhole", {U, D, U, U, D, L}, 1},
                      SequenceCase{"WrongIsNotAStart", {U, U, U, D, L}, 0},
                      // More than 3 s between two swipes starts the count afresh.
                      SequenceCase{"TooSlow", {U, U, {Swipe::Down, 4.0}, L}, 0},
                      SequenceCase{"TooSlowThenAgain", {U, U, {Swipe::Up, 4.0}, U, D, L}, 1},
                      SequenceCase{"JustInTime", {U, U, {Swipe::Down, 2.7}, L}, 1},
                      // Swipes too short to count do not disturb the sequence.
                      SequenceCase{"ShortMovesIgnored", {U, U, {Swipe::None}, D, L}, 1}),
    [](const ::testing::TestParamInfo<SequenceCase>& p) { return std::string(p.param.name); });

TEST_F(SwipeTest, InterruptedPressAndDestroyedDetector) {
  sw::Object* o = sw::Object::Create("SecretGesture");
  auto* konami = o->AddComponent<LarkmoorKonami>();
  konami->secretCode = {Swipe::Up, Swipe::Right};
  int entered = 0;
  konami->OnKonamiEntered.Add(konami, [&] { ++entered; });
  Frames(1);
  SwipeBy(Towards(Swipe::Up));
  // A press cut off by an input reset (the app sent to the background) gives no swipe.
  sw::Input::QueueTouchDown(0, {100, 500});
  Frames(1);
  sw::Input::QueueTouchMove(0, {400, 500});
  Frames(1);
  sw::Input::Reset();
  Frames(1);
  EXPECT_EQ(konami->stepsDone, 1);
  SwipeBy(Towards(Swipe::Right));
  EXPECT_EQ(entered, 1);
  // Once the detector is gone its handler is too.
  sw::Object::Destroy(o);
  Frames(1);
  EXPECT_EQ(SwipeManager::state().OnSwipeDetected.listenerCount(), 0u);
  SwipeBy(Towards(Swipe::Up));
  SwipeBy(Towards(Swipe::Right));
  EXPECT_EQ(entered, 1);
}

}  // namespace
}  // namespace sprig
