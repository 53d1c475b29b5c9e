/*
 * Shares one drag between the vertical list around an item and the horizontal pager. Start looks
 * up the receivers; OnBeginDrag announces the drag to those found, OnDrag settles a direction and
 * then feeds the matching side, and OnEndDrag closes the drag for both sides. The direction is
 * remembered for the next drag, where it settles unclear movements.
 */
#include "game/menu/PassDrag.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "game/menu/HorizontalPageSnapper.h"

namespace sprig {
namespace {

const char* Name(DragState s) {
  switch (s) {
    case DragState::HORIZONTAL:
      return "HORIZONTAL";
    case DragState::VERTICAL:
      return "VERTICAL";
    default:
      return "UNSET";
  }
}

}  // namespace

void PassDrag::Start() {
  FindReceivers();
}

void PassDrag::FindReceivers() {
  // The search starts at the parent and stops at the nearest scroll view, so an outer one is not
  // picked by mistake.
  for (sw::Object* o = object()->parent(); o; o = o->parent()) {
    if (auto* s = o->GetComponent<sw::ScrollRect>()) {
      scrollRect = sw::Ref<sw::ScrollRect>(s);
      break;
    }
  }
  if (sw::Object* worlds = sw::Object::Find(PASS_TO_OBJECT)) {
    passTo_ = worlds;
    if (auto* snapper = worlds->GetComponent<HorizontalPageSnapper>())
      horizontalSnapper = sw::Ref<HorizontalPageSnapper>(snapper);
  }
  if (!scrollRect.get() || !passTo_.get())
    sw::Log::Warning("PassDrag on {}: no scroll view above it or no \"{}\"", object()->name(),
                     PASS_TO_OBJECT);
}

sw::Component* PassDrag::passToComponent() const {
  sw::Object* o = passTo_.get();
  if (!o) return nullptr;
  for (auto& c : o->components()) {
    if (dynamic_cast<sw::IDragHandler*>(c.get())) return c.get();
  }
  return nullptr;
}

// A movement of (30, 4) is horizontal and (3, -15) vertical; an equal (8, 8) also counts as
// vertical. When both distances exceed errorRange, as in (25, 20), the previous drag's direction
// is used. No movement gives UNSET, and OnDrag then tries again on its next call.
DragState PassDrag::CalculateSwipeDirection(float deltaX, float deltaY) const {
  const float adx = std::fabs(deltaX), ady = std::fabs(deltaY);
  if (ady <= errorRange && adx > ady) return DragState::HORIZONTAL;
  if (adx <= errorRange && adx <= ady) return deltaY == 0 ? DragState::UNSET : DragState::VERTICAL;
  return lastDragState;
}

void PassDrag::OnBeginDrag(sw::PointerEventData& data) {
  dragState = DragState::UNSET;
  // Moving a list or a page by an item is no tap on that item.
  data.eligibleForClick = false;
  // The direction is still unknown, so both sides get the begin; OnEndDrag likewise tells both,
  // including the side that received no movement.
  if (sw::ScrollRect* s = scrollRect.get()) s->OnBeginDrag(data);
  if (HorizontalPageSnapper* h = horizontalSnapper.get()) h->OnBeginDrag(data);
  if (auto* receiver = dynamic_cast<sw::IBeginDragHandler*>(passToComponent())) receiver->OnBeginDrag(data);
}

void PassDrag::OnDrag(sw::PointerEventData& data) {
  switch (dragState) {
    case DragState::VERTICAL:
      if (sw::ScrollRect* s = scrollRect.get()) s->OnDrag(data);
      break;
    case DragState::HORIZONTAL:
      if (HorizontalPageSnapper* h = horizontalSnapper.get()) h->OnDrag(data);
      if (auto* receiver = dynamic_cast<sw::IDragHandler*>(passToComponent())) receiver->OnDrag(data);
      break;
    case DragState::UNSET: {
      // The movement that decides is not passed on.
      const sw::Vec2 d = data.position - data.pressPosition;
      dragState = CalculateSwipeDirection(d.x, d.y);
      break;
    }
  }
}

void PassDrag::OnEndDrag(sw::PointerEventData& data) {
  if (sw::ScrollRect* s = scrollRect.get()) s->OnEndDrag(data);
  if (HorizontalPageSnapper* h = horizontalSnapper.get()) h->OnEndDrag(data);
  if (auto* receiver = dynamic_cast<sw::IEndDragHandler*>(passToComponent())) receiver->OnEndDrag(data);
  lastDragState = dragState;
}

void PassDrag::Dump(sw::DumpFields& out) const {
  out.Add("dragState", Name(dragState));
  out.Add("lastDragState", Name(lastDragState));
}

}  // namespace sprig
