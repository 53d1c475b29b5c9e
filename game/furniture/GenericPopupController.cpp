/*
 * Opens popups as additive scenes and hands each copy its own request. Open queues the request and
 * loads the scene; Awake takes the oldest waiting request and records the copy as shown, and Start
 * fills in the panel from it. The queue and the list of shown copies live in one engine service,
 * which Open reads to drop twins and OpenCount to count popups. Closing marks the copy first, then
 * unloads its scene.
 */
#include "game/furniture/GenericPopupController.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/furniture/PopupPicture.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

// Requests whose scene is not built yet (in order), and the copies on screen.
struct Popups {
  std::deque<GenericPopupController::Request> waiting;
  std::vector<sw::Ref<GenericPopupController>> shown;
};

Popups& State() {
  Popups& popups = sw::Engine::Get().Service<Popups>();
  // Copies that have been destroyed leave empty references; dropping them on every access lets the
  // callers below dereference without a check.
  std::erase_if(popups.shown, [](const sw::Ref<GenericPopupController>& p) { return !p; });
  return popups;
}

// The button text, size and orientation are ignored, so a request differing only in those counts
// as a twin.
bool Same(const GenericPopupController::Request& a, const GenericPopupController::Request& b) {
  return a.titleKey == b.titleKey && a.messageKey == b.messageKey;
}

}  // namespace

bool GenericPopupController::Open(std::string titleKey, std::string messageKey, std::string ctaKey,
                                  int32_t width, int32_t height, Orientation orientation) {
  Request request{std::move(titleKey), std::move(messageKey), std::move(ctaKey), width, height, orientation};
  Popups& popups = State();
  const bool twin =
      std::any_of(popups.waiting.begin(), popups.waiting.end(),
                  [&](const Request& r) { return Same(r, request); }) ||
      std::any_of(popups.shown.begin(), popups.shown.end(), [&](const sw::Ref<GenericPopupController>& p) {
        // A copy on its way out does not block a new one with the same words.
        return !p->closing_ && Same(p->shown_, request);
      });
  if (twin) {
    sw::Log::Info("popup \"{}\" is already open", request.titleKey);
    return false;
  }
  titleLocalizationKey = request.titleKey;
  messageLocalizationKey = request.messageKey;
  ctaLocalizationKey = request.ctaKey;
  _width = width;
  _height = height;
  _orientation = orientation;
  // Queued before the load so that Awake finds it, and after the assignments above, since the move
  // gives the request's strings away.
  popups.waiting.push_back(std::move(request));
  sw::SceneManager::LoadScene(std::string(SCENE_NAME), sw::LoadSceneMode::Additive);
  return true;
}

size_t GenericPopupController::OpenCount() {
  const Popups& popups = State();
  return popups.waiting.size() + static_cast<size_t>(std::count_if(
                                     popups.shown.begin(), popups.shown.end(),
                                     [](const sw::Ref<GenericPopupController>& p) { return !p->closing_; }));
}

void GenericPopupController::Awake() {
  Popups& popups = State();
  if (!popups.waiting.empty()) {
    shown_ = std::move(popups.waiting.front());
    popups.waiting.pop_front();
  } else {
    // Built without Open (a scene loaded by hand): the values last given.
    shown_ = {titleLocalizationKey, messageLocalizationKey, ctaLocalizationKey, _width, _height,
              _orientation};
  }
  popups.shown.emplace_back(this);
}

void GenericPopupController::Start() {
  const bool pictured = ShowPopupPicture(picture.get(), shown_.messageKey);
  if (sw::Object* panel = rect.get()) {
    // Upright, the panel grows by the picture's room; turned, it keeps its size across the screen.
    const bool portrait = shown_.orientation == Orientation::PORTRAIT;
    // -290 less -470 is 180, so an upright panel 1000 high with a picture becomes 1180.
    const float room = pictured && portrait ? MESSAGE_TOP - MESSAGE_TOP_UNDER_PICTURE : 0;
    panel->transform().SetSizeDelta(
        {static_cast<float>(shown_.width), static_cast<float>(shown_.height) + room});
    panel->transform().SetLocalRotation(portrait ? 0.0f : -90.0f);
  }
  if (sw::Text* t = title.get()) t->SetText(LocalizationHelper::GetLocalizedString(shown_.titleKey));
  if (sw::Text* t = message.get()) {
    t->SetText(LocalizationHelper::GetLocalizedString(shown_.messageKey));
    t->transform().SetOffsetMax(
        {t->transform().offsetMax().x, pictured ? MESSAGE_TOP_UNDER_PICTURE : MESSAGE_TOP});
  }
  if (sw::Text* t = cta.get(); t && !shown_.ctaKey.empty()) {
    t->SetText(LocalizationHelper::GetLocalizedString(shown_.ctaKey));
  }
}

void GenericPopupController::Close() {
  // A second tap before the scene has gone does nothing more.
  if (closing_) return;
  // Set before unloading, since the copy can outlive this call: from here it no longer counts as
  // open and further taps are ignored.
  closing_ = true;
  // This copy's own scene: another popup opened over or under it stays.
  if (sw::Scene* scene = object()->scene()) sw::SceneManager::UnloadSceneAsync(*scene);
}

void GenericPopupController::CloseButtonCallback() {
  // Checked here as well as in Close, so that a second tap plays no sound.
  if (closing_) return;
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  Close();
}

void GenericPopupController::CtaButtonCallback() {
  if (closing_) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  Close();
}

}  // namespace sprig
