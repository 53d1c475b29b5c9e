#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the share of the
// way from the start value to the end value. Every curve gives 0 at t = 0 and
// 1 at t = 1; Back and Elastic overshoot in between.
//
// Tweens that name no ease use OutQuad; sequences default to Linear (their
// entries keep their own eases).

#include <cstdint>
#include <string_view>

namespace sw {

// clang-format off
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
// How far Back eases pull back past the start (about 10 %).
inline constexpr double kDefaultOvershoot = 1.70158;
// Elastic eases: amplitude 1 and a period of 0.3 of the tween (0.45 for InOut).
inline constexpr double kDefaultAmplitude = 1.0;

namespace Eases {

// The curve with its usual parameters.
double Evaluate(Ease ease, double t);
// `param` is the overshoot of the Back eases and the amplitude of the Elastic
// ones (amplitudes below 1 count as 1); `period` is the Elastic period as a
// share of the tween, 0 for the usual one. Other eases ignore both.
double Evaluate(Ease ease, double t, double param, double period = 0);
// The parameter an ease uses when none is given.
double DefaultParam(Ease ease);
// "OutQuad" ...
std::string_view Name(Ease ease);

}  // namespace Eases
}  // namespace sw
