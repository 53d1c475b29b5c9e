// The eases against the classic easing equations, written out here in their
// original (time, begin, change, duration) form with begin 0, change 1 and
// duration 1, so that the library's own formulation is checked against an
// independent one.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "TweenTestSupport.h"
#include "engine/tween/Ease.h"

namespace sw::test {
namespace {

// Checks Eases::Evaluate against independently written reference equations, then checks that
// tweens apply the chosen ease to their values. The reference functions feed a table that pairs
// each ease with its expected curve on the 0 to 1 range. That table drives a parameterized test of
// the bare equations and, for a handful of its rows, a second one that plays real tweens frame by
// frame. Rows are also picked by index, so the table's order matters as much as its contents.
constexpr double kPi = 3.14159265358979323846;

// Four parabolas share the factor 7.5625, which is 2.75 squared, so the first one reaches exactly
// 1 at t = 1/2.75. Each later one is centred on its own low point and climbs back to 1 at its
// edges: the second has its low of .75 at 1.5/2.75, and half a unit of 1/2.75 to either side adds
// .25.
double OutBounceRef(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + .75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + .9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + .984375;
}

// An amplitude below 1 is raised to 1 and a period of 0 becomes .3, so passing 0 for both selects
// the defaults.
double InElasticRef(double t, double a, double p) {
  // The formula does not reach 0 by itself, because the factor 2^-10 is still left at t = 0.
  if (t == 0) return 0;
  if (t == 1) return 1;
  if (p == 0) p = .3;
  double s;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    // The shift s makes the sine equal 1/a in size at the end, so the amplitude cancels and the
    // curve meets 1. The asin needs a >= 1 to be defined, and at a = 1 it gives p / 4, the same as
    // the other branch.
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  t -= 1;
  return -(a * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

double OutElasticRef(double t, double a, double p) {
  if (t == 0) return 0;
  // Here it is the far end that needs the exact value, since the decaying swing still has a factor
  // of 2^-10 at t = 1.
  if (t == 1) return 1;
  if (p == 0) p = .3;
  double s;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  return a * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

double InOutElasticRef(double t, double a, double p) {
  if (t == 0) return 0;
  // After doubling, t runs from 0 to 2, so the end test below compares with 2 and each half spans
  // one unit.
  t *= 2;
  if (t == 2) return 1;
  if (p == 0) p = .3 * 1.5;
  double s;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  if (t < 1) {
    t -= 1;
    return -.5 * (a * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
  }
  t -= 1;
  return a * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * .5 + 1;
}

// With s = 0 this is plain t cubed. A positive s pulls the curve below 0 first: t = 0.5 with s =
// 1.70158 gives .25 * (1.35079 - 1.70158), about -0.088.
double InBackRef(double t, double s) {
  return t * t * ((s + 1) * t - s);
}
double OutBackRef(double t, double s) {
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
double InOutBackRef(double t, double s) {
  t *= 2;
  // The overshoot is scaled up before both halves use it, so s here is not the value the caller
  // passed.
  s *= 1.525;
  if (t < 1) return .5 * (t * t * ((s + 1) * t - s));
  t -= 2;
  return .5 * (t * t * ((s + 1) * t + s) + 2);
}

// std::function lets lambdas of different types, which capture nothing, sit in one array.
struct EaseCase {
  Ease ease;
  std::function<double(double)> reference;
};

// Row i must hold the ease whose enum value is i. TableCoversEveryEase checks this, and SomeEases
// relies on it when it picks rows by number.
const EaseCase kCases[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }},
    {Ease::OutSine, [](double t) { return std::sin(t * (kPi / 2)); }},
    {Ease::InOutSine, [](double t) { return -.5 * (std::cos(kPi * t) - 1); }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
    {Ease::InOutQuad,
     [](double t) {
       t *= 2;
       if (t < 1) return .5 * t * t;
       t -= 1;
       // For t = 0.75 the doubled and shifted t is 0.5, which gives -.5 * (0.5 * -1.5 - 1) =
       // 0.875.
       return -.5 * (t * (t - 2) - 1);
     }},
    {Ease::InCubic, [](double t) { return t * t * t; }},
    {Ease::OutCubic,
     [](double t) {
       t -= 1;
       return t * t * t + 1;
     }},
    {Ease::InOutCubic,
     [](double t) {
       t *= 2;
       if (t < 1) return .5 * t * t * t;
       t -= 2;
       return .5 * (t * t * t + 2);
     }},
    {Ease::InQuart, [](double t) { return t * t * t * t; }},
    {Ease::OutQuart,
     [](double t) {
       t -= 1;
       return -(t * t * t * t - 1);
     }},
    {Ease::InOutQuart,
     [](double t) {
       t *= 2;
       if (t < 1) return .5 * t * t * t * t;
       t -= 2;
       // t is negative or zero here and an even power loses that sign, so the term is subtracted,
       // where the cubic and quintic versions add it.
       return -.5 * (t * t * t * t - 2);
     }},
    {Ease::InQuint, [](double t) { return t * t * t * t * t; }},
    {Ease::OutQuint,
     [](double t) {
       t -= 1;
       return t * t * t * t * t + 1;
     }},
    {Ease::InOutQuint,
     [](double t) {
       t *= 2;
       if (t < 1) return .5 * t * t * t * t * t;
       t -= 2;
       return .5 * (t * t * t * t * t + 2);
     }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
    {Ease::InOutExpo,
     [](double t) {
       // The literals are 0.0 and 1.0 because all returns of a lambda without a declared return
       // type must deduce the same type.
       if (t == 0) return 0.0;
       if (t == 1) return 1.0;
       t *= 2;
       if (t < 1) return .5 * std::pow(2, 10 * (t - 1));
       t -= 1;
       return .5 * (-std::pow(2, -10 * t) + 2);
     }},
    {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
    {Ease::OutCirc,
     [](double t) {
       t -= 1;
       return std::sqrt(1 - t * t);
     }},
    {Ease::InOutCirc,
     [](double t) {
       t *= 2;
       if (t < 1) return -.5 * (std::sqrt(1 - t * t) - 1);
       t -= 2;
       return .5 * (std::sqrt(1 - t * t) + 1);
     }},
    {Ease::InBack, [](double t) { return InBackRef(t, 1.70158); }},
    {Ease::OutBack, [](double t) { return OutBackRef(t, 1.70158); }},
    {Ease::InOutBack, [](double t) { return InOutBackRef(t, 1.70158); }},
    {Ease::InElastic, [](double t) { return InElasticRef(t, 0, 0); }},
    {Ease::OutElastic, [](double t) { return OutElasticRef(t, 0, 0); }},
    {Ease::InOutElastic, [](double t) { return InOutElasticRef(t, 0, 0); }},
    {Ease::InBounce, [](double t) { return 1 - OutBounceRef(1 - t); }},
    {Ease::OutBounce, [](double t) { return OutBounceRef(t); }},
    {Ease::InOutBounce,
     [](double t) {
       // Each half is a full bounce squeezed to half size, the first one mirrored. At t = 0.25 it
       // is (1 - OutBounceRef(0.5)) * .5 = (1 - 0.765625) * .5, about 0.117.
       return t < .5 ? (1 - OutBounceRef(1 - t * 2)) * .5 : OutBounceRef(t * 2 - 1) * .5 + .5;
     }},
};

class EaseEquationTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseEquationTest, MatchesTheClassicEquationAtQuarterPoints) {
  const EaseCase& c = GetParam();
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    EXPECT_NEAR(Eases::Evaluate(c.ease, t), c.reference(t), 1e-9) << Eases::Name(c.ease) << " at " << t;
  }
  // Between the quarter points too, where piecewise curves change branch.
  for (double t : {0.1, 0.3, 0.45, 0.55, 0.9, 0.99}) {
    EXPECT_NEAR(Eases::Evaluate(c.ease, t), c.reference(t), 1e-9) << Eases::Name(c.ease) << " at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseEquationTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(Eases::Name(p.param.ease)); });

TEST(EaseTest, TableCoversEveryEase) {
  // The loop below compares only positions, so the count is needed to catch rows beyond
  // kEaseCount.
  EXPECT_EQ(std::size(kCases), static_cast<size_t>(kEaseCount));
  for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(kCases[i].ease, static_cast<Ease>(i));
}

TEST(EaseTest, BackTakesItsOvershoot) {
  // Zero is an explicit overshoot here, not a request for the default, so the result must be the
  // plain cubic.
  for (double s : {0.0, 1.0, 3.0}) {
    for (double t : {0.25, 0.5, 0.75}) {
      EXPECT_NEAR(Eases::Evaluate(Ease::InBack, t, s), InBackRef(t, s), 1e-9) << s << " " << t;
      EXPECT_NEAR(Eases::Evaluate(Ease::OutBack, t, s), OutBackRef(t, s), 1e-9) << s << " " << t;
      EXPECT_NEAR(Eases::Evaluate(Ease::InOutBack, t, s), InOutBackRef(t, s), 1e-9) << s << " " << t;
    }
  }
}

TEST(EaseTest, ElasticTakesAmplitudeAndPeriod) {
  struct Params {
    double amplitude, period;
  };
  // The first two sets have an amplitude above 1 and use the asin shift. The third, 0.5, goes
  // through the branch that raises it to 1.
  for (Params p : {Params{2, 0.5}, Params{1.5, 0.2}, Params{0.5, 0.4}}) {
    for (double t : {0.25, 0.5, 0.75}) {
      EXPECT_NEAR(Eases::Evaluate(Ease::InElastic, t, p.amplitude, p.period),
                  InElasticRef(t, p.amplitude, p.period), 1e-9);
      EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, t, p.amplitude, p.period),
                  OutElasticRef(t, p.amplitude, p.period), 1e-9);
      EXPECT_NEAR(Eases::Evaluate(Ease::InOutElastic, t, p.amplitude, p.period),
                  InOutElasticRef(t, p.amplitude, p.period), 1e-9);
    }
  }
  // A larger amplitude swings further past the end.
  EXPECT_GT(Eases::Evaluate(Ease::OutElastic, 0.1, 3, 0.3), Eases::Evaluate(Ease::OutElastic, 0.1, 1, 0.3));
}

// The ease a tween is given shapes its values; with none it eases out-quad.
class TweenEaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TweenEaseTest, TweenValuesFollowTheEase) {
  const EaseCase& c = GetParam();
  float value = 0;
  // Running from 0 to 100 makes the value 100 times the eased progress. It may pass the target on
  // the way: OutBack at half time gives about 108.8.
  Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 100.f, 1.0).SetEase(c.ease);
  for (int quarter = 1; quarter <= 4; ++quarter) {
    // Frames advance by 1/60 s, so 15 of them are a quarter of the one-second tween.
    Frames(15);
    EXPECT_NEAR(value, 100 * c.reference(quarter / 4.0), 1e-3) << Eases::Name(c.ease) << " at " << quarter;
  }
  // The end must be the exact target, without the tolerance used along the way.
  EXPECT_EQ(value, 100.f);
}

// The picked rows are Linear, OutSine, InOutCubic, OutExpo, OutBack, OutElastic and OutBounce.
// Inserting a row earlier in the table would silently change this choice.
INSTANTIATE_TEST_SUITE_P(SomeEases, TweenEaseTest,
                         ::testing::Values(kCases[0], kCases[2], kCases[9], kCases[17], kCases[23],
                                           kCases[26], kCases[29]),
                         [](const auto& p) { return std::string(Eases::Name(p.param.ease)); });

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0;
  Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.f, 1.0);
  Frames(15);
  EXPECT_NEAR(value, 0.4375, 1e-6);  // 1 - (1 - 0.25)^2
  Frames(15);
  EXPECT_NEAR(value, 0.75, 1e-6);
}

TEST_F(TweenTest, CustomCurve) {
  float value = 0;
  Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 10.f, 1.0).SetEase([](double t) {
    return t < 0.5 ? 0.0 : 1.0;
  });
  // The checks sit at 29 and 31 frames, on either side of the jump at 0.5 s, so they do not depend
  // on how the time rounds at frame 30.
  Frames(29);
  EXPECT_EQ(value, 0.f);
  Frames(2);
  EXPECT_EQ(value, 10.f);
}

}  // namespace
}  // namespace sw::test
