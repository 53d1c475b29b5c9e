#pragma once
// A scroll view: a content rectangle moved inside a viewport (usually the
// content's parent, with a RectMask2D so that only the viewport shows) by
// dragging, horizontally, vertically or both.
//
// After a drag the content keeps moving with the speed it had and slows down
// (inertia, with a deceleration rate: the share of the speed left after one
// second). Movement types: Unrestricted lets the content go anywhere;
// Elastic lets it be pulled past its edges with growing resistance and
// springs it back over about `elasticity` seconds; Clamped stops it at its
// edges. The motion is computed on unscaled frame time in LateUpdate, so on
// the fixed step it is exactly repeatable.
//
// The normalized position is 0..1 along each axis: 0 shows the content's
// left (bottom) edge, 1 its right (top) edge.
//
// Nested scroll views: a view that scrolls along one axis only hands a drag
// that begins mostly along the other axis to the nearest drag receiver above
// it (an outer scroll view or page snapper), so either can be moved by
// touching the inner content. Components that sort drags out themselves (a
// drag pass-through on the items) receive the drag and call the handlers
// below directly; a view fed that way never hands the drag on by itself.

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventSystem.h"

namespace sw {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  const char* kind() const override { return "ScrollRect"; }
  void Dump(DumpFields& out) const override;

  Object* content() const { return content_.get(); }
  void SetContent(Object* content) { content_ = content; }
  // The visible area; the scroll view's own object when none is set.
  Object* viewport() const { return viewport_.get(); }
  void SetViewport(Object* viewport) { viewport_ = viewport; }

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back when pulled past an edge (Elastic).
  float elasticity = 0.1f;
  bool inertia = true;
  // Share of the speed left after one second of free movement.
  float decelerationRate = 0.135f;
  // Hand drags that begin across the only scrolling axis to the drag receiver above.
  bool passCrossAxisDragToParent = true;

  // Raised with the normalized position whenever the content or the view moved or changed size.
  Event<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // The view's rectangle and the content's bounds, in the view's local space.
  Rect viewBounds() const;
  Rect contentBounds() const;

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Object* ViewObject() const;
  void UpdateBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalized(float value, int axis);
  float GetNormalized(int axis) const;
  bool LocalCursor(const PointerEventData& data, Vec2* out) const;

  Ref<Object> content_, viewport_;
  // Refreshed by UpdateBounds from the current rectangles.
  mutable Rect viewBounds_, contentBounds_;
  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_, contentStartPosition_;
  Rect prevViewBounds_, prevContentBounds_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
};

}  // namespace sw
