/*
 * Keeps an on/off switch, its knob and its track in step, whether it is set from code, tapped or
 * dragged. Taps and drags meet in MoveSwitch, which reports the change, flips `isOn`, starts the
 * animations and locks the switch until Update sees that the time is up. SetEnabled goes round all
 * that and places everything at once.
 */
#include "game/grownups/SwitchButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"

namespace sprig {

void SwitchButton::Awake() {
  if (auto* button = object()->GetComponent<sw::Button>()) {
    button->onClick.Add(this, [this] { OnClick(); });
  }
}

void SwitchButton::Dump(sw::DumpFields& out) const {
  out.Add("isOn", isOn);
  out.Add("isLocked", isLocked);
}

void SwitchButton::PlaceKnob(float x) {
  sw::Object* knob = switchImage.get();
  if (!knob) return;
  // A slide still running would go on writing x and undo the placement.
  sw::Tweens::Kill(sw::TweenTarget(knob));
  const sw::Vec3 at = knob->transform().localPosition();
  knob->transform().SetLocalPosition({x, at.y, 0});
}

void SwitchButton::SetEnabled(bool enable) {
  isOn = enable;
  if (sw::Graphic* track = switchBackground.get()) {
    sw::Tweens::Kill(sw::TweenTarget(track));
    track->SetColor(enable ? ON_COLOR : OFF_COLOR);
  }
  PlaceKnob(enable ? positionOn.x : positionOff.x);
}

// A drag that moved the switch also ends in a click, which would move it straight back;
// `isDragged` swallows that one click.
void SwitchButton::OnClick() {
  if (!isDragged) MoveSwitch();
  isDragged = false;
}

void SwitchButton::OnBeginDrag(sw::PointerEventData& data) {
  startDragPosition = data.position;
}

// Only a drag towards the other side counts: with the switch on and a start at x 100, reaching 90
// turns it off, while 110 does nothing.
void SwitchButton::OnDrag(sw::PointerEventData& data) {
  const bool towardsOn = data.position.x > startDragPosition.x && !isOn;
  const bool towardsOff = data.position.x < startDragPosition.x && isOn;
  if (towardsOn || towardsOff) {
    MoveSwitch();
    isDragged = true;
  }
}

void SwitchButton::OnEndDrag(sw::PointerEventData& data) {
  (void)data;
  isDragged = false;
}

void SwitchButton::MoveSwitch() {
  sw::Object* knob = switchImage.get();
  if (isLocked || (knob && sw::Tweens::IsTweening(sw::TweenTarget(knob)))) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  // The report carries the object but no state, so `isOn` has to agree with the stored setting
  // beforehand; SetEnabled sees to that.
  AppSettingsManager::GetInstance().ToggleCallback(object());
  isLocked = true;
  isOn = !isOn;
  // Unscaled time: the switch works the same over a paused game.
  if (knob) {
    sw::Tweens::LocalMoveX(knob, isOn ? positionOn.x : positionOff.x, animationDuration).SetUpdate(true);
  }
  if (sw::Graphic* track = switchBackground.get()) {
    sw::Tweens::To<sw::Color>(
        track, [track] { return track->color(); }, [track](sw::Color c) { track->SetColor(c); },
        isOn ? ON_COLOR : OFF_COLOR, animationDuration)
        .SetUpdate(true);
  }
  // The lock is timed here rather than by a tween, so that stopping every tween
  // (a scene change behind the loading screen) cannot leave the switch locked.
  unlockAt_ = sw::Time::unscaledTime() + animationDuration;
}

void SwitchButton::Update() {
  // A lock set in the scene leaves `unlockAt_` at -1, so it is never lifted here.
  if (unlockAt_ >= 0 && sw::Time::unscaledTime() >= unlockAt_) {
    unlockAt_ = -1;
    isLocked = false;
  }
}

}  // namespace sprig
