#pragma once
// A control that turns with the puzzle's orientation: upright in PORTRAIT,
// -90 degrees (clockwise, for a device held sideways) in LANDSCAPE. Tray
// items, the hint button, the pause button and the pause panel's card are
// orientable.

#include "engine/core/Component.h"
#include "game/foundation/Orientation.h"

namespace sprig {

class OrientableButton : public sw::Component {
 public:
  const char* kind() const override { return "OrientableButton"; }
  void Dump(sw::DumpFields& out) const override;

  Orientation orientation = Orientation::PORTRAIT;

  // Stores the orientation, then Rotate(performAnimation).
  void SetOrientation(Orientation newOrientation, bool performAnimation);
  // Switches between PORTRAIT and LANDSCAPE, then Rotate(true).
  void OrientationButtonCallback();
  // To -90 degrees in LANDSCAPE and 0 in PORTRAIT; animated over 0.2 s the
  // shorter way round, or at once.
  virtual void Rotate(bool performAnimation);

  static constexpr float ROTATION_DURATION = 0.2f;
};

}  // namespace sprig
