#pragma once
// Plays the named sound effects of the game's vocabulary (game/audio/Sounds.h)
// from the scene's AudioContainer, once each, overlapping. Effects stay silent
// while the player has sound off (AppSettingsManager) or while the loading
// screen holds them back (SetAllowSounds(false)). A missing container or clip
// is a warning in the log and no sound.
//
//   Audio::SoundManager::Play(Audio::Sounds::NavigationButton);

#include <string_view>

#include "engine/core/Component.h"

namespace sprig::Audio {

class SoundManager : public sw::Component {
 public:
  const char* kind() const override { return "SoundManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The shared instance: the first one created; one is made on a scene object
  // "SoundManager" that survives scene changes when none exists yet.
  static SoundManager& GetInstance();

  // Plays the named effect once on the shared instance.
  static void Play(std::string_view clipName);
  // Whether effects may play at all (the loading screen turns them off while it loads).
  static void SetAllowSounds(bool allow);
  static bool AllowSounds();

  void PlayEffect(std::string_view clipName);

  // Length in seconds of the last effect played.
  float clipLength = 0;
  bool _allowSounds = true;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sprig::Audio
