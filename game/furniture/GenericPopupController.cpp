#include "game/furniture/GenericPopupController.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {

void GenericPopupController::Open(std::string titleKey, std::string messageKey, std::string ctaKey,
                                  int32_t width, int32_t height, Orientation orientation) {
  titleLocalizationKey = std::move(titleKey);
  messageLocalizationKey = std::move(messageKey);
  ctaLocalizationKey = std::move(ctaKey);
  _width = width;
  _height = height;
  _orientation = orientation;
  sw::SceneManager::LoadScene(std::string(SCENE_NAME), sw::LoadSceneMode::Additive);
}

void GenericPopupController::Start() {
  if (sw::Object* panel = rect.get()) {
    panel->transform().SetSizeDelta({static_cast<float>(_width), static_cast<float>(_height)});
    panel->transform().SetLocalRotation(_orientation == Orientation::PORTRAIT ? 0.0f : -90.0f);
  }
  if (sw::Text* t = title.get()) t->SetText(LocalizationHelper::GetLocalizedString(titleLocalizationKey));
  if (sw::Text* t = message.get()) t->SetText(LocalizationHelper::GetLocalizedString(messageLocalizationKey));
  if (sw::Text* t = cta.get(); t && !ctaLocalizationKey.empty()) {
    t->SetText(LocalizationHelper::GetLocalizedString(ctaLocalizationKey));
  }
}

void GenericPopupController::Close() {
  // A second tap before the scene has gone must not unload whatever carries the name next.
  if (closing_) return;
  closing_ = true;
  sw::SceneManager::UnloadSceneAsync(std::string(SCENE_NAME));
}

void GenericPopupController::CloseButtonCallback() {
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
