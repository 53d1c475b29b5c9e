#pragma once
// The game's mixer, without a device: sums the music, the effects sounding and the
// voice into interleaved 32-bit float stereo at the output's rate. Effects and the
// voice are clips decoded once to that format; the music is pulled from its source
// in bounded pieces as it plays and converted on the way, looping at its end.
//
// Not thread-safe: the device output calls Mix from its audio callback and every
// other member with the device locked. Nothing here allocates or frees memory
// while mixing except the music's decoder, so the callback stays short.
// Internal to engine/audio.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_AudioStream;

namespace sw::audio {

constexpr int kMixChannels = 2;  // the output is always stereo

// A sound decoded for the output: interleaved stereo float frames at the output's rate.
struct Clip {
  std::vector<float> samples;
  size_t Frames() const { return samples.size() / kMixChannels; }
};

// Sound decoded as it is asked for, in the source's own format.
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  virtual uint16_t Format() const = 0;  // an SDL_AudioFormat, e.g. AUDIO_S16LSB
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  virtual double Seconds() const = 0;  // its length
  // Decodes up to `frames` frames into `out` (room for that many); returns the
  // frames written, 0 at the end, or -1 when the data cannot be decoded.
  virtual int Read(std::byte* out, int frames) = 0;
  // Goes back to the first frame; false when it cannot.
  virtual bool Rewind() = 0;
};

// A music source with its conversion to the output's format and the bounded
// buffer of decoded sound ahead of what has been played.
class MusicStream {
 public:
  // Frames decoded from the source in one piece, the most the stream holds ahead.
  static constexpr int kPieceFrames = 4096;

  MusicStream(std::unique_ptr<MusicSource> source, int outputRate);
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // False, with a reason, when the conversion could not be set up.
  bool Ok(std::string& error) const;
  // Writes up to `frames` output frames; fewer once the music has ended (a
  // decoding error, or a source with nothing in it). Returns the frames written.
  int Pull(float* out, int frames);
  bool Ended() const { return ended_; }
  double Seconds() const { return seconds_; }

 private:
  bool Refill();

  std::unique_ptr<MusicSource> source_;
  _SDL_AudioStream* stream_ = nullptr;
  std::vector<std::byte> piece_;
  int frameBytes_ = 0;
  bool emptySinceRewind_ = false;
  bool draining_ = false;
  bool ended_ = false;
  double seconds_ = 0;
};

class Mixer {
 public:
  // Effects sounding at once; one more is refused rather than cutting another.
  static constexpr int kMaxEffects = 63;

  explicit Mixer(int rate);

  int Rate() const { return rate_; }

  // Fills `frames` stereo frames of `out` with everything sounding, advancing it.
  void Mix(float* out, int frames);

  // Starts the music from its beginning and hands back the one it replaces
  // (for the caller to free outside the audio lock).
  std::unique_ptr<MusicStream> SetMusic(std::unique_ptr<MusicStream> music);
  bool IsMusicPlaying() const { return music_ && !music_->Ended(); }
  // Where the music is, in seconds from its start modulo its length; 0 without music.
  double MusicPosition() const;
  double MusicLength() const { return music_ ? music_->Seconds() : 0.0; }

  // False when kMaxEffects are already sounding.
  bool AddEffect(std::shared_ptr<const Clip> clip);
  int PlayingEffectCount() const { return static_cast<int>(effects_.size()); }

  // Replaces the voice speaking, if any, and hands back its clip.
  std::shared_ptr<const Clip> SetVoice(std::shared_ptr<const Clip> clip);
  bool IsVoicePlaying() const { return voice_.clip && voice_.at < voice_.clip->Frames(); }

  // Gains from 0 to 1; the effects' one applies to the voice too.
  void SetMusicGain(float gain) { musicGain_ = gain; }
  void SetEffectGain(float gain) { effectGain_ = gain; }
  float MusicGain() const { return musicGain_; }
  float EffectGain() const { return effectGain_; }

 private:
  struct Playing {
    std::shared_ptr<const Clip> clip;
    size_t at = 0;  // next frame
  };
  static void AddClip(Playing& p, float gain, float* out, int frames);

  int rate_;
  std::unique_ptr<MusicStream> music_;
  uint64_t musicFrames_ = 0;  // output frames of the music played since it started
  std::vector<Playing> effects_;
  Playing voice_;
  std::vector<float> scratch_;
  float musicGain_ = 1.0f;
  float effectGain_ = 1.0f;
};

}  // namespace sw::audio
