#pragma once
// The background music: whenever a scene is loaded as the single scene (not
// added on top of others), the music of that scene's AudioContainer starts,
// unless it is the clip already playing, which then goes on without a restart.
// Scenes added on top (popups, the win screen, the settings) never change the
// music. Obeys the player's music setting (AppSettingsManager).
//
// The manager notices scene loads by looking at the loaded scenes once per
// frame while it is enabled: a frame in which none of the scenes seen before is
// still loaded and a new one is, is a single load.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sprig::Audio {

class MusicManager : public sw::Component {
 public:
  const char* kind() const override { return "MusicManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The shared instance: the first one created (any later one destroys its own
  // object at once); one is made on a scene object "MusicManager" that survives
  // scene changes when none exists yet.
  static MusicManager& GetInstance();
  // The shared instance, or null (never makes one).
  static MusicManager* Existing();

  // Starts the current scene's music: its altMusic when playAlt is set (which
  // clears it), else its music. Nothing while music is off.
  void Play();
  // Stops the music; the next Play() starts it again from the beginning.
  void Stop();

  // Name of the clip playing; empty when none.
  std::string currentMusicName;
  // Play the alternative music the next time.
  bool playAlt = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<uint64_t> LoadedSerials() const;

  bool listening_ = false;
  bool firstEnable_ = true;
  std::vector<uint64_t> seenScenes_;
};

}  // namespace sprig::Audio
