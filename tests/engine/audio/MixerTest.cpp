// The mixer without a device, and clip files read for it: sums and clipping,
// volumes, the voice cut by the next one, music looping and pulled in bounded
// pieces, clips converted to the output's rate and channels, damaged files.

#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/ClipDecoder.h"
#include "engine/audio/ClipLength.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace sw::audio {
namespace {

constexpr int kRate = 44100;
// The tests below need this clip to be mono, longer than 0.1 s, shorter than one second and
// peaking above 0.02. SW_AUDIO_TEST_DATA has to come from the build as a string.
const std::filesystem::path kOggWord = std::filesystem::path(SW_AUDIO_TEST_DATA) / "word.ogg";

// Both channels hold the same value in every frame, so a stretch of the mix can be checked against
// one number.
std::shared_ptr<const Clip> Constant(float value, size_t frames) {
  auto clip = std::make_shared<Clip>();
  clip->samples.assign(frames * kMixChannels, value);
  return clip;
}

// Moves the mixer on by `frames`: a second call carries on where the first stopped.
std::vector<float> MixFrames(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * kMixChannels, 9.0f);  // not silence: Mix must clear it
  mixer.Mix(out.data(), frames);
  return out;
}

// `from` and `to` count samples, not frames, and `to` is exclusive, so callers multiply frame
// numbers by kMixChannels.
bool AllEqual(const std::vector<float>& v, size_t from, size_t to, float value) {
  return std::all_of(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to),
                     [&](float s) { return std::fabs(s - value) < 1e-6f; });
}

// `expected` is the level while both effects sound; the level of `a` alone is worked out in the
// test.
struct SumCase {
  float a, b, gain, expected;
};

TEST(MixerTest, OverlappingEffectsSumScaledAndClipped) {
  const SumCase cases[] = {
      {0.25f, 0.25f, 1.0f, 0.5f},   // plain sum
      {0.6f, 0.6f, 1.0f, 1.0f},     // over full scale: clipped, not wrapped
      {-0.7f, -0.7f, 1.0f, -1.0f},  // and below
      {0.6f, 0.6f, 0.5f, 0.6f},     // the effects' volume applies before the sum is clipped
      {0.8f, -0.3f, 0.0f, 0.0f},    // silent
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b << " at " << c.gain);
    Mixer mixer(kRate);
    mixer.SetEffectGain(c.gain);
    // The unequal lengths give three stretches in one mix: both effects in frames 0 to 199, `a`
    // alone in 200 to 299, nothing from 300. With 0.6 and 0.6 at gain 0.5 these are 0.6, 0.3 and
    // 0; clipping before the gain would give 0.5 in the first.
    ASSERT_TRUE(mixer.AddEffect(Constant(c.a, 300)));
    ASSERT_TRUE(mixer.AddEffect(Constant(c.b, 200)));
    EXPECT_EQ(mixer.PlayingEffectCount(), 2);
    const auto out = MixFrames(mixer, 400);
    EXPECT_TRUE(AllEqual(out, 0, 200 * kMixChannels, c.expected));
    EXPECT_TRUE(AllEqual(out, 200 * kMixChannels, 300 * kMixChannels, std::clamp(c.a * c.gain, -1.0f, 1.0f)));
    EXPECT_TRUE(AllEqual(out, 300 * kMixChannels, out.size(), 0.0f));  // both over: silence
    EXPECT_EQ(mixer.PlayingEffectCount(), 0);
  }
}

TEST(MixerTest, EffectsBeyondTheLimitAreRefusedNotCutting) {
  Mixer mixer(kRate);
  // Each effect is faint so that the full set still sums below full scale, where clipping would
  // hide a lost or extra one.
  for (int i = 0; i < Mixer::kMaxEffects; ++i) ASSERT_TRUE(mixer.AddEffect(Constant(0.001f, 100))) << i;
  EXPECT_FALSE(mixer.AddEffect(Constant(0.5f, 100)));
  EXPECT_EQ(mixer.PlayingEffectCount(), Mixer::kMaxEffects);
  const auto out = MixFrames(mixer, 10);
  // Had the refused effect got in, or pushed another out, the level would be off by about 0.5.
  EXPECT_TRUE(AllEqual(out, 0, out.size(), 0.001f * Mixer::kMaxEffects));
}

TEST(MixerTest, ANewVoiceCutsTheOneSpeaking) {
  Mixer mixer(kRate);
  mixer.SetEffectGain(0.5f);  // applies to the voice
  auto first = Constant(0.4f, 1000);
  EXPECT_EQ(mixer.SetVoice(first), nullptr);
  auto out = MixFrames(mixer, 100);
  EXPECT_TRUE(AllEqual(out, 0, out.size(), 0.2f));

  EXPECT_EQ(mixer.SetVoice(Constant(-0.2f, 300)), first);  // handed back for freeing
  // The first voice had 900 frames left. Were it still mixed in, the level would be 0.2 - 0.1 =
  // 0.1 at first and 0.2 after frame 300.
  out = MixFrames(mixer, 400);
  EXPECT_TRUE(AllEqual(out, 0, 300 * kMixChannels, -0.1f));  // the new voice alone, from its start
  EXPECT_TRUE(AllEqual(out, 300 * kMixChannels, out.size(), 0.0f));
  EXPECT_FALSE(mixer.IsVoicePlaying());

  mixer.SetVoice(Constant(0.3f, 50));
  EXPECT_TRUE(mixer.IsVoicePlaying());
  // None of the 50 frames has been mixed yet, so it is the null that ends the voice, not its
  // length.
  mixer.SetVoice(nullptr);
  EXPECT_FALSE(mixer.IsVoicePlaying());
  out = MixFrames(mixer, 10);
  EXPECT_TRUE(AllEqual(out, 0, out.size(), 0.0f));
}

