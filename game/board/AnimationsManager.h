#pragma once
// The timed animations of play: the opening zoom-out, the flight of a found
// object to its tray item, the win pulses, the wrong-guess dot and the hint
// animations. Each operation builds a sequence and returns it, so that the
// caller can chain further steps or wait for its end. Every sequence belongs
// to this component: once it is destroyed (the scene goes) nothing of them
// runs any more. The race scene has one too, without a picture: there the
// zoom and hint-circle operations do nothing.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/tween/Tween.h"

namespace sprig {

class HintButton;
class HintCircle;
class MenuObjects;
class PinchZoom;

class AnimationsManager : public sw::Component {
 public:
  const char* kind() const override { return "AnimationsManager"; }

  static constexpr float ZOOM_OUT_DELAY = 0.5f;
  static constexpr float FOUND_OBJ_BAR_SHIFT_DURATION = 0.25f;
  static constexpr float FOUND_OBJ_ANIMATION_DURATION = 0.5f;
  static constexpr float END_ANIMATION_DURATION = 0.1f;
  static constexpr float HINT_ZOOM_TIME = 0.3f;
  static constexpr float HINT_PANEL_ALPHA = 0.75f;

  // Found at start-up when the scene has a picture ("SW_Image"), else none.
  sw::Ref<PinchZoom> zoomController;
  sw::Ref<HintButton> hintButton;
  sw::Ref<HintCircle> hintCircle;

  // Effects set in the scene (templates with particle systems).
  sw::PrefabFactory objFoundFeedback;
  sw::PrefabFactory objFoundTrail;
  sw::PrefabFactory objFoundMenuFeedback;
  sw::PrefabFactory endGameParticles;
  sw::PrefabFactory racerHintSparkle;
  // Where a flying trail is drawn while it flies, so that it shows above the
  // tray rather than clipped to the picture (none: it stays on the object).
  sw::Ref<sw::Object> effectsLayer;

  // A copy of the effect as a child of parent at local (0, 0, -5), scale 1.
  static sw::Object* InstantiateEmitter(const sw::PrefabFactory& effect, sw::Object* parent);
  // Plays every particle system of an effect copy.
  static void PlayEffect(sw::Object* effect);

  // 2.5 s in a puzzle (2.75 s when the tray scrolls to newX), 1.5 s without a tray.
  sw::Sequence FoundObject(MenuObjects* menuObjects, int index, sw::Object* hiddenObj, sw::Object* menuObject,
                           std::optional<float> newX);
  // Back to rest from a zoom (0.5 s, then 0.5 s more); empty when already at rest.
  sw::Sequence ZoomOut(float startingDelay);
  // The opening: zoomed in at 2.5, zooming out while the puzzle is paused.
  void StartGame();
  // Pulses the found objects in the order found, then waits 1 s.
  sw::Sequence WinAnimation(const std::vector<int>& foundObjects);
  sw::Sequence AnimateWrongDot(sw::Object* dot, float targetScale);

  // The hint circle closing in on an object, then its shine sweep; a null
  // handle when the scene has no hint circle.
  sw::Sequence HintCircleAnimation(sw::Object* hiddenObjectTransform);
  // Stops the hint where it is, hides the circle and starts the button's cooldown.
  sw::Sequence KillHintCircle();
  // Two sweeps of the shine band across one object (2 s).
  sw::Sequence IgniteObject(sw::Object* hiddenObjectTransform);
  // The race's sweep over every object at once; enables the hint button at its end.
  sw::Sequence IgniteObjects(HintButton* button, const std::vector<sw::Object*>& hiddenObjects);

 protected:
  void Awake() override;

 private:
  sw::Sequence NewSequence();
};

}  // namespace sprig
