/*
 * Computes easing curves from closed formulas: a single switch picks the formula for an Ease and
 * maps progress t to a share of the way. The short Evaluate looks up the default overshoot or
 * amplitude and forwards to the longer one, which does the work. Elastic, bounce and power curves
 * go through the helpers in the unnamed namespace, which keep no state between calls. t is not
 * clamped on entry, so a value outside 0 to 1 gives whatever the chosen formula yields there.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sw::Eases {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = kPi * 2;

// Four parabolas of equal steepness. Because n equals d * d, the first arc reaches exactly 1 at t
// = 1 / d. Each later arc is shifted to its own centre and lifted so that its ends touch 1 again:
// the second is 0.5 / d wide on either side, which adds 0.25 to its 0.75. Changing one constant
// alone breaks the joins.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Elastic phase shift for an amplitude and a period (both already defaulted).
double ElasticShift(double& amplitude, double period) {
  // The amplitude is a reference, so the caller's value is raised too; call this before using it.
  // Below 1, asin(1 / amplitude) would have no result.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  // Chosen so that amplitude * sin(-shift * kTwoPi / period) is -1, which makes the out curve
  // start at 0. Amplitude 2 gives a twelfth of the period.
  return period / kTwoPi * std::asin(1 / amplitude);
}

double InElastic(double t, double amplitude, double period) {
  // The ends are returned exactly, since the formula leaves a small remainder of the decaying wave
  // there.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  double s = ElasticShift(amplitude, period);
  t -= 1;
  return -(amplitude * std::pow(2, 10 * t) * std::sin((t - s) * kTwoPi / period));
}

double OutElastic(double t, double amplitude, double period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  double s = ElasticShift(amplitude, period);
  return amplitude * std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

double InOutElastic(double t, double amplitude, double period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  double s = ElasticShift(amplitude, period);
  // Stretches t to -1..1 so that each half has its own decay; both halves give 0.5 at the middle.
  t = t * 2 - 1;
  if (t < 0) return -0.5 * amplitude * std::pow(2, 10 * t) * std::sin((t - s) * kTwoPi / period);
  return 0.5 * amplitude * std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

// Both halves meet at 0.5 for every power used here. With power 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
double InOutPower(double t, int power) {
  if (t < 0.5) return std::pow(2, power - 1) * std::pow(t, power);
  return 1 - std::pow(-2 * t + 2, power) / 2;
}

}  // namespace

double DefaultParam(Ease ease) {
  switch (ease) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return kDefaultOvershoot;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return kDefaultAmplitude;
    default:
      return 0;
  }
}

double Evaluate(Ease ease, double t) {
  return Evaluate(ease, t, DefaultParam(ease), 0);
}

double Evaluate(Ease ease, double t, double param, double period) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      // The cosine of the rounded kHalfPi is not quite 0, so the end is returned as an exact 1.
      return t >= 1 ? 1 : 1 - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return std::pow(t, 4);
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return std::pow(t, 5);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      // Without the check the curve would start at 2^-10 instead of 0.
      return t <= 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
      // The max keeps the square root from producing NaN when t lands slightly above 1.
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::max(0.0, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(std::max(0.0, 1 - 4 * t * t))) / 2
                     : (std::sqrt(std::max(0.0, 1 - (-2 * t + 2) * (-2 * t + 2))) + 1) / 2;
    case Ease::InBack:
      // The subtracted square wins early on, which pulls the value below 0: with the default
      // overshoot, t = 0.5 gives about -0.088.
      return (param + 1) * t * t * t - param * t * t;
    case Ease::OutBack: {
      double u = t - 1;
      return 1 + (param + 1) * u * u * u + param * u * u;
    }
    case Ease::InOutBack: {
      double s = param * 1.525;
      if (t < 0.5) return (4 * t * t * ((s + 1) * 2 * t - s)) / 2;
      double u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic:
      return InElastic(t, param, period > 0 ? period : 0.3);
    case Ease::OutElastic:
      return OutElastic(t, param, period > 0 ? period : 0.3);
    case Ease::InOutElastic:
      return InOutElastic(t, param, period > 0 ? period : 0.45);
    case Ease::InBounce:
      // OutBounce played backwards and upside down.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is no enumerator; it is treated as linear.
  return t;
}

std::string_view Name(Ease ease) {
  // Indexed by the enum's numeric value, so the order must match the declaration of Ease. A
  // missing entry still compiles and leaves an empty name at the end.
  static constexpr std::array<std::string_view, kEaseCount> kNames = {
      "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
      "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
      "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
      "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
      "InBounce",  "OutBounce",  "InOutBounce"};
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

}  // namespace sw::Eases
