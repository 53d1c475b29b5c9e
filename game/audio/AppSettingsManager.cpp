/*
 * Keeps the music and sound flags in memory, so asking for them costs no storage access; the
 * stored copies are read in OnAttach alone. Switches arrive through ToggleCallback, which uses the
 * public setters, so flag, store and music player change together whichever way a change comes in.
 */
#include "game/audio/AppSettingsManager.h"

#include "engine/core/Object.h"
#include "game/audio/MusicManager.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig {
namespace {

sw::Ref<AppSettingsManager>& Shared() {
  static sw::Ref<AppSettingsManager> shared;
  return shared;
}

constexpr std::string_view kMusicSwitch = "MusicSwitch";
constexpr std::string_view kSoundSwitch = "SoundSwitch";

}  // namespace

// On creation, before any other component of the scene can ask.
void AppSettingsManager::OnAttach() {
  _isMusicOn = CustomPlayerPrefs::GetBool(PrefKeys::KEY_MUSIC, true);
  _isSoundOn = CustomPlayerPrefs::GetBool(PrefKeys::KEY_SOUND, true);
  // The first instance wins and later ones leave it in place. GetInstance relies on this line
  // having run within AddComponent, because it dereferences Shared() right afterwards.
  if (!Shared()) Shared() = this;
}

void AppSettingsManager::OnDestroy() {
  if (Shared().get() == this) Shared().reset();
}

void AppSettingsManager::Dump(sw::DumpFields& out) const {
  out.Add("isMusicOn", _isMusicOn);
  out.Add("isSoundOn", _isSoundOn);
}

AppSettingsManager& AppSettingsManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("AppSettingsManager");
    sw::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<AppSettingsManager>();
  }
  return *Shared();
}

void AppSettingsManager::SetMusicOn(bool on) {
  // The flag changes before the music player is called, so code that asks IsMusicOn() during
  // Play() or Stop() gets the new value.
  _isMusicOn = on;
  CustomPlayerPrefs::SetBool(PrefKeys::KEY_MUSIC, on);
  CustomPlayerPrefs::Save();
  if (on) {
    Audio::MusicManager::GetInstance().Play();
  } else {
    Audio::MusicManager::GetInstance().Stop();
  }
}

void AppSettingsManager::SetSoundOn(bool on) {
  _isSoundOn = on;
  CustomPlayerPrefs::SetBool(PrefKeys::KEY_SOUND, on);
  CustomPlayerPrefs::Save();
}

void AppSettingsManager::ToggleCallback(const sw::Object* toggle) {
  if (!toggle) return;
  if (toggle->name() == kMusicSwitch) {
    SetMusicOn(!_isMusicOn);
  } else if (toggle->name() == kSoundSwitch) {
    SetSoundOn(!_isSoundOn);
  }
}

}  // namespace sprig
