#pragma once
// The drag pass-through, on items inside a vertical scroll view that itself
// lies inside the horizontal page snapper of the object "WorldsMainMenu". The
// first movement of a drag decides whether the finger moves horizontally or
// vertically; the drag then goes to the snapper and its scroll view, or to the
// vertical scroll view, so that either can be moved by touching an item. A
// tap on an item still reaches its button.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"

namespace sw {
class ScrollRect;
}

namespace sprig {

class HorizontalPageSnapper;

enum class DragState { UNSET = 0, HORIZONTAL = 1, VERTICAL = 2 };

class PassDrag : public sw::Component,
                 public sw::IBeginDragHandler,
                 public sw::IDragHandler,
                 public sw::IEndDragHandler {
 public:
  static constexpr float errorRange = 10.0f;  // screen pixels
  static constexpr const char* PASS_TO_OBJECT = "WorldsMainMenu";

  const char* kind() const override { return "PassDrag"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<sw::ScrollRect> scrollRect;
  sw::Ref<HorizontalPageSnapper> horizontalSnapper;
  // The first drag receiver of "WorldsMainMenu" (its scroll view).
  sw::Component* passToComponent() const;
  DragState dragState = DragState::UNSET;
  DragState lastDragState = DragState::UNSET;

  // The classification of a drag's first movement (dx, dy from the press).
  DragState CalculateSwipeDirection(float deltaX, float deltaY) const;

  void OnBeginDrag(sw::PointerEventData& data) override;
  void OnDrag(sw::PointerEventData& data) override;
  void OnEndDrag(sw::PointerEventData& data) override;

 protected:
  void Start() override;

 private:
  void FindReceivers();
  sw::Ref<sw::Object> passTo_;
};

}  // namespace sprig
