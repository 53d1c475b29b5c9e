#pragma once
// The race's countdown: the digits 3, 2, 1 grow in and fade out one after the
// other over a circle, with a short intro line above, before the strip starts
// to scroll. The countdown appends itself to the race's main sequence, so that
// a pause of the race freezes it too.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

namespace sw {
class Image;
class Text;
}  // namespace sw

namespace sprig {

class Countdown : public sw::Component {
 public:
  const char* kind() const override { return "Countdown"; }
  void Dump(sw::DumpFields& out) const override;

  // Seconds of every countdown step.
  static constexpr float DELAY = 0.4f;
  // Seconds one digit takes: grow in, hold, shrink away; the next digit grows in
  // as soon as this one has gone, so that the circle never stands empty.
  static constexpr float DIGIT_DURATION = 2.5f;
  static constexpr float HOLD = DIGIT_DURATION - 2 * DELAY;

  // The first digit; AnimateCountdown counts it down to 0 as it appends the digits.
  int32_t time = 3;
  sw::Ref<sw::Text> introText;
  sw::Ref<sw::Image> countdownCircle;
  sw::Ref<sw::Text> countdownText;

  // Seconds the countdown of `digits` digits lasts: 0.4 + digits x 2.5 + 0.4 (8.3 s for 3).
  static double DurationFor(int32_t digits);

  // Appends the whole countdown to `sequence`: a wait, every digit from `time`
  // down to 1, then the circle, the digit and the intro line fade out together.
  void AnimateCountdown(const sw::Sequence& sequence);
  // Appends one digit (2.5 s).
  void AnimateDigit(const sw::Sequence& sequence, int32_t number);

 protected:
  void Awake() override;
};

}  // namespace sprig
