// Keyframe animation: key interpolation, the properties it drives, playing on
// tracks, completion, setup pose, and the padlock.

#include <gtest/gtest.h>

#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyframeAnimation.h"
#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// The ease stored in a key shapes the stretch that leads up to it, not the one that follows.
// Evaluate works on the track alone, so no engine or fixture is needed.
TEST(AnimationTrackTest, KeysInterpolateWithTheEaseOfTheKeyReached) {
  AnimationTrack track{
      "", AnimatedProperty::PositionX, {{0, 0}, {1, 100}, {2, 200, KeyEase::InQuad}, {3, 0, KeyEase::Step}}};
  struct Case {
    float t, value;
  };
  // At 1.5 the next key is the InQuad one at 2: half the time gives 0.5 * 0.5 = 0.25, so 100 +
  // 0.25 * 100 = 125. At 2.5 the next key is a Step, so 200 holds until 3. Times outside the keys
  // take the nearest end value.
  const Case cases[] = {
      {-1, 0},                   // before the first key
      {0.25f, 25},               // linear
      {1, 100},    {1.5f, 125},  // in-quad: a quarter of the way at half the time
      {2.5f, 200},               // a step holds until its key
      {3, 0},      {9, 0},       // after the last key
  };
  for (const auto& c : cases) EXPECT_NEAR(track.Evaluate(c.t), c.value, 1e-3f) << "t = " << c.t;
  // The tolerance accepts 1.04 to 1.10, so a curve that stays at or below 1 fails.
  EXPECT_NEAR(ApplyKeyEase(KeyEase::OutBack, 0.7f), 1.07f, 0.03f) << "out-back overshoots";
  EXPECT_FLOAT_EQ(ApplyKeyEase(KeyEase::InOutSine, 0.5f), 0.5f);
}

// Builds a chain of root, arm and hand. The arm is a rectangle with an image and the hand a plain
// transform, so one clip reaches the different ways a property is applied. Track paths are
// relative to the object holding the animation, and the empty path means that object itself.
class AnimationTest : public HeadlessCanvasTest {
 protected:
  void SetUp() override {
    HeadlessCanvasTest::SetUp();
    root = Place("root", {100, 100, 100, 100});
    arm = Place("arm", {0, 0, 50, 50}, root);
    hand = Object::Create("hand", arm);  // a plain transform
    arm->AddComponent<Image>();
    anim = root->AddComponent<KeyframeAnimation>();
    AnimationClip wave;
    wave.name = "wave";
    // The last keys sit at 1, which makes the clip one second long. The rotation ends at 0.5 and
    // holds 90 from there on.
    wave.Add("arm", AnimatedProperty::PositionY, {{0, 0}, {1, 40}})
        .Add("arm", AnimatedProperty::Rotation, {{0, 0}, {0.5f, 90}})
        .Add("arm", AnimatedProperty::Alpha, {{0, 1}, {1, 0.25f}})
        .Add("arm/hand", AnimatedProperty::PositionX, {{0, 3}, {1, 13}})
        .Add("arm/hand", AnimatedProperty::Scale, {{0, 1}, {1, 2}})
        .Add("", AnimatedProperty::ScaleY, {{0, 1}, {1, 0.5f}});
    anim->AddAnimation(wave);
    Engine::Get().Step();  // the components start
  }
  // The tests count 60 frames as one second of play.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Step();
  }
  Object* root = nullptr;
  Object* arm = nullptr;
  Object* hand = nullptr;
  KeyframeAnimation* anim = nullptr;
};

