#pragma once
// A tap on the puzzle picture that no hidden object took is a wrong guess: it
// shows a short-lived dot where the finger was, and nothing else (no sound, no
// count, no penalty). The catcher sits on the picture beside the picture's
// button, whose click calls OnClickCallback().

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/math/Vec.h"
#include "engine/ui/EventSystem.h"

namespace sprig {

class AnimationsManager;

class WrongGuessCatcher : public sw::Component,
                          public sw::IBeginDragHandler,
                          public sw::IDragHandler,
                          public sw::IEndDragHandler {
 public:
  const char* kind() const override { return "WrongGuessCatcher"; }

  sw::Ref<AnimationsManager> animationsManager;
  // Points are taken in this rectangle's local space: the catcher's own
  // rectangle, or its nearest parent's.
  sw::Ref<sw::Object> viewportRect;
  // Where the dots go, and the template of a dot.
  sw::Ref<sw::Object> wrongGuessLayer;
  sw::PrefabFactory wrongDot;

  void OnClickCallback();
  // A dot at a screen point, grown to a size that looks the same at every zoom.
  void CreateErrorPlaceholder(sw::Vec3 touchPosition);

  // A finger that pans or pinches the picture is no guess: its release, which
  // clicks the picture's button before its drag ends, is ignored.
  void OnBeginDrag(sw::PointerEventData& data) override;
  void OnDrag(sw::PointerEventData& data) override { (void)data; }
  void OnEndDrag(sw::PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  int drags_ = 0;  // fingers dragging over the picture
};

// Keeps its object laid exactly over another rectangle (same world position,
// turn, scale, size and pivot), so that local points of the one are local
// points of the other. The wrong-guess layer follows the zoomed and panned
// picture this way while it is drawn above everything in the picture.
class MatchTransform : public sw::Component {
 public:
  const char* kind() const override { return "MatchTransform"; }
  sw::Ref<sw::Object> target;
  void Apply();

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace sprig
