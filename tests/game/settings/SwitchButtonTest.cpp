// The sliding switch: quiet state changes, taps and drags that toggle once
// (with real fingers through the event system, released over the switch or
// off it), the half-second movement that ignores further taps, and a frozen
// switch.

#include "game/grownups/SwitchButton.h"

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Graphic.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/audio/AppSettingsManager.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds one switch by hand: the track carries the image, the button and the SwitchButton, and the
// knob is its child. Tests reach it through button_ for plain presses, through switch_ for direct
// drag calls, or with queued touches that pass through the event system.
class SwitchButtonTest : public testing::AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    SceneWithMusic("Settings", "");
    sw::SceneManager::LoadSceneImmediate("Settings");
    // A canvas in screen pixels with the event system, so that fingers reach the switch.
    sw::Input::Reset();
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    sw::EventSystem::Install();
    sw::Object::Create("Main Camera")->AddComponent<sw::Camera>();
    sw::Object* canvas = sw::Object::CreateRect("Canvas");
    canvas->AddComponent<sw::CanvasScaler>();
    canvas->AddComponent<sw::Canvas>();
    sw::Object* track = sw::Object::CreateRect("SoundSwitch", canvas);
    track->transform().SetSizeDelta({220, 110});
    track->AddComponent<sw::Image>();
    button_ = track->AddComponent<sw::Button>();
    knob_ = sw::Object::CreateRect("Knob", track);
    knob_->AddComponent<sw::Image>();
    switch_ = track->AddComponent<SwitchButton>();
    switch_->switchImage = knob_;
    switch_->switchBackground = track->GetComponent<sw::Image>();
    switch_->positionOn = {50, 0, 0};
    switch_->positionOff = {-50, 0, 0};
    // The height 7 differs from the 0 in positionOn and positionOff, so a switch that copied the
    // whole position instead of x alone would be noticed.
    knob_->transform().SetLocalPosition({0, 7, 0});
    Frames(1);
    // Starts the switch in step with the stored setting, since showing a state and changing the
    // setting are separate actions.
    switch_->SetEnabled(AppSettingsManager::GetInstance().IsSoundOn());
  }

  // Turns seconds into frames at 60 a second, rounded to the nearest: 0.6 gives 36.5, cut to 36
  // frames.
  static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  float knobX() const { return knob_->transform().localPosition().x; }
  sw::Color trackColor() const { return switch_->switchBackground->color(); }
  static bool soundOn() { return AppSettingsManager::GetInstance().IsSoundOn(); }
  // Input state is global, so touches still queued or held down are cleared before the next test.
  void TearDown() override {
    sw::Input::Reset();
    AudioGameTest::TearDown();
  }
  // The switch's centre on the screen.
  sw::Vec2 centre() const { return sw::RectUtility::ScreenBounds(switch_->transform()).center(); }
  // A finger put down at `from`, moved in even steps to `to` and lifted there, a frame each.
  static void FingerDrag(sw::Vec2 from, sw::Vec2 to) {
    // The drag takes 12 frames, one down, ten moves and one up. That is 0.2 s, so the finger is
    // lifted while the knob is still on its half-second way.
    sw::Input::QueueTouchDown(0, from);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      sw::Input::QueueTouchMove(0, from + (to - from) * (static_cast<float>(i) / 10));
      Frames(1);
    }
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  static void FingerTap(sw::Vec2 at) {
    sw::Input::QueueTouchDown(0, at);
    Frames(1);
    sw::Input::QueueTouchUp(0);
    Frames(1);
  }
  // Calls the drag handler directly, without the event system, so a test controls each position.
  // The y of 300 matches the start of the drag and leaves x as the one thing that changes.
  void DragTo(float x) {
    sw::PointerEventData data;
    data.position = {x, 300};
    switch_->OnDrag(data);
  }

  sw::Button* button_ = nullptr;
  sw::Object* knob_ = nullptr;
  SwitchButton* switch_ = nullptr;
};

TEST_F(SwitchButtonTest, SetEnabledShowsAStateWithoutSoundOrChange) {
  EXPECT_EQ(knobX(), 50);
  EXPECT_EQ(knob_->transform().localPosition().y, 7) << "the knob keeps its height";
  EXPECT_EQ(trackColor(), SwitchButton::ON_COLOR);
  switch_->SetEnabled(false);
  EXPECT_FALSE(switch_->isOn);
  EXPECT_EQ(knobX(), -50);
  EXPECT_EQ(trackColor(), sw::Color::Hex(0xE02619));
  EXPECT_TRUE(soundOn()) << "showing a state changes no setting";
  EXPECT_THAT(Effects(), IsEmpty());
}

