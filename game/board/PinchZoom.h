#pragma once
// Pinch zoom and pan of the puzzle picture. The zoom works through a pivot
// object ("ParentObject") created above the picture: the pivot carries the
// zoom scale and the picture moves inside it; the hint circle sits under the
// pivot too, so that it zooms and pans with the picture. Two fingers zoom
// about the point between them (0.9x to 3x while the fingers are down, sprung
// back into 1x to 2.5x once at most one finger is left); one finger pans a
// zoomed picture, never further than its own edges allow. A zoom without
// fingers (the desktop's mouse wheel or a trackpad's pinch, sw::Input::zoomFactor)
// zooms about the pointer as two fingers would, straight within 1x to 2.5x.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"
#include "game/foundation/Orientation.h"

namespace sprig {

class HintCircle;

class PinchZoom : public sw::Component {
 public:
  const char* kind() const override { return "PinchZoom"; }
  void Dump(sw::DumpFields& out) const override;

  // Largest and smallest resting zoom.
  static inline sw::Vec3 MAX_SCALE{2.5f, 2.5f, 1.0f};
  static inline sw::Vec3 MIN_SCALE{1.0f, 1.0f, 1.0f};
  // How long the spring back into the resting range takes.
  static constexpr float SPRING_DURATION = 0.1f;

  bool isMousePressed = false;
  // False while the puzzle is paused.
  bool isEnabled = true;
  sw::Vec2 prevDist, curDist;
  // World-space size of the visible picture at rest, and its world position at rest.
  sw::Vec3 ScreenSize;
  sw::Vec3 originalPos;
  // The zoom pivot.
  sw::Ref<sw::Object> parentObject;
  sw::Ref<HintCircle> hintCircle;
  // The picture's rectangle (this component's own object).
  sw::Ref<sw::Object> rectTransform;
  // The pivot's parent (the picture's former parent).
  sw::Ref<sw::Object> parentRect;
  // The area in which gestures count ("ContentFitter").
  sw::Ref<sw::Object> contentFitter;
  Orientation orientation = Orientation::PORTRAIT;
  // An animation (the opening, a hint, the win) is bringing the zoom back to
  // rest: a new layout measures the picture but leaves the scale to it.
  bool zoomingToRest = false;

  // Measures the picture after it has been fitted (its size at rest, whatever
  // the zoom now), then puts it back at rest: a new layout (a turned device, a
  // resized window) starts unzoomed, with pan limits of the new shape.
  void SetOriginalPosition();
  // The pivot and the picture back at rest.
  void ResetImage();
  // The picture to world position newPos, the hint circle by the same amount.
  void MovePosition(sw::Vec3 newPos);
  // pos limited to the panning area the current zoom allows.
  sw::Vec3 CropPosition(sw::Vec3 pos) const;
  void ApplyScale(sw::Vec3 scale);
  sw::Object* GetZoomController() const { return parentObject.get(); }
  void SetOrientation(Orientation o) { orientation = o; }
  // Stores the value (the component itself stays enabled).
  void SetEnabled(bool enable) { isEnabled = enable; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PanMovement();
  void checkForMultiTouch();
  void WheelZoom();
  // Zooms by `ratio` about the screen point `point` (the pivot moves there, the picture
  // stays put on screen), the scale kept within lo..hi. False when nothing could be zoomed.
  bool ZoomAbout(sw::Vec2 point, float ratio, sw::Vec3 lo, sw::Vec3 hi);
  sw::Vec3 PivotScale() const;
  sw::Tween spring_;
};

}  // namespace sprig
