#pragma once
// Fits a rectangle to the safe area of very tall phone screens (notches and
// rounded corners): on such a screen it anchors its rectangle to the safe area,
// as fractions of the screen, once, and raises onRectApplied. On other screens
// it does nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Rect.h"

namespace sprig {

class ScreenContainer : public sw::Component {
 public:
  const char* kind() const override { return "ScreenContainer"; }

  // Anchors the rectangle to `area` (screen pixels, origin bottom left):
  // min = (x / width, y / height), max = ((x + w) / width, (y + h) / height).
  void ApplyRect(sw::Rect area);

  sw::Event<> onRectApplied;
  bool isSet = false;

 protected:
  void Update() override;
};

}  // namespace sprig