// Stereo floats at the mixer's rate: frame i is (i / length, -i / length). Counts what is asked of it.
class RampSource final : public MusicSource {
 public:
  // A negative `failAfter` means reading never fails.
  RampSource(int length, int failAfter = -1) : length_(length), failAfter_(failAfter) {}
  uint16_t Format() const override { return AUDIO_F32SYS; }
  int Channels() const override { return 2; }
  int Rate() const override { return kRate; }
  double Seconds() const override { return static_cast<double>(length_) / kRate; }
  // Returns the frames delivered, 0 at the end and -1 once failed. With length 1000 and failAfter
  // 700, a request for 1000 frames yields 700 and the next one -1.
  int Read(std::byte* out, int frames) override {
    largestRead = std::max(largestRead, frames);
    // framesRead runs on across rewinds, so a source that has failed keeps failing even after
    // Rewind().
    if (failAfter_ >= 0 && framesRead >= failAfter_) return -1;
    int n = std::min(frames, length_ - at_);
    if (failAfter_ >= 0) n = std::min(n, failAfter_ - framesRead);
    auto* f = reinterpret_cast<float*>(out);
    for (int i = 0; i < n; ++i) {
      f[2 * i] = Value(at_ + i);
      f[2 * i + 1] = -Value(at_ + i);
    }
    at_ += n;
    framesRead += n;
    return n;
  }
  bool Rewind() override {
    ++rewinds;
    at_ = 0;
    return true;
  }
  // Within one pass each frame has its own value, so a skipped, repeated or misplaced frame shows
  // up.
  float Value(int frame) const { return static_cast<float>(frame) / static_cast<float>(length_); }

  int largestRead = 0;
  int framesRead = 0;
  int rewinds = 0;

 private:
  int length_;
  int failAfter_;
  int at_ = 0;
};

TEST(MixerTest, MusicLoopsAcrossItsEndPulledInBoundedPieces) {
  Mixer mixer(kRate);
  mixer.SetMusicGain(0.5f);
  auto owned = std::make_unique<RampSource>(1000);
  // Taken before the move, to read the counters while the mixer holds the stream.
  RampSource* source = owned.get();
  EXPECT_EQ(mixer.SetMusic(std::make_unique<MusicStream>(std::move(owned), kRate)), nullptr);

  // Several callbacks' worth, in the device's small blocks.
  std::vector<float> out;
  for (int call = 0; call < 10; ++call) {
    const auto block = MixFrames(mixer, 512);
    out.insert(out.end(), block.begin(), block.end());
    // Never more decoded than one piece ahead of what has been played.
    EXPECT_LE(source->framesRead, (call + 1) * 512 + MusicStream::kPieceFrames);
  }
  EXPECT_LE(source->largestRead, MusicStream::kPieceFrames);
  // 5120 frames of a 1000-frame source pass its end five times; reading ahead may add another
  // rewind.
  EXPECT_GE(source->rewinds, 5);
  // The seam is checked too: frame 999 is 0.4995 on the left and frame 1000 is back at 0, with no
  // gap between.
  for (int i = 0; i < 5120; ++i) {
    ASSERT_FLOAT_EQ(out[2 * static_cast<size_t>(i)], 0.5f * source->Value(i % 1000)) << i;
    ASSERT_FLOAT_EQ(out[2 * static_cast<size_t>(i) + 1], -0.5f * source->Value(i % 1000)) << i;
  }
  EXPECT_TRUE(mixer.IsMusicPlaying());
  // 5120 mod 1000 leaves 120: the position is that of the frames played, not of those already read
  // ahead.
  EXPECT_NEAR(mixer.MusicPosition(), 120.0 / kRate, 1e-9);

  mixer.SetMusic(nullptr);
  EXPECT_FALSE(mixer.IsMusicPlaying());
  EXPECT_TRUE(AllEqual(MixFrames(mixer, 100), 0, 200, 0.0f));
}

