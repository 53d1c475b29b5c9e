#pragma once
// The hint button and the hint circle. A hint zooms the picture out, closes a
// half-transparent circle in on an object still to be found and sweeps a
// bright band across it twice; the circle stays on the object until it is
// found (or the circle is tapped away). After a hint the button is blocked by
// a 10-second cooldown that starts once the circle is gone, shown by a
// filling progress image.

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/board/OrientableButton.h"

namespace sw {
class Image;
}

namespace sprig {

class AnimationsManager;
class MenuObjects;

class HintButton : public OrientableButton {
 public:
  const char* kind() const override { return "HintButton"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr float MAX_COOLDOWN = 10.0f;
  // Hints taken since the last SetCurrentExercise.
  static inline int32_t hintsUsed = 0;

  // The image of the button's first child; its fill shows the cooldown.
  sw::Ref<sw::Image> progressBar;
  float current_cooldown = 0;
  // The cooldown only runs down while true.
  bool isEnabled = true;

  // The flag, and whether the button itself takes presses.
  void SetEnabled(bool enabled);
  // 1 just after a hint, 0 when a hint is available.
  float GetCountdownValue() const { return current_cooldown / MAX_COOLDOWN; }
  // Blocks the button for a full cooldown if none is running (only the flag:
  // the button stays pressable and the cooldown test refuses the press).
  void StartCooldownCallBack();
  void UpdateProgress();

 protected:
  void Awake() override;
  void Update() override;
};

class HintCircle : public sw::Component, public sw::IPointerClickHandler {
 public:
  const char* kind() const override { return "HintCircle"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr float maxScale = 5.0f;

  sw::Ref<MenuObjects> menuObjects;
  sw::Ref<AnimationsManager> animationsManager;
  sw::Ref<sw::Image> image;
  sw::Ref<sw::Object> rectTransform;
  // The running hint animation, or a null handle.
  sw::Sequence hintSequence;
  // The hint that placed this circle still holds its lock on the objects (its
  // own unlock at the end of the sweep has not run yet).
  bool lockPending = false;

  // Pauses or resumes the running hint animation.
  void SetPause(bool pause);
  // Unlocks the objects if the hint still holds its lock, turns the tray's
  // highlight off and removes the circle. A tap on the resting circle that
  // lands on no hidden object calls it.
  void FadeOutCallBack();
  // The sweep is over and the objects are open: the circle takes taps. A tap
  // on an object under it finds that object (the hinted one removes the
  // circle, any other leaves it); a tap beside every object dismisses it.
  void Rest();

  void OnPointerClick(sw::PointerEventData& data) override;

 protected:
  void Awake() override;
};

}  // namespace sprig
