#pragma once
// What an audio output does with clips that have been found. Internal to engine/audio;
// the mixer output keeps SDL out of every other file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace sw::audio {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Both return false, with a reason, when the file cannot be decoded.
  virtual bool PlayMusic(const std::string& name, const std::filesystem::path& file, std::string& error) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() const = 0;
  virtual bool PlayEffect(const std::string& name, const std::filesystem::path& file, std::string& error) = 0;
  virtual int PlayingEffectCount() const = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void SetEffectVolume(float volume) = 0;

  // The voice: one clip at a time on a channel of its own; a new one cuts the one
  // speaking. `now` is the system's clock (the null output counts the clip's length on it).
  virtual bool PlayVoice(const std::filesystem::path& file, double now, std::string& error) = 0;
  virtual void StopVoice() = 0;
  virtual bool IsVoicePlaying(double now) const = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
// Opens the default audio device (SDL2's audio device with the game's own mixer).
Result<std::unique_ptr<AudioBackend>> OpenMixerBackend();

// What the mixer of the open device applies now, for tests; nothing when no device is open.
struct DeviceMix {
  float musicGain = 0;
  float effectGain = 0;
  double musicPosition = 0;  // seconds into the music's clip
  double musicLength = 0;    // the music clip's length in seconds
};
std::optional<DeviceMix> OpenDeviceMix();

}  // namespace sw::audio
