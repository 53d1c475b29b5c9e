// The output of headless runs: plays nothing. The history kept by AudioSystem is
// what tells what would have sounded.

#include "engine/audio/AudioBackend.h"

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

 private:
  bool musicPlaying_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
  return std::make_unique<NullBackend>();
}

}  // namespace sw::audio
