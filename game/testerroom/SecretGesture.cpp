/*
 * Follows the player's swipes and counts how far they agree with secretCode. The base class
 * delivers swipes to OnSwipe through one subscription, made in Awake or, if the sequence was still
 * empty then, in Start. A non-zero listener_ marks that subscription, which keeps it from being
 * made twice and lets OnDestroy remove it.
 */
#include "game/testerroom/SecretGesture.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/testerroom/SecretRoomManager.h"

namespace sprig::LarkmoorSDK {

void LarkmoorKonami::Awake() {
  SwipeManager::Awake();
  if (!secretCode.empty() && listener_ == 0)
    listener_ = AddSwipeListener(this, [this](Swipe s) { OnSwipe(s); });
}

void LarkmoorKonami::Start() {
  // A detector added outside a scene build gets its sequence after it woke.
  if (!secretCode.empty() && listener_ == 0)
    listener_ = AddSwipeListener(this, [this](Swipe s) { OnSwipe(s); });
}

void LarkmoorKonami::OnDestroy() {
  if (listener_ != 0) RemoveSwipeListener(listener_);
  listener_ = 0;
}

void LarkmoorKonami::OnSwipe(Swipe swipe) {
  const double now = sw::Time::time();
  // A gap of exactly 3.0 seconds still counts. After a longer one the count restarts, but this
  // swipe is then compared with the first step.
  if (now - timer > MAX_TIME_BETWEEN_GESTURES) stepsDone = 0;
  timer = now;
  if (stepsDone < static_cast<int>(secretCode.size()) && swipe == secretCode[stepsDone]) {
    ++stepsDone;
    if (stepsDone == static_cast<int>(secretCode.size())) {
      // Cleared before the event is raised, so the next success needs the full sequence again.
      stepsDone = 0;
      OnSuccess();
    }
  } else {
    // The wrong swipe does not count as the first step of a new attempt.
    stepsDone = 0;
  }
}

void LarkmoorKonami::Dump(sw::DumpFields& out) const {
  SwipeManager::Dump(out);
  out.Add("stepsDone", stepsDone);
  out.Add("secretCodeLength", secretCode.size());
}

// A third Up breaks the attempt: step 2 expects Down, so stepsDone falls to 0 and both Ups must be
// repeated.
std::vector<Swipe> LarkmoorKonami::DefaultSecretCode() {
  return {Swipe::Up,   Swipe::Up,    Swipe::Down, Swipe::Down,
          Swipe::Left, Swipe::Right, Swipe::Left, Swipe::Right};
}

LarkmoorKonami* LarkmoorKonami::AddSecretDoor() {
  sw::Object* o = sw::Object::Create("SecretGesture");
  auto* konami = o->AddComponent<LarkmoorKonami>();
  konami->secretCode = DefaultSecretCode();
  konami->OnKonamiEntered.Add(konami, [] { SecretRoomManager::OpenFromScene(); });
  return konami;
}

}  // namespace sprig::LarkmoorSDK
