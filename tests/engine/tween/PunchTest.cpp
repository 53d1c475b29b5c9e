// Punches swing a value away and settle back exactly where it started.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TweenTestSupport.h"

namespace sw::test {
namespace {

// Plays punch tweens on scale, position, rotation and anchored position, and checks both the swing
// and the exact return to rest. A parameterized test samples the offset in OnUpdate and derives
// the expected bounds from duration, vibrato and elasticity. The remaining tests cover the other
// shortcuts, a punch replayed by a looping sequence, and a punch whose target changes before it
// starts.
struct PunchCase {
  double duration;
  int vibrato;
  double elasticity;
};

// Test names may hold only letters, digits and underscores, so fractions are scaled to integers:
// {0.3, 20, 0.7} becomes d30_v20_e7. Cases that differ only below those digits would get the same
// name, which gtest rejects.
std::string CaseName(const PunchCase& c) {
  return "d" + std::to_string(static_cast<int>(c.duration * 100)) + "_v" + std::to_string(c.vibrato) + "_e" +
         std::to_string(static_cast<int>(c.elasticity * 10));
}

class PunchShapeTest : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchShapeTest, SwingsOutAndEndsExactlyAtTheStart) {
  const PunchCase& c = GetParam();
  Object* o = Object::Create("o");
  // The rest scale differs from the default of one, so settling at one would be noticed.
  const Vec3 rest{1.2f, 0.8f, 1};
  o->transform().SetLocalScale(rest);
  const float punch = 1.5f;
  // Both start at 0, so lowest stays 0 when the punch never goes below rest.
  float highest = 0, lowest = 0;
  Tweens::PunchScale(o, {punch, 0, 0}, c.duration, c.vibrato, c.elasticity).OnUpdate([&] {
    float offset = o->transform().localScale().x - rest.x;
    highest = std::max(highest, offset);
    lowest = std::min(lowest, offset);
    EXPECT_EQ(o->transform().localScale().y, rest.y);  // untouched axis
  });
  // Rounding up covers a duration that ends between frames, and the two extra frames show that the
  // value stays put afterwards.
  Frames(static_cast<int>(std::ceil(c.duration * 60)) + 2);
  EXPECT_EQ(o->transform().localScale(), rest);
  // The peak can fall between two frames, so 80 percent of the punch is enough.
  EXPECT_GT(highest, 0.8f * punch);
  EXPECT_LE(highest, punch + 1e-4f);
  // The number of swings is vibrato times duration, rounded, but at least one: 10 * 0.5 gives 5,
  // while 1 * 0.25 rounds to 0 and becomes 1.
  int swings = std::max(1, static_cast<int>(std::lround(c.vibrato * c.duration)));
  if (c.elasticity == 0 || swings == 1) {
    EXPECT_GE(lowest, -1e-6f);  // never past the rest value
  } else {
    EXPECT_LT(lowest, -0.25f * punch * c.elasticity);  // swings back past it
    // Backward swings are scaled by elasticity: with 0.7 and a punch of 1.5 the lowest offset must
    // lie between -1.05 and -0.2625.
    EXPECT_GE(lowest, -punch * c.elasticity - 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PunchShapeTest,
                         ::testing::Values(PunchCase{0.1, 10, 0.5}, PunchCase{0.5, 10, 1},
                                           PunchCase{1.0, 6, 0}, PunchCase{0.3, 20, 0.7},
                                           PunchCase{0.25, 1, 1}),
                         [](const auto& p) { return CaseName(p.param); });

TEST_F(TweenTest, EveryPunchShortcutReturnsToItsRestValue) {
  Object* o = Object::CreateRect("o");
  o->transform().SetLocalPosition({3, -4, 5});
  o->transform().SetLocalRotation(30);
  Object* rect = Object::CreateRect("rect");
  rect->transform().SetAnchoredPosition({12, 7});
  const Vec3 position = o->transform().localPosition();
  // These flags keep the test from passing when a punch does nothing, since an unmoved value also
  // equals its rest value.
  bool moved = false, turned = false, slid = false;
  Tweens::PunchPosition(o, {0, 20, 0}, 0.5, 8, 0.6).OnUpdate([&] {
    moved |= o->transform().localPosition().y != position.y;
  });
  Tweens::PunchRotation(o, 45, 0.5, 8, 0.6).OnUpdate([&] {
    turned |= o->transform().localRotation() != 30.f;
  });
  Tweens::PunchAnchorPos(rect, {-10, 10}, 0.5).OnUpdate([&] {
    slid |= rect->transform().anchoredPosition() != Vec2(12, 7);
  });
  Frames(31);
  EXPECT_TRUE(moved && turned && slid);
  EXPECT_EQ(o->transform().localPosition(), position);
  EXPECT_EQ(o->transform().localRotation(), 30.f);
  EXPECT_EQ(rect->transform().anchoredPosition(), Vec2(12, 7));
}

TEST_F(TweenTest, PunchInARestartingSequenceSettlesEveryLoop) {
  Object* o = Object::Create("o");
  std::vector<Vec3> atLoopEnds;
  Tweens::Sequence()
      .Append(Tweens::PunchScale(o, {0.5f, 0.5f, 0.5f}, 0.2, 10, 1))
      .AppendInterval(0.1)
      .SetLoops(3)
      .OnStepComplete([&] { atLoopEnds.push_back(o->transform().localScale()); });
  // One loop takes 0.3 s, or 18 frames, so three loops end at frame 54.
  Frames(60);
  ASSERT_EQ(atLoopEnds.size(), 3u);
  for (const Vec3& s : atLoopEnds) EXPECT_EQ(s, Vec3::One());
}

TEST_F(TweenTest, PunchStartsFromTheValueItFindsWhenItStarts) {
  Object* o = Object::Create("o");
  Tweens::PunchScale(o, {1, 1, 1}, 0.2).SetDelay(0.1);
  o->transform().SetLocalScale({2, 2, 2});  // changed after it was built, before it starts
  // The delay and the punch take 6 + 12 = 18 frames. Had the start been read when the tween was
  // built, the scale would settle at one instead of two.
  Frames(20);
  EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 2));
}

}  // namespace
}  // namespace sw::test
