// The real output: the game's mixer on SDL2's default audio device. SDL calls the
// mixer from its audio thread, with the device locked; every change made here
// takes the same lock, and whatever is decoded or freed is decoded or freed
// outside it, so the audio thread never waits on a file.
//
// Music streams from its file through the mixer; effects are decoded once into
// clips kept by name and overlap, up to Mixer::kMaxEffects at once. The voice
// has a place of its own in the mixer; only its current clip is kept decoded,
// since a run may say hundreds of different words.

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipDecoder.h"
#include "engine/audio/Mixer.h"

namespace sw::audio {
namespace {

constexpr int kWantedRate = 44100;
constexpr Uint16 kWantedFrames = 1024;  // per callback: about 23 ms at 44.1 kHz

class MixerBackend;
// One device and one music per process, as the game has one audio system.
MixerBackend* g_open = nullptr;

// Holds the audio device's lock, which SDL also holds while it calls the mixer.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() { g_open = this; }

  ~MixerBackend() override {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = nullptr;
  }

  // SDL opens the device paused: the mixer is made at the device's rate before
  // the first callback.
  void Start(SDL_AudioDeviceID device, int rate) {
    device_ = device;
    mixer_ = std::make_unique<Mixer>(rate);
    SDL_PauseAudioDevice(device_, 0);
  }

  // SDL's audio callback, on its audio thread with the device locked.
  static void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<MixerBackend*>(user)->mixer_->Mix(reinterpret_cast<float*>(stream),
                                                  bytes / static_cast<int>(kMixChannels * sizeof(float)));
  }

  bool PlayMusic(const std::string&, const std::filesystem::path& file, std::string& error) override {
    auto source = OpenSource(file);
    if (!source) {
      error = source.error();
      return false;
    }
    auto music = std::make_unique<MusicStream>(std::move(source).value(), mixer_->Rate());
    if (!music->Ok(error)) return false;
    std::unique_ptr<MusicStream> old;
    {
      DeviceLock lock(device_);
      old = mixer_->SetMusic(std::move(music));
    }
    return true;
  }

  void StopMusic() override {
    std::unique_ptr<MusicStream> old;
    DeviceLock lock(device_);
    old = mixer_->SetMusic(nullptr);
    // `old` is freed after the lock is let go (declared first, destroyed last).
  }

  bool IsMusicPlaying() const override {
    DeviceLock lock(device_);
    return mixer_->IsMusicPlaying();
  }

  bool PlayEffect(const std::string& name, const std::filesystem::path& file, std::string& error) override {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
      auto clip = DecodeClip(file, mixer_->Rate());
      if (!clip) {
        error = clip.error();
        return false;
      }
      it = clips_.emplace(name, std::move(clip).value()).first;
    }
    DeviceLock lock(device_);
    if (mixer_->AddEffect(it->second)) return true;
    error = "every effect channel is busy";
    return false;
  }

  int PlayingEffectCount() const override {
    DeviceLock lock(device_);
    return mixer_->PlayingEffectCount();
  }

  void SetMusicVolume(float volume) override {
    DeviceLock lock(device_);
    mixer_->SetMusicGain(std::clamp(volume, 0.0f, 1.0f));
  }

  void SetEffectVolume(float volume) override {
    DeviceLock lock(device_);
    mixer_->SetEffectGain(std::clamp(volume, 0.0f, 1.0f));
  }

  bool PlayVoice(const std::filesystem::path& file, double, std::string& error) override {
    auto clip = DecodeClip(file, mixer_->Rate());
    if (!clip) {
      error = clip.error();
      return false;  // a voice speaking carries on
    }
    SwapVoice(std::move(clip).value());
    return true;
  }

  void StopVoice() override { SwapVoice(nullptr); }

  bool IsVoicePlaying(double) const override {
    DeviceLock lock(device_);
    return mixer_->IsVoicePlaying();
  }

  DeviceMix State() const {
    DeviceLock lock(device_);
    return DeviceMix{mixer_->MusicGain(), mixer_->EffectGain(), mixer_->MusicPosition(),
                     mixer_->MusicLength()};
  }

 private:
  void SwapVoice(std::shared_ptr<const Clip> clip) {
    std::shared_ptr<const Clip> old;
    DeviceLock lock(device_);
    old = mixer_->SetVoice(std::move(clip));
  }

  std::unique_ptr<Mixer> mixer_;
  SDL_AudioDeviceID device_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const Clip>> clips_;
};

}  // namespace

Result<std::unique_ptr<AudioBackend>> OpenMixerBackend() {
  if (g_open) return MakeError("the audio device is already in use by another audio system");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MakeError(std::string("SDL audio: ") + SDL_GetError());
  // Float stereo always (SDL converts if the device wants another format), at the
  // rate the device prefers.
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = kWantedFrames;
  want.callback = MixerBackend::Callback;
  SDL_AudioSpec have{};
  auto backend = std::make_unique<MixerBackend>();
  want.userdata = backend.get();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    std::string error = SDL_GetError();
    backend.reset();
    return MakeError("audio device: " + error);
  }
  backend->Start(device, have.freq);
  return std::unique_ptr<AudioBackend>(std::move(backend));
}

std::optional<DeviceMix> OpenDeviceMix() {
  if (!g_open) return std::nullopt;
  return g_open->State();
}

}  // namespace sw::audio
