// The output of headless runs: plays nothing. The history kept by AudioSystem is
// what tells what would have sounded.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipLength.h"

namespace sw::audio {
namespace {

class NullBackend final : public AudioBackend {
 public:
  bool PlayMusic(const std::string&, const std::filesystem::path&, std::string&) override {
    musicPlaying_ = true;
    return true;
  }
  void StopMusic() override { musicPlaying_ = false; }
  bool IsMusicPlaying() const override { return musicPlaying_; }
  bool PlayEffect(const std::string&, const std::filesystem::path&, std::string&) override { return true; }
  int PlayingEffectCount() const override { return 0; }
  void SetMusicVolume(float) override {}
  void SetEffectVolume(float) override {}

  // A voice "speaks" for its clip's length on the clock, so ducking and cutting
  // behave in headless runs as they do on a device.
  bool PlayVoice(const std::filesystem::path& file, double now, std::string&) override {
    voiceEnd_ = now + ClipSeconds(file).value_or(0.0);
    voiceSet_ = true;
    return true;
  }
  void StopVoice() override { voiceSet_ = false; }
  bool IsVoicePlaying(double now) const override { return voiceSet_ && now < voiceEnd_; }

 private:
  bool musicPlaying_ = false;
  bool voiceSet_ = false;
  double voiceEnd_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
  return std::make_unique<NullBackend>();
}

}  // namespace sw::audio
