#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sw::audio {
namespace {

constexpr int kBlockFrames = 1024;  // frames mixed at a time, the size of the scratch buffer
constexpr int kFrameBytes = kMixChannels * static_cast<int>(sizeof(float));

}  // namespace

MusicStream::MusicStream(std::unique_ptr<MusicSource> source, int outputRate)
    : source_(std::move(source)), seconds_(source_->Seconds()) {
  frameBytes_ = SDL_AUDIO_BITSIZE(source_->Format()) / 8 * source_->Channels();
  stream_ = SDL_NewAudioStream(source_->Format(), static_cast<Uint8>(source_->Channels()), source_->Rate(),
                               AUDIO_F32SYS, kMixChannels, outputRate);
  piece_.resize(static_cast<size_t>(kPieceFrames) * static_cast<size_t>(frameBytes_));
}

MusicStream::~MusicStream() {
  if (stream_) SDL_FreeAudioStream(stream_);
}

bool MusicStream::Ok(std::string& error) const {
  if (stream_ && frameBytes_ > 0) return true;
  error = std::string("cannot convert the music: ") + SDL_GetError();
  return false;
}

// Decodes one more piece into the conversion; false once nothing more will come.
bool MusicStream::Refill() {
  if (draining_) return false;
  const int got = source_->Read(piece_.data(), kPieceFrames);
  if (got > 0) {
    emptySinceRewind_ = false;
    return SDL_AudioStreamPut(stream_, piece_.data(), got * frameBytes_) == 0;
  }
  // The end: start again from the top, unless the source gave nothing since the
  // last rewind (an empty stream would spin here) or is damaged.
  if (got == 0 && !emptySinceRewind_ && source_->Rewind()) {
    emptySinceRewind_ = true;
    return true;
  }
  draining_ = true;
  SDL_AudioStreamFlush(stream_);
  return false;
}

int MusicStream::Pull(float* out, int frames) {
  if (ended_ || !stream_ || frameBytes_ <= 0) return 0;
  const int wanted = frames * kFrameBytes;
  while (SDL_AudioStreamAvailable(stream_) < wanted && Refill()) {
  }
  const int got = std::max(0, SDL_AudioStreamGet(stream_, out, wanted)) / kFrameBytes;
  if (draining_ && SDL_AudioStreamAvailable(stream_) == 0) ended_ = true;
  return got;
}

Mixer::Mixer(int rate) : rate_(rate), scratch_(static_cast<size_t>(kBlockFrames) * kMixChannels) {
  effects_.reserve(kMaxEffects);  // adding an effect never allocates under the audio lock
}

void Mixer::AddClip(Playing& p, float gain, float* out, int frames) {
  const size_t left = p.clip->Frames() - std::min(p.at, p.clip->Frames());
  const size_t n = std::min<size_t>(left, static_cast<size_t>(frames)) * kMixChannels;
  const float* in = p.clip->samples.data() + p.at * kMixChannels;
  for (size_t i = 0; i < n; ++i) out[i] += in[i] * gain;
  p.at += n / kMixChannels;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * kMixChannels, 0.0f);
  for (int done = 0; done < frames;) {
    const int block = std::min(kBlockFrames, frames - done);
    float* at = out + static_cast<size_t>(done) * kMixChannels;
    if (music_ && !music_->Ended()) {
      const int got = music_->Pull(scratch_.data(), block);
      for (int i = 0; i < got * kMixChannels; ++i) at[i] += scratch_[static_cast<size_t>(i)] * musicGain_;
      musicFrames_ += static_cast<uint64_t>(got);
    }
    for (Playing& effect : effects_) AddClip(effect, effectGain_, at, block);
    if (voice_.clip) AddClip(voice_, effectGain_, at, block);
    done += block;
  }
  // An effect that has finished leaves its place (the clip stays in the cache).
  std::erase_if(effects_, [](const Playing& p) { return p.at >= p.clip->Frames(); });
  // Sums beyond full scale are clipped, never wrapped.
  for (size_t i = 0; i < static_cast<size_t>(frames) * kMixChannels; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::unique_ptr<MusicStream> Mixer::SetMusic(std::unique_ptr<MusicStream> music) {
  std::swap(music_, music);
  musicFrames_ = 0;
  return music;
}

double Mixer::MusicPosition() const {
  if (!music_) return 0.0;
  const double played = static_cast<double>(musicFrames_) / rate_;
  const double length = music_->Seconds();
  return length > 0 ? std::fmod(played, length) : played;
}

bool Mixer::AddEffect(std::shared_ptr<const Clip> clip) {
  if (static_cast<int>(effects_.size()) >= kMaxEffects) return false;
  effects_.push_back(Playing{std::move(clip), 0});
  return true;
}

std::shared_ptr<const Clip> Mixer::SetVoice(std::shared_ptr<const Clip> clip) {
  std::shared_ptr<const Clip> old = std::move(voice_.clip);
  voice_ = Playing{std::move(clip), 0};
  return old;
}

}  // namespace sw::audio
