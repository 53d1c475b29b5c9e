#pragma once
// A carousel: a fixed set of cards turned around one slot at a time, driven
// by arrow buttons (ShiftLeft / ShiftRight) or a horizontal swipe over it. On
// a turn every card slides to the position and scale of its neighbour slot
// over SHIFT_DURATION, and the layering is redone so that the middle of the
// array is drawn in front. The slots' positions and scales come from the
// scene (the carousel only permutes them). A carousel without cards does
// nothing; the layering never moves a card outside the cards' own places
// among their siblings.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"

namespace sprig {

class CarouselController : public sw::Component,
                           public sw::IInitializePotentialDragHandler,
                           public sw::IBeginDragHandler,
                           public sw::IDragHandler,
                           public sw::IEndDragHandler {
 public:
  enum class Direction { RIGHT = 0, LEFT = 1 };

  static constexpr float SHIFT_DURATION = 0.3f;     // seconds
  static constexpr float MIN_DRAG_DISTANCE = 5.0f;  // screen pixels

  const char* kind() const override { return "CarouselController"; }
  void Dump(sw::DumpFields& out) const override;

  // Slot k is the card at array position k.
  std::vector<sw::Ref<sw::Object>> cards;
  bool lockMovement = false;
  bool lockDrag = false;
  float beginDragPositionX = 0;

  void ShiftLeft() { MoveToNextCard(Direction::LEFT); }
  void ShiftRight() { MoveToNextCard(Direction::RIGHT); }
  void MoveToNextCard(Direction direction);
  // Turns done so far (for the dump).
  int turns() const { return turns_; }

  // The carousel follows the finger from its first movement.
  void OnInitializePotentialDrag(sw::PointerEventData& data) override;
  void OnBeginDrag(sw::PointerEventData& data) override;
  void OnDrag(sw::PointerEventData& data) override;
  void OnEndDrag(sw::PointerEventData& data) override;

 protected:
  // Layers the cards once, so that the middle of the array starts in front.
  void Start() override;

 private:
  void Layer();
  int turns_ = 0;
};

}  // namespace sprig
