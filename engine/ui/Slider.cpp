/*
 * Holds a number within a range, converts pointer positions to that number and shows it through
 * the anchors of a fill and a handle. Changes from callers and from drags both end in Set, which
 * clamps, redraws and then raises the event. OnEnable instead clamps the stored value directly and
 * stays silent. A press goes through OnPointerDown, which fixes the offset that later drags reuse,
 * and UpdateDrag converts the finger's place to a share of the range.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"

namespace sw {

namespace {
const char* DirectionName(Slider::Direction d) {
  switch (d) {
    case Slider::Direction::LeftToRight:
      return "LeftToRight";
    case Slider::Direction::RightToLeft:
      return "RightToLeft";
    case Slider::Direction::BottomToTop:
      return "BottomToTop";
    case Slider::Direction::TopToBottom:
      return "TopToBottom";
  }
  return "LeftToRight";
}

float Axis(Vec2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetAxis(Vec2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

void Slider::Dump(DumpFields& out) const {
  Selectable::Dump(out);
  out.Add("value", value_);
  out.Add("minValue", minValue_);
  out.Add("maxValue", maxValue_);
  out.Add("direction", DirectionName(direction_));
}

int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

// The bounds are put in order first because std::clamp needs low <= high, while a range may run
// downwards, such as 10 to 0.
float Slider::ClampValue(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

// Works for a downward range too: from 10 to 0, a value of 2.5 gives (2.5 - 10) / (0 - 10) = 0.75.
// A range of no width gives 0 instead of dividing by zero.
float Slider::normalizedValue() const {
  if (Approximately(minValue_, maxValue_)) return 0;
  return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(Lerp(minValue_, maxValue_, Clamp01(normalized)));
}

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  Set(value_, true);
  // Set returns early when the value itself is unchanged, yet its share may have moved: 0.5 in
  // 0..1 sits at half, in 0..2 at a quarter.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(Object* fill) {
  fillRect_ = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(Object* handle) {
  handleRect_ = handle;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  float next = ClampValue(v);
  // An unchanged value raises no event, so a listener that sets the same value again does not
  // loop.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  int a = axis();
  float n = normalizedValue();
  if (Object* fill = fillRect_.get()) {
    Transform& t = fill->transform();
    Vec2 lo{0, 0}, hi{1, 1};
    if (reversed()) {
      // Reversed sliders grow from the far edge: at a share of 0.3 the fill spans 0.7 to 1 and the
      // handle sits at 0.7.
      SetAxis(lo, a, 1 - n);
    } else {
      SetAxis(hi, a, n);
    }
    t.SetAnchors(lo, hi);
  }
  if (Object* handle = handleRect_.get()) {
    Transform& t = handle->transform();
    Vec2 lo{0, 0}, hi{1, 1};
    float at = reversed() ? 1 - n : n;
    SetAxis(lo, a, at);
    SetAxis(hi, a, at);
    t.SetAnchors(lo, hi);
  }
}

// The fill and handle anchors are shares of their parent's rectangle, so the pointer is measured
// across that same parent. The handle's parent comes first, then the fill's, then the slider's own
// object.
Object* Slider::ClickRect() const {
  if (Object* h = handleRect_.get(); h && h->parent()) return h->parent();
  if (Object* f = fillRect_.get(); f && f->parent()) return f->parent();
  return object();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
  data.useDragThreshold = false;
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Cleared on each press, so that a press off the handle does not inherit the offset of an
  // earlier one.
  offset_ = 0;
  if (Object* h = handleRect_.get(); h && h->activeInHierarchy()) {
    const Camera* cam = RectUtility::CameraFor(h);
    if (RectUtility::RectangleContainsScreenPoint(h->transform(), data.position, cam)) {
      // Pressed on the handle: keep the handle where it is under the finger.
      if (auto local = RectUtility::ScreenPointToLocalPointInRectangle(h->transform(), data.position, cam)) {
        offset_ = Axis(*local - h->transform().rect().center(), axis());
      }
      // Leaves the value alone; only a later drag moves it, with the offset taken off. Pressing 6
      // units past the centre and dragging to 100 places the centre at 94.
      return;
    }
  }
  UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  UpdateDrag(data);
}

void Slider::UpdateDrag(const PointerEventData& data) {
  Object* area = ClickRect();
  Transform& t = area->transform();
  Rect r = t.rect();
  float extent = Axis(r.size(), axis());
  if (extent <= 0) return;
  auto local =
      RectUtility::ScreenPointToLocalPointInRectangle(t, data.position, RectUtility::CameraFor(area));
  if (!local) return;
  float along = Axis(*local, axis()) - offset_;
  // With a rectangle starting at -100 and 200 long, a point at 50 gives 150 / 200 = 0.75, or 0.25
  // when reversed. Points beyond the ends stick to the nearest end.
  float n = Clamp01((along - Axis(r.min(), axis())) / extent);
  SetNormalizedValue(reversed() ? 1 - n : n);
}

}  // namespace sw
