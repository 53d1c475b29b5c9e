/*
 * Turns the frame's touches into pointer events on scene objects. Install hooks Process into the
 * input phase; Process keeps one record per finger in pointers_ and takes it through Press when
 * the finger lands, Drag when it moves and Release when it lifts or is lost. The receiving objects
 * are found by walking the scene in draw order. Handlers get the record itself and may change it,
 * which is how a drag is handed on.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphic.h"
#include "engine/render/SceneRenderer.h"

namespace sw {
namespace {

// Walks the scene in draw order (the scene renderer's order) and collects the
// raycast targets under one point, carrying each object's world matrix down
// from its parent.
struct RaycastWalker {
  Vec2 worldPoint;
  const Camera* camera;
  int sortingOrder;
  std::vector<RaycastResult>& hits;
  int& drawIndex;

  void Walk(Object* o, const Affine2& parentWorld, bool blocks) {
    if (!o->activeInHierarchy()) return;
    const Transform& t = o->transform();
    Affine2 world =
        parentWorld * Affine2::TRS(t.localPosition().xy(), t.localRotation(), t.localScale().xy());
    // Whether the point lies in this object's rectangle, worked out once when first asked.
    int inside = -1;
    auto contains = [&] {
      if (inside < 0) {
        // An object scaled to 0 has no inverse matrix, so it counts as not containing the point.
        inside =
            std::fabs(world.Determinant()) >= 1e-12f && t.rect().Contains(world.Inverse().Apply(worldPoint));
      }
      return inside == 1;
    };
    // Groups and masks are settled before any graphic is tested, so their place among the
    // components does not matter. A mask that misses the point drops the object's own graphics and
    // all its children.
    for (auto& c : o->components()) {
      Component* comp = c.get();
      if (auto* group = dynamic_cast<CanvasGroup*>(comp); group && group->enabled()) {
        blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
      } else if (auto* mask = dynamic_cast<RectMask2D*>(comp); mask && mask->enabled()) {
        if (!contains()) return;
      }
    }
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled() || g->isDestroyPending()) continue;
      int index = drawIndex++;
      if (!blocks || !g->raycastTarget || !contains()) continue;
      hits.push_back({o, g, camera, sortingOrder, index});
    }
    for (size_t i = 0; i < o->childCount(); ++i) Walk(o->child(i), world, blocks);
  }
};

}  // namespace

EventSystem& EventSystem::Get() {
  return Engine::Get().Service<EventSystem>();
}

void EventSystem::Install() {
  EventSystem& es = Get();
  // A non-zero hook_ marks the system as installed, so repeated calls add no second hook.
  if (es.hook_ != 0) return;
  // The input library applies the frame's touches first.
  Input::Install();
  es.hook_ = Engine::Get().AddHook(FramePhase::Input, [] { EventSystem::Get().Process(); });
}

float EventSystem::pixelDragThreshold() const {
  float dpi = Engine::Get().dpi();
  // An unknown density counts as 160, which leaves dragThreshold as it is; at 320 it doubles.
  if (dpi <= 0) dpi = 160;
  return dragThreshold * dpi / 160.0f;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
  // The renderer's order, so that a tap lands on what is drawn on top.
  DrawOrder order = SceneRenderer::CollectDrawOrder();

  std::vector<RaycastResult> hits;
  int drawIndex = 0;
  // Roots under no canvas are drawn first, beneath every canvas, through the main camera.
  const Camera* main = Camera::main();
  RaycastWalker looseWalker{RectUtility::ScreenToWorld(screenPoint, main).xy(), main, 0, hits, drawIndex};
  for (Object* r : order.looseRoots) looseWalker.Walk(r, Affine2::Identity(), true);
  for (const DrawOrder::Layer& l : order.canvases) {
    // Each layer has its own camera, so the screen point is converted anew, while hits and
    // drawIndex carry on from the layers below.
    RaycastWalker walker{RectUtility::ScreenToWorld(screenPoint, l.camera).xy(), l.camera, l.sortingOrder,
                         hits, drawIndex};
    walker.Walk(l.root, Affine2::Identity(), true);
  }
  // The walk collects from bottom to top; reversed, the topmost hit comes first, where RaycastTop
  // takes it.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Object* EventSystem::RaycastTop(Vec2 screenPoint) {
  auto hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front().object;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
  const PointerEventData* d = PointerData(pointerId);
  return d && d->pointerCurrentRaycast;
}

void EventSystem::Process() {
  // Fingers that are gone without an end (input reset, events switched off) are cancelled.
  std::vector<Touch> touches = sendEvents ? Input::touches() : std::vector<Touch>{};
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // A touch that begins in this frame does not count as present: a record already held under its
    // finger id belongs to an earlier press, which is cancelled before the new one starts.
    bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
      return t.fingerId == it->first && t.phase != TouchPhase::Began;
    });
    if (present) {
      ++it;
      continue;
    }
    // Release works on a copy because the entry is erased first; handlers it calls no longer find
    // this finger through PointerData.
    PointerEventData data = it->second;
    it = pointers_.erase(it);
    Release(data, true);
  }

  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Began) {
      PointerEventData& data = pointers_[t.fingerId];
      data = PointerEventData{};
      data.pointerId = t.fingerId;
      data.position = t.position;
      data.pressPosition = t.position;
      Press(data);
      continue;
    }
    auto it = pointers_.find(t.fingerId);
    // A finger whose start was not seen, for instance because sendEvents was off, is ignored until
    // it lands again.
    if (it == pointers_.end()) continue;
    PointerEventData& data = it->second;
    data.delta = t.position - data.position;
    data.position = t.position;
    Drag(data);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      PointerEventData last = data;
      pointers_.erase(t.fingerId);
      Release(last, t.phase == TouchPhase::Canceled);
    }
  }
}

void EventSystem::Press(PointerEventData& data) {
  data.delta = {};
  data.dragging = false;
  data.eligibleForClick = true;
  // Set before any handler runs, so that a handler can clear it and have the drag start at the
  // first movement.
  data.useDragThreshold = true;
  Object* hit = RaycastTop(data.position);
  data.pointerCurrentRaycast = hit;
  onPointerDown.Invoke(hit);

  Object* press = ExecuteEvents::ExecuteHierarchy(hit, data, &IPointerDownHandler::OnPointerDown);
  // When nobody takes the down event, the click handler counts as the pressed object, so that
  // Release can still click it.
  if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  data.pointerPress = press;
  data.rawPointerPress = hit;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  if (Object* drag = data.pointerDrag.get()) {
    ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

void EventSystem::BeginDrag(PointerEventData& data) {
  // The limit of 8 hops ends the loop when receivers keep handing the drag to one another.
  Object* target = data.pointerDrag.get();
  // A receiver may hand the drag on while it begins; the next one begins too.
  for (int hops = 0; target && hops < 8; ++hops) {
    ExecuteEvents::Execute(target, data, &IBeginDragHandler::OnBeginDrag);
    Object* now = data.pointerDrag.get();
    if (now == target) break;
    target = now;
    if (target)
      ExecuteEvents::Execute(target, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

void EventSystem::Drag(PointerEventData& data) {
  if (data.delta.SqrLength() == 0) return;
  if (!data.pointerDrag) return;
  if (!data.dragging) {
    float threshold = pixelDragThreshold();
    // Measured from where the finger landed, so slow movement adds up over frames. With a
    // threshold of 10 pixels, 6 across and 8 up is enough: 36 + 64 = 100.
    bool far = (data.position - data.pressPosition).SqrLength() >= threshold * threshold;
    if (data.useDragThreshold && !far) return;
    data.dragging = true;
    BeginDrag(data);
    // The drag belongs to someone other than the pressed object: that press is over.
    if (data.pointerPress.get() != data.pointerDrag.get()) {
      ExecuteEvents::Execute(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
    }
    if (!data.pointerDrag) return;
  }
  ExecuteEvents::Execute(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& data, bool canceled) {
  data.delta = {};
  Object* hit = canceled ? nullptr : RaycastTop(data.position);
  data.pointerCurrentRaycast = hit;
  Object* press = data.pointerPress.get();
  ExecuteEvents::Execute(press, data, &IPointerUpHandler::OnPointerUp);
  Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  // The finger must come up over something whose click handler is the pressed object. An object
  // both pressed and dragged can still be clicked, since Drag clears eligibleForClick only when
  // the two differ.
  if (!canceled && press && press == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute(press, data, &IPointerClickHandler::OnPointerClick);
  }
  if (data.dragging) ExecuteEvents::Execute(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
  data.dragging = false;
}

}  // namespace sw
