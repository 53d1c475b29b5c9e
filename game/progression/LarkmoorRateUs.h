#pragma once
// The won-puzzle counter behind the rate-us prompt. Every won puzzle adds one
// to the stored count "rate_us_event_count" (races do not count); the win
// screen asks TryToPromptRateUs() when it shows its button bar.
//
// Asking to rate the app is an action for parents and belongs behind the
// parental gate, so the counter shows nothing itself: TryToPromptRateUs()
// reads the count and answers whether the threshold has been reached, and a
// prompt, once the game has one, is installed as onPromptDue.
//
// The component carries the scene's threshold (eventThreshold, 5 unless the
// scene sets another value); the first instance created is the shared one. The
// static operations work without an instance, with the default threshold.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/PrefKeys.h"

namespace sprig::LarkmoorSDK {

class LarkmoorRateUs : public sw::Component {
 public:
  static constexpr std::string_view EVENT_COUNT_KEY = PrefKeys::RATE_US_EVENT_COUNT_KEY;
  static constexpr int32_t DEFAULT_EVENT_THRESHOLD = 5;

  const char* kind() const override { return "LarkmoorRateUs"; }

  int32_t eventThreshold = DEFAULT_EVENT_THRESHOLD;

  static LarkmoorRateUs* Instance() { return instance_.get(); }

  // One more won puzzle.
  static void IncrementEventCount();
  static int32_t EventCount();
  // Reads the count; true when it has reached the shared instance's threshold
  // (then onPromptDue, if installed, is called with the count).
  static bool TryToPromptRateUs();

  static inline std::function<void(int32_t count)> onPromptDue;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline sw::Ref<LarkmoorRateUs> instance_;
};

}  // namespace sprig::LarkmoorSDK
