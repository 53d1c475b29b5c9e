// The real output: the game's mixer on SDL's dummy audio driver (the test runner
// sets SDL_AUDIODRIVER=dummy), a device that consumes samples in real time and
// plays them nowhere, and on its disk driver, which writes them to a file.
// Waiting here is on the audio thread, bounded by a deadline.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace sw {
namespace {

using test::CountLogLinesContaining;
using test::WriteText;
using test::WriteWav;

// Sets an environment variable for the life of the object, then puts back the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Polls until `done` holds or `seconds` of real time pass; returns whether it held.
template <typename Done>
bool WaitFor(Done done, double seconds) {
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  while (!done()) {
    if (SDL_GetTicks64() > deadline) return false;
    SDL_Delay(2);
  }
  return true;
}

class MixerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
    WriteWav(folder_.audio() / "Short Loop.wav", 0.05);
    WriteWav(folder_.audio() / "Long Effect.wav", 0.4);
    WriteWav(folder_.audio() / "Very Long.wav", 5.0);
    WriteText(folder_.audio() / "Broken.wav", "RIFF but not really a wave file");
  }

  std::unique_ptr<AudioSystem> Open() {
    auto audio = std::make_unique<AudioSystem>(AudioOptions{folder_.audio(), AudioOutput::Mixer});
    EXPECT_EQ(audio->Output(), AudioOutput::Mixer) << "dummy audio driver did not open";
    return audio;
  }

  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  test::ScratchFolder folder_;
};

TEST_F(MixerOutputTest, MusicLoopsWhileEffectsPlayOnce) {
  auto audio = Open();
  ASSERT_TRUE(audio->PlayMusic("Short Loop"));    // 50 ms long
  ASSERT_TRUE(audio->PlayEffect("Long Effect"));  // 400 ms long
  EXPECT_TRUE(audio->IsMusicPlaying());
  EXPECT_EQ(audio->PlayingEffectCount(), 1);

  // By the time the effect has finished, music that did not loop would long be over.
  ASSERT_TRUE(WaitFor([&] { return audio->PlayingEffectCount() == 0; }, 5.0));
  EXPECT_TRUE(audio->IsMusicPlaying());
  EXPECT_EQ(audio->CurrentMusic(), "Short Loop");

  audio->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_EQ(audio->CurrentMusic(), "");
}

TEST_F(MixerOutputTest, EffectsOverlapBeyondTheInitialChannels) {
  auto audio = Open();
  ASSERT_TRUE(audio->PlayMusic("Very Long"));
  constexpr int kEffects = 24;
  for (int i = 0; i < kEffects; ++i) ASSERT_TRUE(audio->PlayEffect("Very Long")) << i;
  EXPECT_EQ(audio->PlayingEffectCount(), kEffects);
  EXPECT_TRUE(audio->IsMusicPlaying());  // effects never take the music's place
  EXPECT_EQ(audio->History().size(), static_cast<size_t>(kEffects + 1));
}

TEST_F(MixerOutputTest, SameMusicCarriesOnAndOtherMusicReplacesIt) {
  auto audio = Open();
  ASSERT_TRUE(audio->PlayMusic("Very Long"));
  auto position = [] { return audio::OpenDeviceMix().value_or(audio::DeviceMix{}).musicPosition; };
  ASSERT_TRUE(WaitFor([&] { return position() >= 0.1; }, 5.0));
  // Asking again for the music playing does not restart it.
  ASSERT_TRUE(audio->PlayMusic("Very Long"));
  EXPECT_GE(position(), 0.1);
  EXPECT_EQ(audio->History().size(), 1u);

  ASSERT_TRUE(audio->PlayMusic("Short Loop"));
  EXPECT_EQ(audio->CurrentMusic(), "Short Loop");
  ASSERT_TRUE(audio::OpenDeviceMix());
  EXPECT_NEAR(audio::OpenDeviceMix()->musicLength, 0.05, 0.01);
  EXPECT_TRUE(audio->IsMusicPlaying());
}

struct VolumeCase {
  float asked;
  float kept;
  friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.asked << " -> " << c.kept; }
};

