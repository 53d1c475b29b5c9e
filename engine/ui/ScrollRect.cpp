/*
 * Moves a content rectangle inside a view by drag, spring and inertia. OnBeginDrag records where
 * the cursor and content started, OnDrag places the content relative to that start, and LateUpdate
 * does the rest: it springs or glides the content, samples the drag speed and raises
 * onValueChanged. Limits are worked out in the view's local space from two cached rectangles.
 * UpdateBounds refreshes them and CalculateOffset only reads them, so the refresh has to come
 * first whenever something may have moved or resized.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Layout.h"

namespace sw {
namespace {

float& At(Vec2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

// A critically damped spring towards `target` (the familiar SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps a smoothing time of zero from dividing by zero below.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // A polynomial approximation of exp(-x), the spring's decay over this step.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((originalTarget - current > 0) == (out > originalTarget)) {
    // Lands exactly on the target and leaves no speed to carry the content beyond it.
    out = originalTarget;
    velocity = dt > 0 ? (out - originalTarget) / dt : 0;
  }
  return out;
}

// How far an elastic view lets the content go for a pull of `overStretching`.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

const char* MovementName(ScrollRect::MovementType m) {
  switch (m) {
    case ScrollRect::MovementType::Unrestricted:
      return "Unrestricted";
    case ScrollRect::MovementType::Elastic:
      return "Elastic";
    case ScrollRect::MovementType::Clamped:
      return "Clamped";
  }
  return "Elastic";
}

}  // namespace

void ScrollRect::Dump(DumpFields& out) const {
  out.Add("normalizedPosition", content_ ? normalizedPosition() : Vec2{});
  out.Add("velocity", velocity_);
  out.Add("dragging", dragging_);
  out.Add("horizontal", horizontal);
  out.Add("vertical", vertical);
  out.Add("movementType", MovementName(movementType));
}

Object* ScrollRect::ViewObject() const {
  Object* v = viewport_.get();
  return v ? v : object();
}

// Clearing hasPrev_ makes the next LateUpdate only record a baseline, so a stale position yields
// neither a change event nor a false drag speed.
void ScrollRect::OnEnable() {
  EventSystem::Install();
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

// Takes the box around the content's four corners in view space, so rotated or scaled content is
// measured by its full extent.
void ScrollRect::UpdateBounds() const {
  Object* view = ViewObject();
  viewBounds_ = view->transform().rect();
  Object* c = content_.get();
  if (!c) {
    contentBounds_ = {};
    return;
  }
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  Affine2 toView = view->transform().WorldToLocal();
  for (const Vec3& corner : c->transform().GetWorldCorners()) {
    Vec2 p = toView.Apply(corner.xy());
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as the view's size, placed by the content's pivot.
  Vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
  Vec2 pivot = c->transform().pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // For a view 100 high and content 40 high with pivot y at 1, the excess is 60 and the centre
    // drops by 30, so the widened box keeps its top edge. A pivot of 0.5 spreads the excess
    // evenly.
    float excess = At(viewBounds_.size(), axis) - At(size, axis);
    if (excess > 0) {
      At(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
      At(size, axis) = At(viewBounds_.size(), axis);
    }
  }
  contentBounds_ = Rect::MinMax(centre - size * 0.5f, centre + size * 0.5f);
}

Rect ScrollRect::viewBounds() const {
  UpdateBounds();
  return viewBounds_;
}

Rect ScrollRect::contentBounds() const {
  UpdateBounds();
  return contentBounds_;
}

// Returns the correction that would close a gap between content and view edges once the content
// has moved by delta, or zero when there is none. With a view from 0 to 100 and content from 10 to
// 210, x comes out as -10. The 0.001 tolerance keeps rounding noise from counting as a gap.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  if (horizontal) {
    float min = contentBounds_.min().x + delta.x, max = contentBounds_.max().x + delta.x;
    float maxOffset = viewBounds_.max().x - max, minOffset = viewBounds_.min().x - min;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float min = contentBounds_.min().y + delta.y, max = contentBounds_.max().y + delta.y;
    float maxOffset = viewBounds_.max().y - max, minOffset = viewBounds_.min().y - min;
    // The top edge wins when the content is pulled both ways.
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

// An axis that does not scroll keeps its present value, so callers can pass a full position. The
// bounds are refreshed after the move because LateUpdate compares them afterwards.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  Object* c = content_.get();
  if (!c) return;
  Vec2 now = c->transform().anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p == now) return;
  c->transform().SetAnchoredPosition(p);
  UpdateBounds();
}

bool ScrollRect::LocalCursor(const PointerEventData& data, Vec2* out) const {
  Object* view = ViewObject();
  auto local = RectUtility::ScreenPointToLocalPointInRectangle(view->transform(), data.position,
                                                               RectUtility::CameraFor(view));
  if (!local) return false;
  *out = *local;
  return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  (void)data;
  // Content that is still gliding halts here, before OnBeginDrag has to accept a drag.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  Object* c = content_.get();
  if (!isActiveAndEnabled() || !c) return;
  // Only when the drag came to this view itself: a component that feeds the
  // view by hand has already decided where the drag goes.
  if (passCrossAxisDragToParent && horizontal != vertical && data.pointerDrag.get() == object()) {
    Vec2 d = data.position - data.pressPosition;
    // A vertical view with a movement of (30, 10) hands the drag on, while an exact diagonal stays
    // here. The search starts at the parent so that it cannot find this view, and if it finds
    // nothing this view takes the drag itself.
    bool across = horizontal ? std::fabs(d.y) > std::fabs(d.x) : std::fabs(d.x) > std::fabs(d.y);
    if (across) {
      if (Object* outer = ExecuteEvents::GetEventHandler<IDragHandler>(object()->parent())) {
        data.RedirectDragTo(outer);
        return;
      }
    }
  }
  UpdateBounds();
  // If the cursor cannot be mapped into the view, dragging_ stays false and the following OnDrag
  // calls do nothing.
  if (!LocalCursor(data, &pointerStartLocal_)) return;
  contentStartPosition_ = c->transform().anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  Object* c = content_.get();
  if (!dragging_ || !isActiveAndEnabled() || !c) return;
  Vec2 local;
  if (!LocalCursor(data, &local)) return;
  UpdateBounds();
  // Measured from the start of the drag and not from the last event, so clamping or resistance
  // does not build up and the content follows the cursor back.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // Keep the content inside (Clamped), or let it be pulled with resistance (Elastic).
  Vec2 offset = CalculateOffset(position - c->transform().anchoredPosition());
  position += offset;
  // The offset has put the content right at its edge; this gives part of the pull back. Pulled 100
  // too far right in a view 100 wide, offset.x is -100 and the content ends about 35.5 past the
  // edge.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  (void)data;
  // velocity_ is kept, since LateUpdate glides on from the speed sampled during the drag.
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  Object* c = content_.get();
  if (!c) return;
  // Pending layout has to run before measuring, or the limits would come from the content's old
  // size.
  LayoutRebuilder::RebuildDirty(c);
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  if (dt > 0 && !dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 position = c->transform().anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // An axis past its edge is sprung back even with inertia off; the other axis can glide at
      // the same time.
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity_, axis);
        At(position, axis) =
            SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, axis) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to about 135 after one second however it is divided into frames. Speeds
        // below 1 are cut to zero so that the motion ends.
        At(velocity_, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        At(position, axis) += At(velocity_, axis) * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The cached bounds still describe the content before this move, so the planned shift is
      // passed as delta.
      Vec2 clampOffset = CalculateOffset(position - c->transform().anchoredPosition());
      position += clampOffset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    Vec2 fresh = (c->transform().anchoredPosition() - prevPosition_) / dt;
    // Blending evens out jumpy frames. At 60 frames per second about a sixth of the new speed is
    // taken in, and from 0.1 seconds per frame the new speed replaces the old.
    velocity_ = Vec2::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }
  Vec2 now = c->transform().anchoredPosition();
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      now != prevPosition_) {
    bool first = !hasPrev_;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = now;
    hasPrev_ = true;
    // Runs after the baseline is stored, so if a listener moves the content, the next LateUpdate
    // sees that as a new change.
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

float ScrollRect::GetNormalized(int axis) const {
  UpdateBounds();
  float contentSize = At(contentBounds_.size(), axis), viewSize = At(viewBounds_.size(), axis);
  float viewMin = At(viewBounds_.min(), axis), contentMin = At(contentBounds_.min(), axis);
  // With nothing hidden there is no range to divide by, so the answer is just one end or the
  // other.
  if (contentSize <= viewSize || Approximately(contentSize, viewSize))
    return viewMin > contentMin ? 1.0f : 0.0f;
  // With a view from 0 to 100 and content from -50 to 250 this is 50 / 200 = 0.25. Content pulled
  // past an edge gives values outside 0..1.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

// The inverse of GetNormalized: for 0.25 with 200 hidden, the content's low edge goes 50 below the
// view's. The value is not clamped, and the axis moves even if dragging along it is switched off.
void ScrollRect::SetNormalized(float value, int axis) {
  Object* c = content_.get();
  if (!c) return;
  LayoutRebuilder::RebuildDirty(c);
  UpdateBounds();
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  float wantedMin = At(viewBounds_.min(), axis) - value * hidden;
  float shift = wantedMin - At(contentBounds_.min(), axis);
  if (std::fabs(shift) <= 0.01f) return;
  // The content's parent is normally the view itself; move in the parent's space.
  Vec2 p = c->transform().anchoredPosition();
  At(p, axis) += shift;
  c->transform().SetAnchoredPosition(p);
  // Drops leftover speed so that a glide does not carry the content away from the position just
  // set.
  At(velocity_, axis) = 0;
  UpdateBounds();
}

Vec2 ScrollRect::normalizedPosition() const {
  return {GetNormalized(0), GetNormalized(1)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalized(p.x, 0);
  SetNormalized(p.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() const {
  return GetNormalized(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  SetNormalized(v, 0);
}
float ScrollRect::verticalNormalizedPosition() const {
  return GetNormalized(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
  SetNormalized(v, 1);
}

}  // namespace sw
