#pragma once
// A slider: a value between a minimum and a maximum (0 and 1 unless set),
// shown by a fill rectangle that grows from the start edge and a handle that
// sits at the value. A finger that goes down on the slider sets the value
// where it touches (a press on the handle keeps the handle under the finger
// instead of jumping) and dragging moves it; sliders begin dragging at the
// first movement, so a slider inside a scroll view keeps the finger.
//
// The fill and the handle are driven through their anchors along the
// slider's axis: the fill spans from the start edge to the value, the handle's
// anchors both sit at the value. Their sizes across the axis, and the handle's
// size along it, stay as the scene sets them (size delta).

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace sw {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  const char* kind() const override { return "Slider"; }
  void Dump(DumpFields& out) const override;

  float value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers); raises onValueChanged when it changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a share of the range, 0..1.
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Sets the range and brings the value into it.
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);

  Object* fillRect() const { return fillRect_.get(); }
  void SetFillRect(Object* fill);
  Object* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(Object* handle);

  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

 protected:
  void OnEnable() override;

 private:
  int axis() const;
  bool reversed() const;
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  // The rectangle the pointer moves the value across.
  Object* ClickRect() const;
  void UpdateDrag(const PointerEventData& data);

  float value_ = 0;
  float minValue_ = 0, maxValue_ = 1;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<Object> fillRect_, handleRect_;
  float offset_ = 0;  // pointer to handle centre along the axis, from the press
};

}  // namespace sw
