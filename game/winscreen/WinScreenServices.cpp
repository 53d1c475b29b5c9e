/*
 * Passes both calls on unchanged: keys go to the localization lookup, sound names to the sound
 * manager's static player.
 */
#include "game/winscreen/WinScreenServices.h"

#include "game/audio/SoundManager.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig::WinScreenServices {

std::string Text(std::string_view key) {
  return LocalizationHelper::GetLocalizedString(key);
}

void PlaySound(std::string_view name) {
  Audio::SoundManager::Play(name);
}

}  // namespace sprig::WinScreenServices
