#pragma once
// Swipes from real touch input. A press and its release on the screen become
// one of eight directions when the finger travelled at least minSwipeLength
// centimetres; LarkmoorKonami (SecretGesture.h) matches the stream of swipes
// against a secret sequence.
//
// The detection state is shared by every detector (one per scene is assumed):
// it lives in an engine service, so each engine run (and each test) starts
// afresh. Detection runs every frame, on every detector, once a listener has
// been added to OnSwipeDetected(); a press yields at most one swipe.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vec.h"

namespace sprig::LarkmoorSDK {

enum class Swipe : int32_t {
  None = 0,
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  UpLeft = 5,
  UpRight = 6,
  DownLeft = 7,
  DownRight = 8,
};

std::string_view ToString(Swipe swipe);

// Direction vectors in screen space (x to the right, y upwards). The
// diagonals are not normalised: their length is the square root of two.
struct CardinalDirection {
  static constexpr sw::Vec2 Up{0, 1};
  static constexpr sw::Vec2 Down{0, -1};
  static constexpr sw::Vec2 Right{1, 0};
  static constexpr sw::Vec2 Left{-1, 0};
  static constexpr sw::Vec2 UpRight{1, 1};
  static constexpr sw::Vec2 UpLeft{-1, 1};
  static constexpr sw::Vec2 DownRight{1, -1};
  static constexpr sw::Vec2 DownLeft{-1, -1};
};

class SwipeManager : public sw::Component {
 public:
  // Dot-product thresholds of a direction's sector (eight or four directions).
  static constexpr float eightDirAngle = 0.906f;
  static constexpr float fourDirAngle = 0.5f;
  // Screen density used when the platform reports none, and inches to centimetres.
  static constexpr float defaultDPI = 72.0f;
  static constexpr float dpcmFactor = 2.54f;

  const char* kind() const override { return "SwipeManager"; }
  void Dump(sw::DumpFields& out) const override;

  // Settings; detection uses those of the most recently created detector.
  float minSwipeLength = 0.5f;  // centimetres
  bool triggerSwipeAtMinLength = false;
  bool useEightDirections = false;

  // Listeners receive every detected swipe. Adding one switches detection on
  // for good (removing it leaves detection on).
  static uint64_t AddSwipeListener(sw::Component* owner, std::function<void(Swipe)> listener);
  static void RemoveSwipeListener(uint64_t id);

  // One detection step (the frame loop runs it while detection is on).
  static void DetectSwipe();
  // The last result is not None.
  static bool IsSwiping();
  // Runs one detection step and compares its result with `dir`.
  static bool IsSwipingDirection(Swipe dir);
  static bool IsSwipingUp() { return IsSwipingDirection(Swipe::Up); }
  static bool IsSwipingDown() { return IsSwipingDirection(Swipe::Down); }
  static bool IsSwipingLeft() { return IsSwipingDirection(Swipe::Left); }
  static bool IsSwipingRight() { return IsSwipingDirection(Swipe::Right); }
  static bool IsSwipingUpLeft() { return IsSwipingDirection(Swipe::UpLeft); }
  static bool IsSwipingUpRight() { return IsSwipingDirection(Swipe::UpRight); }
  static bool IsSwipingDownLeft() { return IsSwipingDirection(Swipe::DownLeft); }
  static bool IsSwipingDownRight() { return IsSwipingDirection(Swipe::DownRight); }

  // The direction of a swipe vector (None for a zero vector or when no sector matches).
  static Swipe GetSwipeDirByTouchingEvent(sw::Vec2 swipe, bool eightDirections);

  // The shared detection state, for the dump and tests.
  struct State {
    float dpcm = defaultDPI / dpcmFactor;
    double swipeStartTime = 0, swipeEndTime = 0;
    bool autoDetectSwipes = false;
    bool swipeEnded = false;
    Swipe swipeDirection = Swipe::None;
    sw::Vec2 firstPressPos, secondPressPos;
    sw::Ref<SwipeManager> instance;
    sw::Event<Swipe> OnSwipeDetected;
  };
  static State& state();

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace sprig::LarkmoorSDK
