/*
 * Tracks whether a control is normal, pressed or disabled and shows it by tinting its target
 * graphic. ComputeState derives the state from the control's own flag, the canvas groups above it
 * and the number of presses held. ApplyState stores that state, then sets the tint at once or
 * prepares a fade that Update carries out. The tint is a ColorTint component on the graphic's
 * object, which multiplies the vertex colours when the mesh is modified. A fadeDuration_ above
 * zero means that a fade is running.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {

// ---------------------------------------------------------------- ColorTint

void ColorTint::Dump(DumpFields& out) const {
  out.Add("tint", tint_);
}

void ColorTint::SetTint(Color c) {
  if (c == tint_) return;
  tint_ = c;
  MarkGraphicDirty();
}

void ColorTint::ModifyMesh(Mesh& mesh) {
  // White multiplies every channel by one, so the mesh can be left as it is.
  if (tint_ == Color::White()) return;
  for (auto& v : mesh.vertices) v.color = v.color * tint_;
}

// ---------------------------------------------------------------- Selectable

namespace {
const char* StateName(Selectable::State s) {
  switch (s) {
    case Selectable::State::Normal:
      return "normal";
    case Selectable::State::Pressed:
      return "pressed";
    case Selectable::State::Disabled:
      return "disabled";
  }
  return "normal";
}

Color Clamp(Color c) {
  auto f = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {f(c.r), f(c.g), f(c.b), f(c.a)};
}
}  // namespace

void Selectable::Dump(DumpFields& out) const {
  out.Add("interactable", IsInteractable());
  out.Add("state", StateName(state_));
}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Forgets held presses, so a control enabled again under a held pointer does not come back as
  // pressed.
  if (!interactable) pressCount_ = 0;
  if (object()) ApplyState(false);
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // Climbs from this object to the root, and one enabled group that is not interactable is enough
  // to block. A group with ignoreParentGroups is still checked itself before it ends the climb.
  for (const Object* o = object(); o; o = o->parent()) {
    auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    if (!group->interactable) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  // The old object would otherwise keep the last tint. Dropping tint_ below makes EnsureTint look
  // on the new graphic's object.
  if (ColorTint* old = tint_.get(); old && (!graphic || old->object() != graphic->object())) {
    old->SetTint(Color::White());
  }
  targetGraphic_ = graphic;
  tint_.reset();
  if (object()) ApplyState(true);
}

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  if (t == Transition::None) {
    if (ColorTint* tint = tint_.get()) tint->SetTint(Color::White());
  }
  if (object()) ApplyState(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  if (object()) ApplyState(true);
}

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = object()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  EventSystem::Install();
  pressCount_ = 0;
  ApplyState(true);
}

void Selectable::OnDisable() {
  pressCount_ = 0;
  state_ = State::Normal;
  // TargetTint reads state_, so the reset to Normal has to come first. Using tint_ directly avoids
  // adding a component while disabling.
  if (ColorTint* tint = tint_.get(); tint && transition_ == Transition::ColorTint)
    tint->SetTint(TargetTint());
  fadeDuration_ = 0;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  (void)data;
  if (!IsInteractable()) return;
  // Counts presses, so with two pointers down the control stays pressed until both are released.
  ++pressCount_;
  ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
  (void)data;
  // The count may have been reset while a pointer was held, so a release without a counted press
  // must not take it below zero.
  if (pressCount_ > 0) --pressCount_;
  ApplyState(false);
}

Selectable::State Selectable::ComputeState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressCount_ > 0) return State::Pressed;
  return State::Normal;
}

Color Selectable::TargetTint() const {
  Color c = colors_.normalColor;
  if (state_ == State::Pressed) c = colors_.pressedColor;
  if (state_ == State::Disabled) c = colors_.disabledColor;
  float m = colors_.colorMultiplier;
  // The multiplier scales alpha too, and the result is cut to 0..1: 0.8 with a multiplier of 2
  // gives 1.6, which becomes 1.
  return Clamp(c * Color(m, m, m, m));
}

// Reuses a ColorTint already on the graphic's object before adding one, and returns null when
// there is no target graphic.
ColorTint* Selectable::EnsureTint() {
  if (ColorTint* t = tint_.get()) return t;
  Graphic* g = targetGraphic_.get();
  if (!g) return nullptr;
  ColorTint* t = g->object()->GetComponent<ColorTint>();
  if (!t) t = g->object()->AddComponent<ColorTint>();
  tint_ = t;
  return t;
}

void Selectable::ApplyState(bool instant) {
  State next = ComputeState();
  bool changed = next != state_;
  state_ = next;
  if (transition_ == Transition::ColorTint) {
    if (ColorTint* tint = EnsureTint()) {
      Color to = TargetTint();
      // A fade already heading for the same colour is left to run, since restarting it would reset
      // its clock.
      if (instant || colors_.fadeDuration <= 0) {
        tint->SetTint(to);
        fadeDuration_ = 0;
      } else if (fadeDuration_ > 0 && to == fadeTo_) {
        // Already on its way there.
      } else if (to == tint->tint()) {
        fadeDuration_ = 0;
      } else {
        // Starts from the colour now showing, so a press released in mid-fade turns back without a
        // jump.
        fadeFrom_ = tint->tint();
        fadeTo_ = to;
        fadeElapsed_ = 0;
        fadeDuration_ = colors_.fadeDuration;
      }
    }
  }
  // Comes last, so the handler sees the new state with its tint or fade already set up.
  if (changed) OnStateChanged(state_);
}

void Selectable::Update() {
  // Canvas groups above may have changed since the last frame.
  if (ComputeState() != state_) ApplyState(false);
  if (fadeDuration_ > 0) {
    if (ColorTint* tint = tint_.get()) {
      fadeElapsed_ += Time::unscaledDeltaTime();
      // Capped at 1, so a long frame ends the fade instead of running past fadeTo_.
      float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
      tint->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
      if (t >= 1) fadeDuration_ = 0;
    } else {
      fadeDuration_ = 0;
    }
  }
}

}  // namespace sw