TEST_F(AnimationTest, PlaysOnceAndReportsCompletionOnceAtTheEnd) {
  std::vector<std::string> completions;
  anim->onComplete.Add([&](const std::string& name) {
    completions.push_back(name);
    EXPECT_FALSE(anim->IsPlaying(0)) << "listeners see the play over";
  });
  ASSERT_TRUE(anim->Play("wave"));
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_EQ(anim->CurrentAnimation(), "wave");
  // 59 frames stop one frame short of the clip's second, so nothing may be reported yet.
  Frames(59);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(completions.empty());
  Frames(1);  // one second
  // Half a second more shows that the finished play does not report again.
  Frames(30);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(completions, std::vector<std::string>{"wave"});
  // The last pose holds.
  EXPECT_NEAR(arm->transform().anchoredPosition().y, 40, 1e-3f);

  // An unknown name is refused with false and fires no completion.
  EXPECT_FALSE(anim->Play("no such animation"));
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(AnimationTest, DrivesPositionRotationScaleAndAlphaOfChildren) {
  anim->Play("wave");
  // Moves the clip to its middle without running frames: y is 40 / 2 = 20, alpha is 1 - 0.75 / 2 =
  // 0.625, and the hand's x is 3 + 10 / 2 = 8.
  anim->Advance(0.5f);
  EXPECT_NEAR(arm->transform().anchoredPosition().y, 20, 1e-3f) << "rectangles move by anchored position";
  EXPECT_NEAR(arm->transform().localRotation(), 90, 1e-3f);
  EXPECT_NEAR(arm->GetComponent<Image>()->alpha(), 0.625f, 1e-3f) << "graphics fade";
  EXPECT_NEAR(hand->transform().localPosition().x, 8, 1e-3f) << "plain objects move by local position";
  EXPECT_EQ(hand->transform().localScale(), Vec3(1.5f, 1.5f, 1));
  EXPECT_NEAR(root->transform().localScale().y, 0.75f, 1e-3f);
  EXPECT_NEAR(root->transform().localScale().x, 1, 1e-3f);

  // With a canvas group the group fades, not the graphics.
  auto* group = arm->AddComponent<CanvasGroup>();
  // Reaches the clip's end, where alpha is 0.25. The group takes that value, while the image keeps
  // the 0.625 it got before the group was added.
  anim->Advance(0.5f);
  EXPECT_NEAR(group->alpha, 0.25f, 1e-3f);
  EXPECT_NEAR(arm->GetComponent<Image>()->alpha(), 0.625f, 1e-3f);
}

TEST_F(AnimationTest, LoopsTimeScaleAndTheSetupPose) {
  int loops = 0;
  anim->onComplete.Add([&](const std::string&) { ++loops; });
  anim->Play("wave", 1, true);
  EXPECT_TRUE(anim->IsPlaying(1));
  EXPECT_FALSE(anim->IsPlaying(0));
  // The one-second clip passes its end twice and is half a second into its third round, so the
  // track time wraps to 0.5.
  Frames(150);  // 2.5 s
  EXPECT_EQ(loops, 2);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(anim->TrackTime(1), 0.5f, 0.02f);

  anim->timeScale = 0.5f;
  // 40 frames at half speed add 40 / 120 = 0.33 s. That gives about 0.83, still short of the next
  // loop.
  Frames(40);
  EXPECT_NEAR(anim->TrackTime(1), 0.5f + 40 / 120.0f, 0.02f);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(anim->TrackTime(1), 0.5f + 40 / 120.0f, 0.02f) << "a paused game holds its animations";
  // Sets the global time scale back, so the frames stop being paused.
  Time::SetTimeScale(1);

  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // Initialize keeps the pose recorded first; the reset goes back to it.
  anim->Initialize();
  anim->ResetToSetupPose();
  EXPECT_NEAR(arm->transform().anchoredPosition().y, 0, 1e-3f);
  EXPECT_NEAR(arm->transform().localRotation(), 0, 1e-3f);
  EXPECT_NEAR(arm->GetComponent<Image>()->alpha(), 1, 1e-3f);
}

TEST_F(AnimationTest, PadlockOpensAndFadesAway) {
  Object* padlock = CreatePadlock(canvas);
  padlock->transform().SetAnchoredPosition({0, 0});
  // A scale chosen by the caller, checked at the end to show that the clip leaves the padlock's
  // own scale alone.
  padlock->transform().SetLocalScale({0.7f, 0.7f, 1});
  auto* lock = padlock->GetComponent<KeyframeAnimation>();
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(lock->FindAnimation("animation"), nullptr);
  Object* body = padlock->FindChild("Body");
  Object* shackle = padlock->FindChild("Shackle");
  ASSERT_TRUE(body && shackle);
  Engine::Get().Step();
  DrawFrame(Color(0.2f, 0.3f, 0.5f), "padlock-closed");

  int done = 0;
  // The comparison adds 1 only for a completion with this name.
  lock->onComplete.Add([&](const std::string& name) { done += name == "animation"; });
  lock->Play("animation");
  // The rest height is read before a frame has run, so the lift below is measured from it.
  const float shackleY = shackle->transform().anchoredPosition().y;
  Frames(36);  // 0.6 s: lifted and swinging open
  DrawFrame(Color(0.2f, 0.3f, 0.5f), "padlock-opening");
  EXPECT_GT(shackle->transform().anchoredPosition().y, shackleY + 30);
  EXPECT_LT(shackle->transform().localRotation(), -20);
  EXPECT_EQ(done, 0);
  // 96 frames, or 1.6 s, have now run. The clip must end somewhere between 0.6 s and here.
  Frames(60);
  DrawFrame(Color(0.2f, 0.3f, 0.5f), "padlock-open");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(lock->isPlaying());
  EXPECT_NEAR(body->GetComponent<Image>()->alpha(), 0, 1e-3f);
  EXPECT_LT(body->transform().anchoredPosition().y, -200);
  EXPECT_EQ(padlock->transform().localScale(), Vec3(0.7f, 0.7f, 1)) << "the game's placement is kept";
}

// A padlock built hidden is painted only when it first shows, and only once.
TEST_F(AnimationTest, APadlockBuiltHiddenIsPaintedWhenItFirstShows) {
  // The parent is switched off before the padlock is built, so the padlock is never visible while
  // it is being made.
  Object* veil = Object::CreateRect("veil", canvas);
  veil->SetActive(false);
  Object* padlock = CreatePadlock(veil);
  Image* body = padlock->FindChild("Body")->GetComponent<Image>();
  Image* shackle = padlock->FindChild("Shackle")->GetComponent<Image>();
  EXPECT_EQ(body->sprite(), nullptr);
  EXPECT_EQ(shackle->sprite(), nullptr);
  veil->SetActive(true);
  // No frame runs in between, so SetActive itself must have caused the painting.
  ASSERT_NE(body->sprite(), nullptr);
  ASSERT_NE(shackle->sprite(), nullptr);
  EXPECT_EQ(body->sprite()->texture()->width(), 220);
  EXPECT_EQ(shackle->sprite()->texture()->width(), 150);
  // Holding the first sprite keeps it alive, so a newly painted one could not take over its
  // address and pass the comparison below.
  const std::shared_ptr<Sprite> painted = body->sprite();
  veil->SetActive(false);
  veil->SetActive(true);
  EXPECT_EQ(body->sprite(), painted) << "painted once";
  // And one made where it shows is painted at once.
  EXPECT_NE(CreatePadlock(canvas)->FindChild("Body")->GetComponent<Image>()->sprite(), nullptr);
}

}  // namespace
}  // namespace sw
