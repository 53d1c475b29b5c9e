/*
 * Turns a press and its release, by touch or primary mouse button, into a direction and hands it
 * to the listeners. Update runs DetectSwipe once auto-detection is on; IsSwipingDirection runs the
 * same step on demand. The input helpers store the two press positions in the shared State, and
 * DetectSwipe measures the distance between them, converts it to centimetres with the dpcm that
 * Awake set, and classifies it. PressBegan rearms the detector, and a detected swipe disarms it
 * until the next press.
 */
#include "game/testerroom/SwipeManager.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "game/foundation/AppServices.h"

namespace sprig::LarkmoorSDK {
namespace {

// Walked in this order: the straight directions first, so the diagonals
// (longer than one) only take what is left between them.
constexpr std::array<std::pair<Swipe, sw::Vec2>, 8> cardinalDirections{{
    {Swipe::Up, CardinalDirection::Up},
    {Swipe::Down, CardinalDirection::Down},
    {Swipe::Right, CardinalDirection::Right},
    {Swipe::Left, CardinalDirection::Left},
    {Swipe::UpRight, CardinalDirection::UpRight},
    {Swipe::UpLeft, CardinalDirection::UpLeft},
    {Swipe::DownRight, CardinalDirection::DownRight},
    {Swipe::DownLeft, CardinalDirection::DownLeft},
}};

float Dot(sw::Vec2 a, sw::Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// Reads the setting from the registered detector; with none registered the answer is false, so a
// swipe is then measured at release.
bool TriggerAtMinLength() {
  SwipeManager* i = SwipeManager::state().instance.get();
  return i && i->triggerSwipeAtMinLength;
}

// Clearing swipeEnded is what allows this press to report a swipe: DetectSwipe returns early while
// the flag is still set from the one before.
void PressBegan(sw::Vec2 position) {
  auto& s = SwipeManager::state();
  s.firstPressPos = position;
  s.swipeStartTime = sw::Time::time();
  s.swipeEnded = false;
}

// The first touch: true when a swipe may be measured this frame.
bool GetTouchInput() {
  if (sw::Input::touchCount() == 0) return false;
  const sw::Touch t = sw::Input::GetTouch(0);
  switch (t.phase) {
    case sw::TouchPhase::Began:
      PressBegan(t.position);
      return false;
    case sw::TouchPhase::Ended:
      SwipeManager::state().secondPressPos = t.position;
      return true;
    default:
      // A finger still down is measured each frame when swipes trigger at the minimum length;
      // otherwise movement is ignored until the release.
      if (TriggerAtMinLength()) {
        SwipeManager::state().secondPressPos = t.position;
        return true;
      }
      return false;
  }
}

// The primary mouse button, as a finger.
bool GetMouseInput() {
  if (sw::Input::GetMouseButtonDown(0)) {
    PressBegan(sw::Input::mousePosition());
    return false;
  }
  if (sw::Input::GetMouseButtonUp(0)) {
    SwipeManager::state().secondPressPos = sw::Input::mousePosition();
    return true;
  }
  if (TriggerAtMinLength() && sw::Input::GetMouseButton(0)) {
    SwipeManager::state().secondPressPos = sw::Input::mousePosition();
    return true;
  }
  return false;
}

}  // namespace

std::string_view ToString(Swipe swipe) {
  switch (swipe) {
    case Swipe::Up:
      return "Up";
    case Swipe::Down:
      return "Down";
    case Swipe::Left:
      return "Left";
    case Swipe::Right:
      return "Right";
    case Swipe::UpLeft:
      return "UpLeft";
    case Swipe::UpRight:
      return "UpRight";
    case Swipe::DownLeft:
      return "DownLeft";
    case Swipe::DownRight:
      return "DownRight";
    // None and values outside the enum both end up here.
    default:
      return "None";
  }
}

SwipeManager::State& SwipeManager::state() {
  return sw::Engine::Get().Service<State>();
}

void SwipeManager::Awake() {
  State& s = state();
  s.instance = sw::Ref<SwipeManager>(this);
  // The app's device service has priority over the engine's value. A density of zero or less would
  // make dpcm unusable as a divisor, so the default replaces it: 72 / 2.54 gives about 28.3 pixels
  // per centimetre, and a 0.5 cm swipe then needs about 14.2 pixels.
  float dpi = AppServices::installed() ? AppServices::Device().Dpi() : sw::Engine::Get().dpi();
  if (dpi <= 0) dpi = defaultDPI;
  s.dpcm = dpi / dpcmFactor;
}

void SwipeManager::Update() {
  if (state().autoDetectSwipes) DetectSwipe();
}

// The returned id is the one RemoveSwipeListener takes, with or without an owner.
uint64_t SwipeManager::AddSwipeListener(sw::Component* owner, std::function<void(Swipe)> listener) {
  State& s = state();
  s.autoDetectSwipes = true;
  return owner ? s.OnSwipeDetected.Add(owner, std::move(listener))
               : s.OnSwipeDetected.Add(std::move(listener));
}

void SwipeManager::RemoveSwipeListener(uint64_t id) {
  state().OnSwipeDetected.Remove(id);
}

void SwipeManager::DetectSwipe() {
  State& s = state();
  // The touch first; the mouse only when the touch has nothing to say.
  const bool measure = GetTouchInput() || GetMouseInput();
  if (!measure) {
    // A frame with nothing to measure clears the last result, so after a release the direction
    // lasts until the next detection step without input.
    s.swipeDirection = Swipe::None;
    return;
  }
  // This press has already been reported. The direction stays as it is, so several
  // IsSwipingDirection calls in one frame get the same answer without a second event.
  if (s.swipeEnded) return;
  const sw::Vec2 currentSwipe = s.secondPressPos - s.firstPressPos;
  const float swipeCm = currentSwipe.Length() / s.dpcm;
  SwipeManager* settings = s.instance.get();
  const float minLength = settings ? settings->minSwipeLength : 0.5f;
  if (swipeCm < minLength) {
    // While a held finger is still short of the minimum, the result is left alone; a release that
    // falls short counts as no swipe.
    if (!TriggerAtMinLength()) s.swipeDirection = Swipe::None;
    return;
  }
  s.swipeEndTime = sw::Time::time();
  s.swipeDirection = GetSwipeDirByTouchingEvent(currentSwipe, settings && settings->useEightDirections);
  // Set before the listeners run: one that calls IsSwipingDirection re-enters DetectSwipe, which
  // then returns early instead of invoking them again.
  s.swipeEnded = true;
  s.OnSwipeDetected.Invoke(s.swipeDirection);
}

bool SwipeManager::IsSwiping() {
  return state().swipeDirection != Swipe::None;
}

bool SwipeManager::IsSwipingDirection(Swipe dir) {
  DetectSwipe();
  return state().swipeDirection == dir;
}

Swipe SwipeManager::GetSwipeDirByTouchingEvent(sw::Vec2 swipe, bool eightDirections) {
  const float length = swipe.Length();
  // Very short vectors become zero, whose dot product with each direction is 0, so no threshold is
  // passed and the result is None.
  const sw::Vec2 normalized = length > 0.00001f ? swipe / length : sw::Vec2{};
  const float threshold = eightDirections ? eightDirAngle : fourDirAngle;
  for (const auto& [direction, vector] : cardinalDirections) {
    // The first match wins. With eight directions, (1, 1) normalises to (0.707, 0.707): Up and
    // Right score 0.707, below 0.906, and UpRight scores 1.414. With four, one straight direction
    // scores at least 0.707, above 0.5, so the diagonals are never reached; (0.8, 0.6) gives Up,
    // which is tested before Right.
    if (Dot(vector, normalized) > threshold) return direction;
  }
  return Swipe::None;
}

void SwipeManager::Dump(sw::DumpFields& out) const {
  out.Add("swipeDirection", std::string(ToString(state().swipeDirection)));
  out.Add("minSwipeLength", minSwipeLength);
}

}  // namespace sprig::LarkmoorSDK
