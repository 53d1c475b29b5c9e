// The voice: spoken clips from folders of their own, one at a time, the music
// ducked while one speaks. On the null output the voice "speaks" for its
// clip's length on the clock; on the device it has a place of its own in the mixer.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLength.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace sw {
namespace {

using test::CountLogLinesContaining;
using test::WriteText;
using test::WriteWav;

// A 0.4 s Ogg Vorbis tone (made with sox and oggenc), the format the game's voices ship in.
const std::filesystem::path kOggWord = std::filesystem::path(SW_AUDIO_TEST_DATA) / "word.ogg";

// The music's gain the open device's mixer applies now.
float MusicGain() {
  return audio::OpenDeviceMix().value_or(audio::DeviceMix{.musicGain = -1}).musicGain;
}

class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
    WriteWav(folder_.audio() / "Menu Theme.wav", 1.0);
    WriteWav(en() / "bee.wav", 0.5);
    WriteWav(en() / "butterfly.wav", 0.8);
    WriteWav(es() / "bee.wav", 0.6);
    std::filesystem::copy_file(kOggWord, es() / "kite.ogg");
    audio_.SetClock([this] { return now_; });
  }

  std::filesystem::path en() const { return folder_.root() / "Voices" / "en"; }
  std::filesystem::path es() const { return folder_.root() / "Voices" / "es"; }

  test::ScratchFolder folder_;
  AudioSystem audio_{AudioOptions{folder_.audio(), AudioOutput::Null}};
  double now_ = 0;
};

TEST_F(VoiceTest, ClipLengthsComeFromWavAndOggHeaders) {
  EXPECT_NEAR(audio::ClipSeconds(en() / "butterfly.wav").value_or(-1), 0.8, 1e-3);
  EXPECT_NEAR(audio::ClipSeconds(kOggWord).value_or(-1), 0.4, 1e-3);
  WriteText(folder_.root() / "noise.ogg", "OggS but nothing after it");
  EXPECT_FALSE(audio::ClipSeconds(folder_.root() / "noise.ogg"));
  EXPECT_FALSE(audio::ClipSeconds(folder_.root() / "absent.wav"));
}

TEST_F(VoiceTest, AVoiceDucksTheMusicUntilItEndsAndANewOneCutsIt) {
  audio_.SetMusicVolume(0.5f);
  ASSERT_TRUE(audio_.PlayMusic("Menu Theme"));
  EXPECT_FALSE(audio_.IsMusicDucked());

  ASSERT_TRUE(audio_.PlayVoice(en(), "bee"));  // 0.5 s
  EXPECT_TRUE(audio_.IsVoicePlaying());
  EXPECT_TRUE(audio_.IsMusicDucked());
  EXPECT_FLOAT_EQ(audio_.MusicVolume(), 0.5f);  // the player's volume is kept

  now_ = 0.3;
  ASSERT_TRUE(audio_.PlayVoice(en(), "butterfly"));  // cuts the bee: speaks until 1.1
  now_ = 0.9;
  audio_.Update();
  EXPECT_TRUE(audio_.IsVoicePlaying());
  EXPECT_TRUE(audio_.IsMusicDucked());
  now_ = 1.2;
  EXPECT_FALSE(audio_.IsVoicePlaying());
  EXPECT_TRUE(audio_.IsMusicDucked());  // until the frame's Update
  audio_.Update();
  EXPECT_FALSE(audio_.IsMusicDucked());

  ASSERT_TRUE(audio_.PlayVoice(es(), "kite"));
  audio_.StopVoice();
  EXPECT_FALSE(audio_.IsVoicePlaying());
  EXPECT_FALSE(audio_.IsMusicDucked());

  const std::vector<PlayedSound> voices(audio_.History().begin() + 1, audio_.History().end());
  const std::vector<PlayedSound> expected = {{SoundKind::Voice, "bee", 0.0, false, en().string()},
                                             {SoundKind::Voice, "butterfly", 0.3, false, en().string()},
                                             {SoundKind::Voice, "kite", 1.2, false, es().string()}};
  EXPECT_EQ(voices, expected);
  EXPECT_TRUE(audio_.WasPlayed("bee", SoundKind::Voice));
  EXPECT_FALSE(audio_.WasPlayed("bee", SoundKind::Effect));
}

TEST_F(VoiceTest, AMissingWordWarnsOncePerFolderAndLeavesTheVoiceSpeaking) {
  ASSERT_TRUE(audio_.PlayVoice(en(), "bee"));
  for (int tap = 0; tap < 3; ++tap) EXPECT_FALSE(audio_.PlayVoice(en(), "kite"));
  EXPECT_FALSE(audio_.PlayVoice(es(), "butterfly"));
  EXPECT_TRUE(audio_.IsVoicePlaying());
  EXPECT_EQ(CountLogLinesContaining(Log::History(), "'kite' not found"), 1);
  EXPECT_EQ(CountLogLinesContaining(Log::History(), "'butterfly' not found"), 1);
  EXPECT_FALSE(audio_.WasPlayed("kite"));
  // A word key is never a path: only the files of the folder are looked at.
  EXPECT_FALSE(audio_.PlayVoice(en(), "../es/kite"));
  EXPECT_FALSE(audio_.PlayVoice(folder_.root() / "Voices", "en/bee"));
}

// On the device output (dummy driver): Ogg clips decode, the voice keeps to its own
// channel, and the music's volume drops while it speaks and comes back after.
TEST(MixerVoiceTest, OggVoicesPlayOnTheirOwnChannelAndDuckTheMusic) {
  Log::SetEchoToStderr(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::ScratchFolder folder;
  WriteWav(folder.audio() / "Theme.wav", 5.0);
  WriteWav(folder.audio() / "Chime.wav", 5.0);
  const auto voices = folder.root() / "Voices";
  std::filesystem::create_directories(voices);
  std::filesystem::copy_file(kOggWord, voices / "kite.ogg");
  AudioSystem audio(AudioOptions{folder.audio(), AudioOutput::Mixer});
  ASSERT_EQ(audio.Output(), AudioOutput::Mixer);

  audio.SetMusicVolume(1.0f);
  ASSERT_TRUE(audio.PlayMusic("Theme"));
  ASSERT_TRUE(audio.PlayEffect("Chime"));
  ASSERT_TRUE(audio.PlayVoice(voices, "kite"));
  ASSERT_TRUE(audio.PlayVoice(voices, "kite"));  // cuts the first: still one voice
  EXPECT_TRUE(audio.IsVoicePlaying());
  EXPECT_EQ(audio.PlayingEffectCount(), 1);  // the voice is not an effect
  EXPECT_FLOAT_EQ(MusicGain(), 0.6f);

  audio.StopVoice();
  EXPECT_FALSE(audio.IsVoicePlaying());
  EXPECT_FLOAT_EQ(MusicGain(), 1.0f);
  EXPECT_EQ(audio.PlayingEffectCount(), 1);  // stopping the voice left the effect alone

  ASSERT_TRUE(audio.PlayVoice(voices, "kite"));
  const Uint64 deadline = SDL_GetTicks64() + 5000;
  while (audio.IsVoicePlaying() && SDL_GetTicks64() < deadline) SDL_Delay(5);
  audio.Update();
  EXPECT_FALSE(audio.IsMusicDucked());
  EXPECT_FLOAT_EQ(MusicGain(), 1.0f);
}

}  // namespace
}  // namespace sw
