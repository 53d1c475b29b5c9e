/*
 * Asks for a birth year digit by digit and lets the asking screen go on only when the resulting
 * age is in the required range. OpenGate finds or makes the shared gate and hands it the asking
 * component; SetNumber fills the placeholders and calls Evaluate after the last one. A success
 * stores a pass with the asker's readable name and the time, then calls OnParentGateSuccess.
 * TakePass later uses up that pass; there is one at a time, and a new success replaces it.
 */
#include "game/furniture/ParentGateManager.h"

#include <ctime>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sprig {
namespace {

struct Pass {
  std::string readableName;
  double at = 0;
};
// The pass lives in a function static and not in the gate, so it outlasts the gate object.
std::optional<Pass>& CurrentPass() {
  static std::optional<Pass> pass;
  return pass;
}

int SystemLocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 125 means 2025.
  return local.tm_year + 1900;
}

}  // namespace

int ParentGateManager::CurrentYear() {
  return currentYear ? currentYear() : SystemLocalYear();
}

bool ParentGateManager::TakePass(std::string_view readableName) {
  std::optional<Pass>& pass = CurrentPass();
  if (!pass) return false;
  // The name must match and the pass be neither too old nor dated ahead of the clock. A refused
  // pass stays stored, so a caller with another name cannot use it up.
  const bool good = pass->readableName == readableName &&
                    sw::Time::unscaledTime() - pass->at <= PASS_LIFETIME &&
                    sw::Time::unscaledTime() >= pass->at;
  if (good) pass.reset();
  return good;
}

void ParentGateManager::ForgetPass() {
  CurrentPass().reset();
}

ParentGateManager* ParentGateManager::OpenGate(sw::Component& theDelegate) {
  ParentGateManager* gate = shared_.get();
  if (!gate) {
    sw::Object* made = sw::Prefabs::Has(TEMPLATE_NAME) ? sw::Prefabs::Instantiate(TEMPLATE_NAME) : nullptr;
    gate = made ? made->GetComponentInChildren<ParentGateManager>(true) : nullptr;
    if (!gate) {
      sw::Log::Error("brask error: no parental gate to open for {}", theDelegate.kind());
      return nullptr;
    }
  }
  gate->Open(theDelegate);
  return gate;
}

void ParentGateManager::Awake() {
  if (!shared_) shared_ = sw::Ref<ParentGateManager>(this);
}

void ParentGateManager::Start() {
  // OpenGate can open a new gate before its Start has run; this check keeps Start from hiding it
  // again.
  if (!isOpen) {
    if (sw::Object* banner = errorBanner.get()) banner->SetActive(false);
    Show(false);
  }
}

void ParentGateManager::OnDestroy() {
  // A second gate that goes away must not clear the reference to the shared one.
  if (shared_.get() == this) shared_.reset();
}

void ParentGateManager::Dump(sw::DumpFields& out) const {
  out.Add("isOpen", isOpen);
  out.Add("cursorPosition", cursorPosition);
  out.Add("currentTry", currentTry);
  out.Add("shared", shared_.get() == this);
}

void ParentGateManager::Show(bool shown) {
  if (sw::Object* p = panel.get()) p->SetActive(shown);
}

void ParentGateManager::ClearDigits() {
  for (auto& field : placeholders)
    if (sw::Text* t = field.get()) t->SetText(PLACEHOLDER_CHAR);
  cursorPosition = 0;
}

void ParentGateManager::Open(sw::Component& theDelegate) {
  parentGateDelegate_ = dynamic_cast<ParentGateDelegate*>(&theDelegate);
  // The delegate pointer cannot tell whether its screen still exists, so Evaluate checks this
  // reference first.
  delegateOwner_ = sw::Ref<sw::Component>(&theDelegate);
  if (!parentGateDelegate_)
    sw::Log::Error("brask error: {} asked for the parental gate but cannot hear it", theDelegate.kind());
  isOpen = true;
  ClearDigits();
  if (sw::Object* banner = errorBanner.get()) banner->SetActive(false);
  Show(true);
}

void ParentGateManager::SetNumber(int number) {
  if (!isOpen || number < 0 || number > 9) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  if (sw::Object* banner = errorBanner.get()) banner->SetActive(false);
  if (cursorPosition >= static_cast<int>(placeholders.size())) return;
  if (sw::Text* t = placeholders[cursorPosition].get()) t->SetText(std::to_string(number));
  ++cursorPosition;
  if (cursorPosition >= static_cast<int>(placeholders.size())) Evaluate();
}

void ParentGateManager::Cancel() {
  if (!isOpen) return;
  Audio::SoundManager::Play(Audio::Sounds::BackButton);
  // The cursor stands on the next empty place, so the last digit is one before it.
  if (cursorPosition > 0) --cursorPosition;
  if (sw::Text* t = placeholders[cursorPosition].get()) t->SetText(PLACEHOLDER_CHAR);
}

void ParentGateManager::Update() {
  if (isOpen && sw::Input::TakeBack()) Close();
}

void ParentGateManager::Close() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  isOpen = false;
  Show(false);
}

void ParentGateManager::Evaluate() {
  ++currentTry;
  std::string digits;
  for (const auto& field : placeholders)
    if (const sw::Text* t = field.get()) digits += t->text();
  int birthYear = 0;
  bool readable = !digits.empty();
  for (char c : digits) {
    if (c < '0' || c > '9') {
      readable = false;
      break;
    }
    // The digits 1, 9, 8, 5 build up as 1, 19, 198, 1985.
    birthYear = birthYear * 10 + (c - '0');
  }
  // Unreadable digits count as an implausible entry (never as a pass).
  const int age = readable ? CurrentYear() - birthYear : -1;
  if (age >= AGE_REQUIREMENT_MIN && age <= AGE_REQUIREMENT_MAX) {
    IsParentGateCompleted = true;
    isOpen = false;
    Show(false);
    // The fields are cleared before the call, so a delegate that opens the gate again from its
    // callback keeps its new request.
    ParentGateDelegate* asking = delegateOwner_ ? parentGateDelegate_ : nullptr;
    parentGateDelegate_ = nullptr;
    delegateOwner_ = {};
    if (!asking) return;
    // Stored before the callback, which may open an address at once and needs the pass for it.
    CurrentPass() = Pass{asking->GetReadableName(), sw::Time::unscaledTime()};
    asking->OnParentGateSuccess();
    return;
  }
  // An age from ERROR_THRESHOLD_MIN to just under AGE_REQUIREMENT_MIN closes the gate without
  // another try.
  if ((age >= ERROR_THRESHOLD_MIN && age < AGE_REQUIREMENT_MIN) || currentTry == NUMBER_OF_TRIES) {
    Close();
    return;
  }
  Audio::SoundManager::Play(Audio::Sounds::ParentGateFail);
  if (sw::Object* banner = errorBanner.get()) banner->SetActive(true);
  ClearDigits();
}

}  // namespace sprig
