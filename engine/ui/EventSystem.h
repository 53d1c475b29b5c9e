#pragma once
// Pointer events for the UI. Every frame, in the input phase, the event system
// looks at each finger (the mouse is finger 0) and raycasts its screen point
// over the graphics that are raycast targets, topmost first in the order the
// scene renderer draws them: canvases by sorting order, then scene load order,
// then hierarchy depth first (later siblings on top). Inactive objects and
// disabled graphics take no taps; a canvas group with blocksRaycasts false
// lets taps through everything below it; a RectMask2D cuts off taps outside
// its rectangle; the test is done in each graphic's own rectangle, so turned
// and scaled rectangles are hit exactly where they are drawn.
//
// Per finger the topmost hit object receives, through components that
// implement the handler interfaces below, pointer down and up, a click (up
// over the object that took the down, unless a drag handed the press to
// someone else) and begin-drag / drag / end-drag once the finger has moved
// past the drag threshold (10 pixels at 160 dpi, scaled with the screen's
// dpi). Every event goes to the nearest object, from the hit object up
// through its parents, that has an active and enabled component handling it,
// so a button inside a scroll view takes the click and the scroll view above
// it takes the drag; once a drag begins elsewhere, the pressed button gets its
// pointer up and no click.
//
// A drag receiver can hand a drag on while it begins (see
// PointerEventData::RedirectDragTo), which is how nested scroll views pass
// drags across their axis to the scroller above them, and a component can
// send events to other receivers itself through ExecuteEvents.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"

namespace sw {

class Camera;
class Graphic;

struct RaycastResult {
  Object* object = nullptr;  // the object of the graphic that was hit
  Graphic* graphic = nullptr;
  const Camera* camera = nullptr;  // converts screen points for it (null: overlay canvas)
  int sortingOrder = 0;            // of its root canvas
  int drawIndex = 0;               // position in draw order (higher is drawn later, on top)
};

class PointerEventData {
 public:
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left, y up
  Vec2 delta;          // movement since the previous frame
  Vec2 pressPosition;  // where the finger went down
  // The object that took the pointer down (or, with no down handler, the click
  // handler above the hit object); cleared when a drag elsewhere takes over.
  Ref<Object> pointerPress;
  // The object that was hit when the finger went down.
  Ref<Object> rawPointerPress;
  // The object that receives the drag events of this press.
  Ref<Object> pointerDrag;
  // The topmost object under the finger at the last raycast (press or release).
  Ref<Object> pointerCurrentRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  // Set false in OnInitializePotentialDrag to begin dragging at the first
  // movement (sliders do).
  bool useDragThreshold = true;

  // Hands the rest of this drag to another receiver. Call it from
  // OnBeginDrag (or OnInitializePotentialDrag): the new receiver gets
  // initialize-potential-drag and begin-drag at once, and every drag and the
  // end-drag from then on; the caller gets nothing more of this drag.
  void RedirectDragTo(Object* receiver) { pointerDrag = receiver; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Sent to the drag receiver when the finger goes down, before any drag.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
// An object is a drag receiver when one of its components implements this.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

// Sends one event to the handlers of an object, or of its nearest ancestor
// that handles it. Only components that are active and enabled are called.
//   ExecuteEvents::Execute(parent, data, &IDragHandler::OnDrag);
class ExecuteEvents {
 public:
  template <typename H>
  static bool CanHandle(const Object* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (auto& c : object->components()) {
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->isDestroyPending()) return true;
    }
    return false;
  }
  // The object itself or its nearest ancestor with a handler of H, or null.
  template <typename H>
  static Object* GetEventHandler(Object* start) {
    for (Object* o = start; o; o = o->parent()) {
      if (CanHandle<H>(o)) return o;
    }
    return nullptr;
  }
  // Calls `method` on every handler of H on `target`; true when there was one.
  template <typename H>
  static bool Execute(Object* target, PointerEventData& data, void (H::*method)(PointerEventData&)) {
    if (!target || !target->activeInHierarchy()) return false;
    // Handlers may add components to the object: call through a snapshot.
    std::vector<std::pair<Component*, H*>> handlers;
    for (auto& c : target->components()) {
      if (auto* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get(), h);
    }
    bool any = false;
    for (auto& [component, handler] : handlers) {
      if (!component->isActiveAndEnabled() || component->isDestroyPending()) continue;
      (handler->*method)(data);
      any = true;
    }
    return any;
  }
  // Executes on the nearest handler from `start` upwards; returns the object
  // that handled it, or null.
  template <typename H>
  static Object* ExecuteHierarchy(Object* start, PointerEventData& data,
                                  void (H::*method)(PointerEventData&)) {
    Object* target = GetEventHandler<H>(start);
    if (target) Execute(target, data, method);
    return target;
  }
};

class EventSystem {
 public:
  // The engine's event system (an engine service, created on first use).
  static EventSystem& Get();
  // Starts pointer processing in the input phase, after the input library has
  // applied the frame's touches. Idempotent; the UI controls call it when they
  // are enabled, and the program calls it at start-up.
  static void Install();

  // Every raycast-target graphic under the screen point, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // The topmost object under the screen point, or null.
  static Object* RaycastTop(Vec2 screenPoint);

  // Drag threshold in pixels at 160 dpi; the effective threshold follows the screen's dpi.
  float dragThreshold = 10;
  float pixelDragThreshold() const;
  // When false, fingers are ignored (presses in progress are cancelled).
  bool sendEvents = true;

  // Raised for every finger that goes down, with the topmost object hit (or
  // null) before any handler runs; focused input fields listen to it to give
  // up focus when the player taps elsewhere.
  Event<Object*> onPointerDown;

  // The state of a finger that is down, or null.
  const PointerEventData* PointerData(int pointerId) const;
  // Whether a finger that is down went down over a raycast target.
  bool IsPointerOverObject(int pointerId) const;

  // One frame of pointer processing; the input-phase hook calls it.
  void Process();

  EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

 private:
  void Press(PointerEventData& data);
  void Drag(PointerEventData& data);
  void Release(PointerEventData& data, bool canceled);
  void BeginDrag(PointerEventData& data);

  std::map<int, PointerEventData> pointers_;
  int hook_ = 0;
};

}  // namespace sw
