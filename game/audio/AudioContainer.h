#pragma once
// Every scene carries its sound set on a scene object named "AudioContainer":
// the scene's effects, its background music and an alternative music. The
// sound and music managers find it by that name; clips are known by name only
// (files of the package's Audio folder, see sw::AudioSystem).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace sw {
class Object;
}

namespace sprig::Audio {

struct AudioClip {
  std::string name;
  // Seconds; 0 when the clip's file cannot be measured (only WAV files are).
  float length = 0;
  bool operator==(const AudioClip&) const = default;

  // The clip of that name with its length read from the package's Audio folder.
  static AudioClip Named(std::string_view name);
};

class AudioContainer : public sw::Component {
 public:
  static constexpr std::string_view OBJECT_NAME = "AudioContainer";

  const char* kind() const override { return "AudioContainer"; }
  void Dump(sw::DumpFields& out) const override;

  // The scene's effects; a lookup takes the first clip of exactly that name.
  std::vector<AudioClip> audioContainer;
  std::optional<AudioClip> music;
  std::optional<AudioClip> altMusic;

  // The first effect of exactly that name (letter case counts), or null.
  const AudioClip* FindEffect(std::string_view clipName) const;
  // Adds every effect of the game's vocabulary, stars included.
  void AddStandardEffects();

  // Makes the scene object "AudioContainer" under `parent` (or as a root of the
  // scene being built) with the standard effects and the given music clips
  // (empty names: none).
  static AudioContainer* Create(sw::Object* parent, std::string_view musicName,
                                std::string_view altMusicName = {});
};

}  // namespace sprig::Audio
