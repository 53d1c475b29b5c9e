/*
 * Keeps a stored orientation and the object's rotation in step: both entry points change the field
 * first and then call the virtual Rotate, which reads it.
 */
#include "game/board/OrientableButton.h"

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace sprig {

void OrientableButton::Dump(sw::DumpFields& out) const {
  out.Add("orientation", ToString(orientation));
}

void OrientableButton::SetOrientation(Orientation newOrientation, bool performAnimation) {
  orientation = newOrientation;
  Rotate(performAnimation);
}

void OrientableButton::OrientationButtonCallback() {
  orientation = orientation == Orientation::PORTRAIT ? Orientation::LANDSCAPE : Orientation::PORTRAIT;
  Rotate(true);
}

// An override must take its angle from orientation, as the argument says only whether to animate.
void OrientableButton::Rotate(bool performAnimation) {
  float target = orientation == Orientation::LANDSCAPE ? -90.0f : 0.0f;
  if (performAnimation) {
    sw::Tweens::LocalRotate(object(), target, ROTATION_DURATION, sw::RotateMode::Fast);
  } else {
    transform().SetLocalRotation(target);
  }
}

}  // namespace sprig