TEST_F(SwitchButtonTest, ATapSlidesTheKnobOverHalfASecondAndChangesTheSetting) {
  // The setting and isOn flip at once with the press; the knob's movement merely follows them.
  button_->Press();
  EXPECT_THAT(Effects(), ElementsAre("Nav Buttons"));
  EXPECT_FALSE(soundOn());
  EXPECT_FALSE(switch_->isOn);
  // After 15 frames the knob must be strictly between its two ends. The further 0.3 s brings the
  // total to 0.55 s, just past the movement.
  Seconds(0.25);
  EXPECT_GT(knobX(), -50);
  EXPECT_LT(knobX(), 50);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(knobX(), -50);
  EXPECT_EQ(trackColor(), SwitchButton::OFF_COLOR);
}

// Presses come at 0, 0.2, 0.4 and 0.6 s. The two in the middle are ignored and must not prolong
// the lock either: if the one at 0.4 s restarted the half second, the last press would be lost.
TEST_F(SwitchButtonTest, TapsDuringTheMovementDoNothing) {
  button_->Press();
  Seconds(0.2);
  button_->Press();
  Seconds(0.2);
  button_->Press();
  EXPECT_FALSE(soundOn()) << "toggled once";
  Seconds(0.2);
  button_->Press();
  EXPECT_TRUE(soundOn()) << "free again after half a second";
  EXPECT_TRUE(switch_->isOn);
}

TEST_F(SwitchButtonTest, ADragTowardsTheOtherSideTogglesOnceAndItsReleaseDoesNotToggleAgain) {
  // SetEnabled() does not touch the setting, so both have to be turned off for the switch and the
  // setting to agree.
  switch_->SetEnabled(false);
  AppSettingsManager::GetInstance().SetSoundOn(false);
  sw::PointerEventData start;
  start.position = {100, 300};
  switch_->OnBeginDrag(start);
  DragTo(90);  // the wrong way: nothing
  EXPECT_FALSE(switch_->isOn);
  // The drag began at 100, so 120 is towards the "on" side and toggles; going on to 160 in the
  // same drag must not toggle back.
  DragTo(120);
  DragTo(160);
  EXPECT_TRUE(switch_->isOn);
  EXPECT_TRUE(soundOn());
  // Waiting past the movement rules out the movement lock as the reason the next press is ignored:
  // what swallows it is isDragged, which that press then clears.
  Seconds(0.6);      // the finger stays down past the movement
  button_->Press();  // and comes up over the switch
  EXPECT_TRUE(soundOn());
  EXPECT_TRUE(switch_->isOn);
  EXPECT_FALSE(switch_->isDragged);
  button_->Press();
  EXPECT_FALSE(soundOn()) << "the next tap toggles as usual";
}

TEST_F(SwitchButtonTest, AFingerDragTogglesOnceWhereverItIsLiftedAndTheNextTapToggles) {
  struct Case {
    const char* name;
    float endX;  // from the centre; the switch is 220 wide
  };
  // Half the switch is 110 wide, so 80 from the centre is still over it and 400 is well outside.
  // In both cases isDragged has to be cleared by the time the finger is up, or the flag would
  // swallow the next tap.
  for (const Case& c : {Case{"lifted over the switch", 80}, Case{"lifted off the switch", 400}}) {
    SCOPED_TRACE(c.name);
    switch_->SetEnabled(false);
    AppSettingsManager::GetInstance().SetSoundOn(false);
    const sw::Vec2 from = centre() - sw::Vec2{80, 0};
    FingerDrag(from, centre() + sw::Vec2{c.endX, 0});
    EXPECT_TRUE(switch_->isOn);
    EXPECT_TRUE(soundOn()) << "toggled once by the drag, not again by its release";
    EXPECT_FALSE(switch_->isDragged);
    // The tap must come after the movement, or the lock and not a leftover drag flag would ignore
    // it. The wait at the end of the loop frees the switch for the next case in the same way.
    Seconds(0.6);
    FingerTap(centre());
    EXPECT_FALSE(soundOn()) << "the next tap is not swallowed";
    EXPECT_FALSE(switch_->isOn);
    Seconds(0.6);
  }
}

TEST_F(SwitchButtonTest, AFrozenSwitchIgnoresTapsAndDrags) {
  switch_->isLocked = true;
  button_->Press();
  // The switch is on, so a drag far to the left is one that would turn it off if it were not
  // frozen.
  DragTo(-400);
  // Longer than a movement, to show that no end of movement clears a lock set from outside.
  Seconds(0.6);
  EXPECT_TRUE(soundOn());
  EXPECT_TRUE(switch_->isLocked);
  EXPECT_THAT(Effects(), IsEmpty());
}

TEST_F(SwitchButtonTest, StoppingEveryTweenMidwayDoesNotLeaveTheSwitchLocked) {
  button_->Press();
  Seconds(0.1);
  // Killing the tweens 0.1 s into the slide takes away the knob's movement before it ends. The
  // switch must still come free by 0.6 s, so its unlocking cannot depend on that tween finishing.
  sw::Tweens::KillAll();
  Seconds(0.5);
  button_->Press();
  EXPECT_TRUE(soundOn());
}

}  // namespace
}  // namespace sprig
