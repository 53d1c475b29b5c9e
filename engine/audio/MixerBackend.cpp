// The real output: SDL2_mixer on the default audio device. Music streams from its
// file on the mixer's music channel; effects are decoded once into chunks and played
// on the first free channel, so they overlap. The voice has a reserved channel of
// its own (channel 0, which effects never take); only its current clip is kept
// decoded, since a run may say hundreds of different words.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace sw::audio {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;
constexpr int kVoiceChannel = 0;

// SDL_mixer has one device and one music channel per process.
bool g_mixerInUse = false;

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() {
    g_mixerInUse = true;
    channels_ = Mix_AllocateChannels(kInitialChannels);
    Mix_ReserveChannels(1);  // kVoiceChannel
  }

  ~MixerBackend() override {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (voice_) Mix_FreeChunk(voice_);
    for (auto& [name, music] : music_) Mix_FreeMusic(music);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerInUse = false;
  }

  bool PlayMusic(const std::string& name, const std::filesystem::path& file, std::string& error) override {
    Mix_Music* music = LoadMusic(name, file, error);
    if (!music) return false;
    if (Mix_PlayMusic(music, -1) != 0) {
      error = Mix_GetError();
      return false;
    }
    return true;
  }

  void StopMusic() override { Mix_HaltMusic(); }
  bool IsMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

  bool PlayEffect(const std::string& name, const std::filesystem::path& file, std::string& error) override {
    Mix_Chunk* chunk = LoadChunk(name, file, error);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 && channels_ < kMaxChannels) {
      // Every channel is busy: add more rather than drop the effect.
      channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
      Mix_Volume(-1, effectVolume_);
      channel = Mix_PlayChannel(-1, chunk, 0);
    }
    if (channel < 0) {
      error = Mix_GetError();
      return false;
    }
    return true;
  }

  int PlayingEffectCount() const override { return Mix_Playing(-1) - Mix_Playing(kVoiceChannel); }
  void SetMusicVolume(float volume) override { Mix_VolumeMusic(MixerVolume(volume)); }
  void SetEffectVolume(float volume) override {
    effectVolume_ = MixerVolume(volume);
    Mix_Volume(-1, effectVolume_);
  }

  bool PlayVoice(const std::filesystem::path& file, double, std::string& error) override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      error = Mix_GetError();
      return false;
    }
    StopVoice();
    voice_ = chunk;
    if (Mix_PlayChannel(kVoiceChannel, voice_, 0) < 0) {
      error = Mix_GetError();
      return false;
    }
    return true;
  }

  void StopVoice() override {
    Mix_HaltChannel(kVoiceChannel);
    if (voice_) Mix_FreeChunk(voice_);
    voice_ = nullptr;
  }

  bool IsVoicePlaying(double) const override { return Mix_Playing(kVoiceChannel) != 0; }

 private:
  Mix_Music* LoadMusic(const std::string& name, const std::filesystem::path& file, std::string& error) {
    if (auto it = music_.find(name); it != music_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(file.string().c_str());
    if (!music) {
      error = Mix_GetError();
      return nullptr;
    }
    music_.emplace(name, music);
    return music;
  }

  Mix_Chunk* LoadChunk(const std::string& name, const std::filesystem::path& file, std::string& error) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
      error = Mix_GetError();
      return nullptr;
    }
    chunks_.emplace(name, chunk);
    return chunk;
  }

  int channels_ = 0;
  Mix_Chunk* voice_ = nullptr;  // the clip on kVoiceChannel
  int effectVolume_ = MIX_MAX_VOLUME;
  std::unordered_map<std::string, Mix_Music*> music_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

Result<std::unique_ptr<AudioBackend>> OpenMixerBackend() {
  if (g_mixerInUse) return MakeError("the audio device is already in use by another audio system");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MakeError(std::string("SDL audio: ") + SDL_GetError());
  // Decoders load on demand; one that is absent only matters for clips in its format.
  int wanted = MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC;
  int loaded = Mix_Init(wanted);
  if ((loaded & wanted) != wanted) Log::Debug("Audio decoders missing: {}", Mix_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return MakeError("audio device: " + error);
  }
  return std::unique_ptr<AudioBackend>(std::make_unique<MixerBackend>());
}

}  // namespace sw::audio
