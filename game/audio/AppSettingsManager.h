#pragma once
// The player's two settings: background music on or off, sound effects on or
// off. Read once from the preference store when the manager is created (both on
// at first start) and written through, with an explicit save, on every change.
// Turning music on starts the current scene's music; turning it off stops it at
// once. The sound manager asks IsSoundOn() before every effect.

#include "engine/core/Component.h"

namespace sw {
class Object;
}

namespace sprig {

class AppSettingsManager : public sw::Component {
 public:
  const char* kind() const override { return "AppSettingsManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The shared instance: the first one created; one is made on a scene object
  // "AppSettingsManager" that survives scene changes when none exists yet.
  static AppSettingsManager& GetInstance();

  bool IsMusicOn() const { return _isMusicOn; }
  bool IsSoundOn() const { return _isSoundOn; }
  // Stores the setting ("is_music_on"), saves, then starts or stops the music.
  void SetMusicOn(bool on);
  // Stores the setting ("is_sound_on") and saves.
  void SetSoundOn(bool on);
  // Called by a switch with its own scene object: "MusicSwitch" inverts the music
  // setting, "SoundSwitch" the sound setting; any other name does nothing.
  void ToggleCallback(const sw::Object* toggle);

 protected:
  void OnAttach() override;
  void OnDestroy() override;

 private:
  bool _isMusicOn = true;
  bool _isSoundOn = true;
};

}  // namespace sprig
