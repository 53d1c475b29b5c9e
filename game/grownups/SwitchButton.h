#pragma once
// The sliding on/off switch of the settings: a knob over a coloured track
// (green when on, red when off) that a tap or a sideways drag moves to the
// other side in half a second. A switch reports each change to
// AppSettingsManager::ToggleCallback with its own scene object, so its name
// ("MusicSwitch", "SoundSwitch") decides which setting it changes.
//
// Needs a sw::Button on the same object (its click moves the switch).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/ui/EventSystem.h"

namespace sw {
class Graphic;
class Object;
}  // namespace sw

namespace sprig {

class SwitchButton : public sw::Component,
                     public sw::IBeginDragHandler,
                     public sw::IDragHandler,
                     public sw::IEndDragHandler {
 public:
  static constexpr float animationDuration = 0.5f;
  static constexpr sw::Color ON_COLOR = sw::Color::Hex(0x85D200);   // "#85D200"
  static constexpr sw::Color OFF_COLOR = sw::Color::Hex(0xE02619);  // "#E02619"

  const char* kind() const override { return "SwitchButton"; }
  void Dump(sw::DumpFields& out) const override;

  // Shows a state without animation, sound or report: the track's colour and the knob's x.
  void SetEnabled(bool enable);
  // The button's click: moves the switch, unless the click ends a drag.
  void OnClick();
  // Moves the switch to the other side (ignored while locked or moving).
  void MoveSwitch();

  void OnBeginDrag(sw::PointerEventData& data) override;
  void OnDrag(sw::PointerEventData& data) override;
  // Every release of a drag, over the switch or off it (after the click, when there is one):
  // the drag is over, so the next tap toggles again.
  void OnEndDrag(sw::PointerEventData& data) override;

  bool isOn = false;
  sw::Ref<sw::Object> switchImage;        // the knob
  sw::Ref<sw::Graphic> switchBackground;  // the track
  sw::Vec3 positionOn, positionOff;       // knob positions (local); only x is used
  sw::Vec2 startDragPosition;
  bool isDragged = false;
  // Set in the scene to freeze a switch; also held while the knob moves.
  bool isLocked = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void PlaceKnob(float x);
  double unlockAt_ = -1;  // unscaled time at which the movement ends; < 0 when none
};

}  // namespace sprig