class MixerVolumeTest : public MixerOutputTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolumeTest, VolumesReachTheMixerClamped) {
  const VolumeCase& c = GetParam();
  auto audio = Open();
  audio->SetMusicVolume(c.asked);
  audio->SetEffectVolume(c.asked);
  EXPECT_FLOAT_EQ(audio->MusicVolume(), c.kept);
  EXPECT_FLOAT_EQ(audio->EffectVolume(), c.kept);
  auto mix = audio::OpenDeviceMix();
  ASSERT_TRUE(mix);
  EXPECT_FLOAT_EQ(mix->musicGain, c.kept);
  EXPECT_FLOAT_EQ(mix->effectGain, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Levels, MixerVolumeTest,
                         ::testing::Values(VolumeCase{0.5f, 0.5f}, VolumeCase{0.0f, 0.0f},
                                           VolumeCase{1.0f, 1.0f}, VolumeCase{-0.5f, 0.0f},
                                           VolumeCase{3.0f, 1.0f}));

TEST_F(MixerOutputTest, UndecodableClipIsMissingWithOneWarning) {
  auto audio = Open();
  EXPECT_FALSE(audio->PlayEffect("Broken"));
  EXPECT_FALSE(audio->PlayEffect("Broken"));
  EXPECT_FALSE(audio->PlayMusic("Broken"));
  EXPECT_EQ(CountLogLinesContaining(Log::History(), "'Broken' could not be played"), 1);
  ASSERT_EQ(audio->History().size(), 3u);
  EXPECT_TRUE(audio->History()[0].missing);
  EXPECT_TRUE(audio->History()[2].missing);
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_FALSE(audio->WasPlayed("Broken"));
}

TEST_F(MixerOutputTest, DecodedClipsAreKeptForLaterPlays) {
  auto audio = Open();
  ASSERT_TRUE(audio->PlayEffect("Long Effect"));
  std::filesystem::remove(folder_.audio() / "Long Effect.wav");
  EXPECT_TRUE(audio->PlayEffect("Long Effect"));
  EXPECT_EQ(audio->PlayingEffectCount(), 2);
}

TEST_F(MixerOutputTest, FallsBackToTheNullOutputWhenNoDeviceOpens) {
  ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-driver");
  AudioSystem audio(AudioOptions{folder_.audio(), AudioOutput::Mixer});
  EXPECT_EQ(audio.Output(), AudioOutput::Null);
  EXPECT_EQ(CountLogLinesContaining(Log::History(), "Audio output unavailable"), 1);
  // Sounds are still looked up and recorded.
  EXPECT_TRUE(audio.PlayEffect("Long Effect"));
  EXPECT_FALSE(audio.PlayEffect("Not There"));
  EXPECT_TRUE(audio.WasPlayed("Long Effect"));
  EXPECT_EQ(audio.History().size(), 2u);
}

TEST_F(MixerOutputTest, ASecondSystemWhileTheDeviceIsInUseGetsTheNullOutput) {
  auto first = Open();
  AudioSystem second(AudioOptions{folder_.audio(), AudioOutput::Mixer});
  EXPECT_EQ(second.Output(), AudioOutput::Null);
  ASSERT_TRUE(second.PlayMusic("Short Loop"));
  EXPECT_FALSE(first->IsMusicPlaying());  // the second one did not touch the device
  ASSERT_TRUE(first->PlayMusic("Short Loop"));
  EXPECT_TRUE(first->IsMusicPlaying());
}

TEST_F(MixerOutputTest, TheDeviceCanBeOpenedAgainAfterClosing) {
  Open().reset();
  auto again = Open();
  EXPECT_TRUE(again->PlayEffect("Long Effect"));
  EXPECT_EQ(again->PlayingEffectCount(), 1);
}

// Through a real device: SDL's disk driver writes what the mixer gives it to a
// file, as fast as it is asked for (no delay).
TEST_F(MixerOutputTest, AnEffectPlayedComesOutOfTheDevice) {
  const auto out = folder_.root() / "device.raw";
  ScopedEnv disk("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", out.c_str());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
  {
    auto audio = Open();
    ASSERT_TRUE(audio->PlayEffect("Long Effect"));  // a 440 Hz tone at about 6 % of full scale
    ASSERT_TRUE(WaitFor([&] { return audio->PlayingEffectCount() == 0; }, 10.0));
  }
  std::ifstream in(out, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  // The device runs at 44.1 kHz stereo: at least the effect's 0.4 s came out.
  ASSERT_GE(samples.size(), static_cast<size_t>(0.4 * 44100 * 2));
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 0.07f);
}

}  // namespace
}  // namespace sw
