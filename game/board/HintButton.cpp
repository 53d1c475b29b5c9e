/*
 * Runs the hint button's cooldown and the life of the hint circle on the picture. Each frame
 * HintButton counts its cooldown down while enabled and copies it to the progress image.
 * HintCircle holds the running sequence and remembers whether the hint still locks the objects. A
 * tap beside the objects leads from OnPointerClick to FadeOutCallBack, which gives back the lock,
 * clears the tray highlight and has AnimationsManager remove the circle.
 */
#include "game/board/HintButton.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/MenuObjects.h"
#include "game/board/PuzzleManager.h"

namespace sprig {

void HintButton::Dump(sw::DumpFields& out) const {
  OrientableButton::Dump(out);
  out.Add("current_cooldown", current_cooldown);
  out.Add("isEnabled", isEnabled);
  out.Add("hintsUsed", hintsUsed);
}

void HintButton::Awake() {
  if (!progressBar && object()->childCount() > 0) progressBar = object()->child(0)->GetComponent<sw::Image>();
}

void HintButton::SetEnabled(bool enabled) {
  isEnabled = enabled;
  // The qualified call uses the base component's switch, whatever Button itself may define under
  // that name.
  if (auto* button = object()->GetComponent<sw::Button>()) button->sw::Component::SetEnabled(enabled);
}

void HintButton::StartCooldownCallBack() {
  // The exact comparison works because Update clamps the cooldown to 0. A call with 4 s left
  // changes nothing, so a running cooldown is never extended.
  if (GetCountdownValue() != 0) return;
  current_cooldown = MAX_COOLDOWN;
  // Also holds the countdown: it stays at the full 10 s until SetEnabled(true) lets Update run it
  // down.
  isEnabled = false;
}

void HintButton::UpdateProgress() {
  if (sw::Image* bar = progressBar.get()) bar->SetFillAmount(std::clamp(GetCountdownValue(), 0.0f, 1.0f));
}

void HintButton::Update() {
  // The clamp keeps a long frame from overshooting: 0.1 s left and a 0.3 s frame give 0, not -0.2.
  if (isEnabled) current_cooldown = std::clamp(current_cooldown - sw::Time::deltaTime(), 0.0f, MAX_COOLDOWN);
  UpdateProgress();
}

void HintCircle::Dump(sw::DumpFields& out) const {
  out.Add("running", hintSequence.IsActive());
  out.Add("lockPending", lockPending);
  if (sw::Image* i = image.get()) out.Add("alpha", i->alpha());
}

void HintCircle::Awake() {
  if (!image) image = object()->GetComponent<sw::Image>();
  if (!rectTransform) rectTransform = object();
  if (!menuObjects) {
    if (sw::Object* o = sw::Object::Find("MenuObjects")) menuObjects = o->GetComponent<MenuObjects>();
  }
  if (!animationsManager) {
    if (sw::Object* o = sw::Object::Find("AnimationsManager"))
      animationsManager = o->GetComponent<AnimationsManager>();
  }
  // Hidden: transparent, wide open, not tappable.
  if (sw::Image* i = image.get()) {
    i->SetAlpha(0);
    i->raycastTarget = false;
  }
  transform().SetLocalScale({maxScale, maxScale, 1});
}

void HintCircle::SetPause(bool pause) {
  if (!hintSequence) return;
  if (pause) {
    hintSequence.Pause();
  } else {
    hintSequence.Play();
  }
}

// KillHintCircle stops the sequence, so an unlock still waiting in it would not run any more. That
// is why a pending lock is given back here first.
void HintCircle::FadeOutCallBack() {
  // The hint's own unlock may already have run at the end of its sweep; a
  // second unlock would leave the objects open through the next pause.
  if (lockPending) {
    lockPending = false;
    if (PuzzleManager* m = PuzzleManager::PuzzleInstance()) m->SetObjectsLock(false);
  }
  if (MenuObjects* tray = menuObjects.get()) tray->SetHighlight(false);
  if (AnimationsManager* a = animationsManager.get()) a->KillHintCircle();
}

// The raycast flag doubles as the "resting" state: OnPointerClick ignores clicks until it is set.
void HintCircle::Rest() {
  if (sw::Image* i = image.get()) i->raycastTarget = true;
}

void HintCircle::OnPointerClick(sw::PointerEventData& data) {
  if (!image || !image->raycastTarget) return;
  // The objects under the circle take their taps (Physics2D answers only for
  // enabled boxes): the hint stays for the child to follow.
  const sw::Vec3 world = sw::RectUtility::ScreenToWorld(data.pressPosition, sw::Camera::main());
  for (sw::Collider2D* c : sw::Physics2D::OverlapPointAll(world.xy())) {
    // Any hidden object counts, not just the hinted one. HiddenObject picks up touches in its own
    // Update, so nothing needs passing on.
    if (c->object()->GetComponent<HiddenObject>()) return;
  }
  FadeOutCallBack();
}

}  // namespace sprig