TEST(MixerTest, MusicThatCannotGoOnEndsInsteadOfSpinning) {
  struct Case {
    const char* what;
    int length, failAfter, framesHeard;
  };
  // The empty source returns 0 even right after a rewind, so looping on it would never fill the
  // block. The damaged one returns -1 before its end is reached.
  for (const Case& c : {Case{"nothing in it", 0, -1, 0}, Case{"damaged after 700 frames", 1000, 700, 700}}) {
    SCOPED_TRACE(c.what);
    Mixer mixer(kRate);
    mixer.SetMusic(std::make_unique<MusicStream>(std::make_unique<RampSource>(c.length, c.failAfter), kRate));
    const auto out = MixFrames(mixer, 2000);
    EXPECT_FALSE(mixer.IsMusicPlaying());
    const auto heard = static_cast<size_t>(c.framesHeard) * kMixChannels;
    // Left sample of the last frame heard: index 1398 is frame 699, at 0.699. The guard keeps the
    // index from wrapping below zero when nothing is heard.
    if (heard > 2) {
      EXPECT_NE(out[heard - 2], 0.0f);
    }
    EXPECT_TRUE(AllEqual(out, heard, out.size(), 0.0f));
  }
}

TEST(ClipDecoderTest, ClipsComeOutStereoAtTheOutputsRate) {
  test::ScratchFolder folder;
  const auto wav = folder.audio() / "tone.wav";
  test::WriteWav(wav, 0.4);  // mono, 22050 Hz
  // An unreadable length becomes 0 and fails the next check, rather than making the lengths below
  // meaningless.
  const double oggSeconds = ClipSeconds(kOggWord).value_or(0);
  ASSERT_GT(oggSeconds, 0.1);
  // Covers raising the WAV's 22050 Hz, keeping it and halving it.
  for (const int rate : {44100, 48000, 22050, 11025}) {
    for (const auto& [file, seconds] : {std::pair{wav, 0.4}, std::pair{kOggWord, oggSeconds}}) {
      SCOPED_TRACE(testing::Message() << file.filename() << " at " << rate);
      auto clip = DecodeClip(file, rate);
      ASSERT_TRUE(clip) << clip.error();
      // Resampling may shift the length by up to 10 ms: at 44100 Hz the tone should have 17640
      // frames, give or take 441.
      EXPECT_NEAR(static_cast<double>((*clip)->Frames()), seconds * rate, rate * 0.01);
      const auto& s = (*clip)->samples;
      float peak = 0;
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        ASSERT_FLOAT_EQ(s[i], s[i + 1]) << "a mono clip sounds the same on both sides";
        peak = std::max(peak, std::fabs(s[i]));
      }
      // The tone peaks at 2000 / 32768, about 0.06, so this floor tells sound from silence without
      // pinning the level.
      EXPECT_GT(peak, 0.02f);
      EXPECT_LE(peak, 1.0f);
    }
  }
}

TEST(ClipDecoderTest, MusicFilesStreamInTheirOwnFormat) {
  test::ScratchFolder folder;
  const auto wav = folder.audio() / "tone.wav";
  test::WriteWav(wav, 0.4);
  for (const auto& file : {wav, kOggWord}) {
    SCOPED_TRACE(file.filename());
    auto source = OpenSource(file);
    ASSERT_TRUE(source) << source.error();
    // Still mono here: unlike DecodeClip, the source leaves conversion to the MusicStream wrapped
    // round it.
    EXPECT_EQ((*source)->Channels(), 1);
    EXPECT_NEAR((*source)->Seconds(), ClipSeconds(file).value_or(0), 0.01);
    // Through the mixer at another rate: it sounds, and comes round again.
    Mixer mixer(48000);
    auto music = std::make_unique<MusicStream>(std::move(source).value(), 48000);
    std::string error;
    ASSERT_TRUE(music->Ok(error)) << error;
    mixer.SetMusic(std::move(music));
    // One second plays the 0.4 s tone twice and starts it a third time, so music still playing
    // afterwards must have been rewound.
    const auto out = MixFrames(mixer, 48000);  // longer than either clip
    EXPECT_TRUE(mixer.IsMusicPlaying());
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.02f);
  }
}

TEST(ClipDecoderTest, DamagedOrMissingFilesAreErrors) {
  test::ScratchFolder folder;
  std::string ogg = "OggS";
  // Starts with the Ogg page marker but has only filler behind it, so checking the marker alone
  // would not reject it.
  ogg.append(200, '\x5a');
  std::string noData = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0";
  noData.resize(36);
  const std::pair<const char*, std::string> files[] = {
      {"not a wave.wav", "RIFF but not really a wave file"},
      {"garbage.ogg", ogg},
      {"text.wav", "hello"},
      {"empty.ogg", ""},
      {"no data.wav", noData},
  };
  for (const auto& [name, bytes] : files) test::WriteText(folder.audio() / name, bytes);
  // The one path that is never written, for the missing file.
  std::vector<std::filesystem::path> paths{folder.audio() / "not there.ogg"};
  for (const auto& [name, bytes] : files) paths.push_back(folder.audio() / name);
  for (const auto& path : paths) {
    SCOPED_TRACE(path.filename());
    auto clip = DecodeClip(path, kRate);
    ASSERT_FALSE(clip);
    EXPECT_FALSE(clip.error().empty());
    // Both ways of reading a file have to refuse it and give a reason.
    auto source = OpenSource(path);
    ASSERT_FALSE(source);
    EXPECT_FALSE(source.error().empty());
  }
}

}  // namespace
}  // namespace sw::audio
