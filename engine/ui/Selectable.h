#pragma once
// The base of the UI controls (buttons, toggles, sliders, input fields): an
// interactable flag, a target graphic and a colour-tint transition between
// the normal, pressed and disabled looks. A control is interactable when its
// own flag is on and no canvas group above it says otherwise; a control that
// is not interactable still takes taps (they stop at it) but does nothing.
//
// The tint multiplies the target graphic's vertex colours through a mesh
// modifier on the graphic's object, so game code stays free to set the
// graphic's own colour and the tint applies on top of it.

#include "engine/core/Handle.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventSystem.h"

namespace sw {

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  // Seconds (unscaled) a change of look takes; 0 switches at once.
  float fadeDuration = 0.1f;
};

// Multiplies the vertex colours of its object's graphic by a tint.
class ColorTint : public MeshModifier {
 public:
  const char* kind() const override { return "ColorTint"; }
  void Dump(DumpFields& out) const override;
  Color tint() const { return tint_; }
  void SetTint(Color c);
  void ModifyMesh(Mesh& mesh) override;

 private:
  Color tint_ = Color::White();
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Pressed, Disabled };

  const char* kind() const override { return "Selectable"; }
  // "interactable" is the effective value (canvas groups included), "state" the current look.
  void Dump(DumpFields& out) const override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // The own flag and every canvas group above (up to one that ignores its parents) allow interaction.
  bool IsInteractable() const;

  // The graphic that shows the transition; a graphic on the same object when none is set.
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* graphic);

  Transition transition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);

  State state() const { return state_; }
  // A finger that went down on this control is still down.
  bool isPressed() const { return pressCount_ > 0; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Called when the state changes (after the look has been started).
  virtual void OnStateChanged(State state) { (void)state; }

 private:
  State ComputeState() const;
  void ApplyState(bool instant);
  Color TargetTint() const;
  ColorTint* EnsureTint();

  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  Ref<ColorTint> tint_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  State state_ = State::Normal;
  int pressCount_ = 0;
  // The fade in progress.
  Color fadeFrom_ = Color::White(), fadeTo_ = Color::White();
  float fadeElapsed_ = 0, fadeDuration_ = 0;
};

}  // namespace sw
