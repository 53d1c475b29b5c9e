/*
 * Zooms and pans a picture by splitting the work between two objects: a pivot inserted above the
 * picture carries the scale, and the picture's own position carries the pan. Start builds this
 * pair, and SetOriginalPosition measures the resting size and centre that CropPosition later uses
 * as limits. Each enabled frame, Update springs an overstretched scale back, then handles
 * one-finger pan, pinch and wheel. Pinch and wheel share ZoomAbout and afterwards either recentre
 * the picture or crop its position. The hint circle is a sibling of the picture under the pivot,
 * so it scales with it but has to be moved explicitly.
 */
#include "game/board/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/board/HintButton.h"

namespace sprig {
namespace {

sw::Vec3 ClampScale(sw::Vec3 s) {
  return {std::clamp(s.x, PinchZoom::MIN_SCALE.x, PinchZoom::MAX_SCALE.x),
          std::clamp(s.y, PinchZoom::MIN_SCALE.y, PinchZoom::MAX_SCALE.y), s.z};
}

// A scale exactly on a limit counts as inside, so the value ClampScale gives as a spring's target
// does not call for another spring.
bool OutsideRestingRange(sw::Vec3 s) {
  return s.x < PinchZoom::MIN_SCALE.x || s.x > PinchZoom::MAX_SCALE.x || s.y < PinchZoom::MIN_SCALE.y ||
         s.y > PinchZoom::MAX_SCALE.y;
}

}  // namespace

void PinchZoom::Dump(sw::DumpFields& out) const {
  out.Add("scale", PivotScale());
  out.Add("originalPos", originalPos);
  out.Add("position", transform().position());
  out.Add("isEnabled", isEnabled);
}

sw::Vec3 PinchZoom::PivotScale() const {
  sw::Object* pivot = parentObject.get();
  return pivot ? pivot->transform().localScale() : sw::Vec3{1, 1, 1};
}

void PinchZoom::Start() {
  if (sw::Object* circle = sw::Object::Find("HintCircle")) hintCircle = circle->GetComponent<HintCircle>();
  if (!contentFitter) contentFitter = sw::Object::Find("ContentFitter");

  sw::Object* picture = object();
  rectTransform = picture;
  sw::Object* oldParent = picture->parent();
  sw::Object* pivot = sw::Object::CreateRect("ParentObject", oldParent);
  pivot->transform().SetSizeDelta({0, 0});
  parentObject = pivot;
  parentRect = oldParent;

  isMousePressed = false;
  // Recorded before the picture changes parent and scale, because ResetImage below returns it to
  // this position.
  originalPos = picture->transform().position();

  picture->SetParent(pivot, true);
  picture->transform().SetLocalScale({1, 1, 1});
  pivot->transform().SetLocalScale({1, 1, 1});
  ResetImage();
  // Joining the pivot makes the circle follow the zoom; keeping its world position avoids a jump.
  if (HintCircle* circle = hintCircle.get()) circle->object()->SetParent(pivot, true);
}

void PinchZoom::SetOriginalPosition() {
  sw::Object* pivot = parentObject.get();
  if (!pivot) return;
  parentRect = pivot->parent();

  const sw::Transform& picture = transform();
  const sw::Vec2 size = picture.size();
  if (size.x <= 0 || size.y <= 0) return;
  // In LANDSCAPE the picture's height runs across the screen, so the ratio is inverted: 1000 by
  // 800 gives 0.8.
  const float aspect = orientation == Orientation::LANDSCAPE ? size.y / size.x : size.x / size.y;

  // The on-screen bounds of the (possibly turned) picture, so that both sides are positive.
  auto corners = picture.GetWorldCorners();
  sw::Vec2 lo = corners[0].xy(), hi = corners[0].xy();
  for (const sw::Vec3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // The corners carry the zoom: the size at rest is what the pivot's scale makes of them.
  const sw::Vec3 zoom = PivotScale();
  // Must be computed before the scale is reset below. Bounds of 1600 by 2000 at zoom 2 give a
  // resting size of 800 by 1000.
  ScreenSize = {(hi.x - lo.x) / (zoom.x > 0 ? zoom.x : 1), (hi.y - lo.y) / (zoom.y > 0 ? zoom.y : 1), 0};
  // Trims the longer side to the picture's ratio. At 0.8, bounds of 900 by 1000 become 800 by
  // 1000, and 800 by 1100 also become 800 by 1000.
  if (ScreenSize.y > 0 && ScreenSize.x / ScreenSize.y > aspect) {
    ScreenSize.x = ScreenSize.y * aspect;
  } else if (aspect > 0) {
    ScreenSize.y = ScreenSize.x / aspect;
  }

  pivot->SetAsFirstSibling();
  // At rest the picture sits in the middle of its area, which the screen's
  // layout may have moved since the start.
  if (sw::Object* area = parentRect.get()) {
    auto c = area->transform().GetWorldCorners();
    originalPos = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, originalPos.z};
  }
  // While zoomingToRest is set, the scale and its spring are left alone and only the positions are
  // reset. Otherwise the spring is killed first, or it would go on writing over the scale set
  // here.
  if (!zoomingToRest) {
    spring_.Kill();
    ApplyScale(MIN_SCALE);
  }
  ResetImage();
}

void PinchZoom::ResetImage() {
  sw::Object* pivot = parentObject.get();
  if (!pivot) return;
  // Moving the pivot drags the picture and the circle along, so MovePosition has to come
  // afterwards to put the picture back at originalPos.
  pivot->transform().SetPosition({-originalPos.x, -originalPos.y, originalPos.z});
  MovePosition(originalPos);
}

void PinchZoom::MovePosition(sw::Vec3 newPos) {
  // The offset is taken once, before anything moves, and applied to both objects, so the circle
  // keeps its place over the picture.
  const sw::Vec3 d = transform().position() - newPos;
  if (HintCircle* circle = hintCircle.get()) {
    sw::Transform& t = circle->transform();
    t.SetPosition(t.position() - d);
  }
  transform().SetPosition(transform().position() - d);
}

sw::Vec3 PinchZoom::CropPosition(sw::Vec3 pos) const {
  const sw::Vec3 s = PivotScale();
  // Half of what the zoom adds to the resting size is how far the picture may shift each way. A
  // width of 800 at scale 1.5 allows 200 to either side of originalPos. Below scale 1 the value is
  // negative and is treated as 0, which pins the picture to the centre.
  const float hx = ScreenSize.x * 0.5f * (s.x - 1);
  const float hy = ScreenSize.y * 0.5f * (s.y - 1);
  auto limit = [](float v, float centre, float half) {
    if (half < 0) half = 0;
    return std::clamp(v, centre - half, centre + half);
  };
  return {limit(pos.x, originalPos.x, hx), limit(pos.y, originalPos.y, hy), pos.z};
}

void PinchZoom::ApplyScale(sw::Vec3 scale) {
  if (sw::Object* pivot = parentObject.get()) pivot->transform().SetLocalScale(scale);
}

void PinchZoom::Update() {
  if (!isEnabled) return;
  sw::Object* pivot = parentObject.get();
  if (!pivot) return;
  const sw::Camera* camera = sw::Camera::main();

  // A finger outside the picture's area makes the frame do nothing.
  if (sw::Object* area = contentFitter.get()) {
    for (const sw::Touch& t : sw::Input::touches()) {
      if (!sw::RectUtility::RectangleContainsScreenPoint(area->transform(), t.position, camera)) return;
    }
  }

  if (sw::Input::GetMouseButtonDown(0)) {
    isMousePressed = true;
  } else if (sw::Input::GetMouseButtonUp(0)) {
    isMousePressed = false;
  }

  const int fingers = sw::Input::touchCount();
  if (fingers <= 1) {
    const sw::Vec3 s = PivotScale();
    // One spring at a time: a spring started every frame would keep restarting from
    // where the last one got to and take far longer than its duration.
    if (OutsideRestingRange(s) && !spring_.IsActive()) {
      sw::Ref<PinchZoom> self(this);
      // Shrinking reduces the permitted shift, so the position is cropped once the spring ends.
      // The callback goes through a Ref because the component may be gone by then.
      spring_ = sw::Tweens::Scale(pivot, ClampScale(s), SPRING_DURATION).OnComplete([self] {
        if (PinchZoom* z = self.get()) z->MovePosition(z->CropPosition(z->transform().position()));
      });
    }
  }

  if (isMousePressed && fingers == 1 && sw::Input::GetTouch(0).phase == sw::TouchPhase::Moved) {
    const sw::Vec3 s = PivotScale();
    // At the minimum scale there is nothing to pan, so a drag is ignored.
    if (s.x > MIN_SCALE.x || s.y > MIN_SCALE.y) PanMovement();
  }

  checkForMultiTouch();
  WheelZoom();
}

void PinchZoom::PanMovement() {
  const int fingers = sw::Input::touchCount();
  if (fingers <= 0) return;
  const sw::Touch first = sw::Input::GetTouch(0);
  sw::Vec2 d = first.deltaPosition;
  // Averaging cancels opposite movements: deltas of 10 and -10 give no pan, while 10 and 10 give
  // 10.
  if (fingers == 2) d = (first.deltaPosition + sw::Input::GetTouch(1).deltaPosition) * 0.5f;
  const sw::Camera* camera = sw::Camera::main();
  // Both points are converted to world space and subtracted, so the picture travels as far as the
  // finger at the camera's current view.
  const sw::Vec3 now = sw::RectUtility::ScreenToWorld(first.position, camera);
  const sw::Vec3 before = sw::RectUtility::ScreenToWorld(first.position - d, camera);
  const sw::Vec3 move{now.x - before.x, now.y - before.y, 0};
  MovePosition(CropPosition(transform().position() + move));
}

void PinchZoom::checkForMultiTouch() {
  if (sw::Input::touchCount() != 2) return;
  const sw::Touch t0 = sw::Input::GetTouch(0), t1 = sw::Input::GetTouch(1);
  if (t0.phase != sw::TouchPhase::Moved && t1.phase != sw::TouchPhase::Moved) return;
  curDist = t0.position - t1.position;
  // Subtracting each delta recovers where the fingers were before. A gap that grew from 160 to 200
  // gives a ratio of 1.25; a previous gap of 0 is skipped, as it cannot be divided by.
  prevDist = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
  const float prevLength = prevDist.Length();
  if (prevLength <= 0) return;
  // Zoom about the point between the fingers, a little beyond the resting range while they are down.
  if (!ZoomAbout((t0.position + t1.position) * 0.5f, curDist.Length() / prevLength, MIN_SCALE * 0.9f,
                 MAX_SCALE * 1.2f))
    return;
  const sw::Vec3 s = PivotScale();
  // Back at the minimum on both axes, any remaining pan is dropped and the picture is centred.
  if (s.x <= MIN_SCALE.x && s.y <= MIN_SCALE.y) {
    ResetImage();
  } else {
    PanMovement();
  }
}

void PinchZoom::WheelZoom() {
  const float factor = sw::Input::zoomFactor();
  // A factor of 1 means no zoom this frame, and fingers on the screen take precedence over the
  // wheel.
  if (factor == 1 || sw::Input::touchCount() > 0) return;
  const sw::Vec2 point = sw::Input::zoomPoint();
  if (sw::Object* area = contentFitter.get()) {
    if (!sw::RectUtility::RectangleContainsScreenPoint(area->transform(), point, sw::Camera::main())) return;
  }
  // Straight within the resting range: no fingers are lifted to spring it back.
  if (!ZoomAbout(point, factor, MIN_SCALE, MAX_SCALE)) return;
  const sw::Vec3 s = PivotScale();
  if (s.x <= MIN_SCALE.x && s.y <= MIN_SCALE.y) {
    ResetImage();
  } else {
    // Zooming about an off-centre point shifts the picture, so its position is brought back within
    // the new limits.
    MovePosition(CropPosition(transform().position()));
  }
}

// Multiplies the current scale by ratio, holding each axis between lo and hi. False means nothing
// changed; true is also returned when the limits leave the scale as it was.
bool PinchZoom::ZoomAbout(sw::Vec2 point, float ratio, sw::Vec3 lo, sw::Vec3 hi) {
  if (ratio <= 0 || !std::isfinite(ratio)) return false;
  sw::Object* pivot = parentObject.get();
  sw::Object* area = parentRect.get();
  if (!pivot || !area) return false;
  const sw::Camera* camera = sw::Camera::main();

  // Move the pivot to the point, leaving the picture and the circle where they are on the screen.
  if (auto m = sw::RectUtility::ScreenPointToLocalPointInRectangle(area->transform(), point, camera)) {
    // Scaling the pivot spreads its children away from its own position, so the pivot must sit at
    // the point first. World positions are saved before that move and restored after it, since the
    // children would otherwise move with it. If the point cannot be converted, the zoom uses the
    // pivot's present place.
    const sw::Vec3 picturePos = transform().position();
    HintCircle* circle = hintCircle.get();
    const sw::Vec3 circlePos = circle ? circle->transform().position() : sw::Vec3{};
    pivot->transform().SetLocalPosition({m->x, m->y, 0});
    transform().SetPosition(picturePos);
    if (circle) circle->transform().SetPosition(circlePos);
  }

  // A running spring would overwrite the new scale; Update starts a fresh one later if it is
  // needed.
  spring_.Kill();
  const sw::Vec3 s = PivotScale();
  ApplyScale({std::clamp(ratio * s.x, lo.x, hi.x), std::clamp(ratio * s.y, lo.y, hi.y), 1});
  return true;
}

}  // namespace sprig
