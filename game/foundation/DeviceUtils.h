#pragma once
// Questions about the screen the game runs on, answered from the device
// (AppServices::Device()): is it a tablet, is it a very tall phone screen, and
// what is its safe area. The safe area is captured once, when the shared
// instance is made (first use after the engine started); later changes, such as
// a rotation, are not seen.

#include "engine/math/Rect.h"

namespace sprig {

class DeviceUtils {
 public:
  // A tablet has a screen diagonal above this many inches.
  static constexpr double TABLET_MIN_DIAGONAL_INCHES = 6.5;
  // A very tall screen has a width-to-height ratio below this.
  static constexpr double TALL_SCREEN_MAX_ASPECT = 0.47;

  // The shared instance, made on first use (per engine run: Engine::Reset forgets it).
  static DeviceUtils& GetInstance();

  // The screen diagonal, sqrt((width / dpi)^2 + (height / dpi)^2), is above 6.5 inches.
  // False when the device reports no density.
  static bool IsTablet();
  // Width / height of the screen in pixels is below 0.47 (never for landscape screens).
  static bool IsIPhoneX();
  // The safe area (screen pixels, origin bottom left, y up) as captured by the shared instance.
  static sw::Rect GetSafeArea();

  DeviceUtils();
  sw::Rect safeArea() const { return safeArea_; }

 private:
  sw::Rect safeArea_;
};

}  // namespace sprig
