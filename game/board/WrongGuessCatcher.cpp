/*
 * Turns a click on the picture into a dot at the finger, unless a drag is under way. The drag
 * callbacks keep a count that the click callback reads. The touch point then becomes a local point
 * of viewportRect, and the new dot gets that point inside wrongGuessLayer. This works because
 * MatchTransform can keep one rectangle's local space equal to another's.
 */
#include "game/board/WrongGuessCatcher.h"

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/board/AnimationsManager.h"

namespace sprig {

void WrongGuessCatcher::Awake() {
  if (viewportRect) return;
  for (sw::Object* o = object(); o; o = o->parent()) {
    if (o->transform().isRect()) {
      viewportRect = o;
      break;
    }
  }
}

void WrongGuessCatcher::OnBeginDrag(sw::PointerEventData& data) {
  (void)data;
  ++drags_;
}

void WrongGuessCatcher::OnEndDrag(sw::PointerEventData& data) {
  (void)data;
  if (drags_ > 0) --drags_;
}

void WrongGuessCatcher::OnClickCallback() {
  if (drags_ > 0) return;
  if (sw::Input::touchCount() <= 0) return;
  CreateErrorPlaceholder(sw::Vec3{sw::Input::GetTouch(0).position, 0});
}

void WrongGuessCatcher::CreateErrorPlaceholder(sw::Vec3 touchPosition) {
  if (!viewportRect || !wrongGuessLayer || !wrongDot) return;
  sw::Object* viewport = viewportRect.get();
  auto local = sw::RectUtility::ScreenPointToLocalPointInRectangle(viewport->transform(), touchPosition.xy(),
                                                                   sw::Camera::main());
  if (!local) return;
  sw::Object* dot = sw::Prefabs::Instantiate(wrongDot, wrongGuessLayer.get());
  if (!dot) return;
  dot->transform().SetLocalPosition({local->x, local->y, 0});
  dot->transform().SetLocalScale({0, 0, 0});
  float parentScale = 1;
  if (sw::Object* parent = object()->parent()) parentScale = parent->transform().localScale().x;
  // Cancels the zoom of the catcher's parent: at a parent scale of 2.5 the dot grows to 0.4, and
  // 2.5 x 0.4 = 1.
  const float targetScale = parentScale != 0 ? 1.0f / parentScale : 1.0f;
  if (animationsManager) animationsManager->AnimateWrongDot(dot, targetScale);
}

void MatchTransform::Apply() {
  sw::Object* t = target.get();
  if (!t) return;
  sw::Transform& mine = transform();
  const sw::Transform& theirs = t->transform();
  mine.SetPivot(theirs.pivot());
  mine.SetSize(theirs.size());
  mine.SetRotation(theirs.rotation());
  sw::Vec3 parentScale{1, 1, 1};
  if (sw::Transform* p = mine.parent()) parentScale = p->lossyScale();
  const sw::Vec3 want = theirs.lossyScale();
  // World scale cannot be set directly, so the target's is divided by this parent's: 3 under a
  // parent of 1.5 gives 2. A zero parent scale leaves the value undivided.
  auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
  mine.SetLocalScale({divide(want.x, parentScale.x), divide(want.y, parentScale.y), 1});
  mine.SetPosition(theirs.position());
}

}  // namespace sprig
