/*
 * Handles the terms link and the parents' page, two components that share no state. The link
 * passes the connection check, then the gate, then opens the address; the page moves between the
 * menu and the settings.
 */
#include "game/grownups/TermsOfService.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/api/EndPoints.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/grownups/AccountScreens.h"
#include "game/grownups/SettingsController.h"

namespace sprig {

void TermsOfService::TermsOfServiceCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  // The gate opens inside the connection callback, so nobody solves it only to learn that there is
  // no connection.
  ConnectionUtils::PerformWithConnection(*this, [this] { ParentGateManager::OpenGate(*this); });
}

void TermsOfService::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetTermsOfServiceUrl(), GetReadableName());
}

void ParentPageController::BackButtonCallback() {
  if (leaving_) return;
  Audio::SoundManager::Play(Audio::Sounds::BackButton);
  if (!sw::SceneManager::IsRegistered(SettingsController::MENU_SCENE_NAME)) {
    sw::Log::Warning("parents' page: no menu scene to go back to");
    return;
  }
  // Set only once the menu is known to exist: a failed try leaves the button working, while a
  // second tap during the loading is ignored.
  leaving_ = true;
  LoadingScreen::LoadSceneCovered(std::string(SettingsController::MENU_SCENE_NAME));
}

void ParentPageController::SettingsButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  // Without this test a double tap would add a second settings scene on top of the first.
  if (!sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME))
    sw::SceneManager::LoadScene(std::string(SettingsController::SCENE_NAME), sw::LoadSceneMode::Additive);
}

void ParentPageController::Update() {
  // The back key belongs to whatever lies on top while something does.
  if (!sw::Input::BackPressed() || LoadingScreen::isLoading) return;
  if (sw::SceneManager::IsLoaded(SettingsController::SCENE_NAME) || LoginController::isActive ||
      RegisterController::isActive)
    return;
  // The gate closes itself on the key.
  if (ParentGateManager* gate = ParentGateManager::sharedInstance(); gate && gate->isOpen) return;
  // The key is taken only after every test above has passed, so a screen on top still finds it.
  if (sw::Input::TakeBack()) BackButtonCallback();
}

}  // namespace sprig
