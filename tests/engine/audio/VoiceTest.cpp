// The voice: spoken clips from folders of their own, one at a time, the music
// ducked while one speaks. On the null output the voice "speaks" for its
// clip's length on the clock; on the device it has a place of its own in the mixer.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

std::vector<char> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lengths come from the headers alone: a WAV's chunks (walked, the data chunk held to what the
// file holds) and an Ogg stream's first and last pages, wherever in the file the last one is.
TEST_F(VoiceTest, ClipLengthsComeFromWavAndOggHeaders) {
  const std::filesystem::path dir = folder_.root();
  WriteWav(dir / "one.wav", 1.0);
  const std::vector<char> wav = ReadAll(dir / "one.wav");
  std::vector<char> cut(wav.begin(), wav.begin() + 44 + 22050 / 2);  // a quarter of a second left
  WriteAll(dir / "cut.wav", cut);
  std::vector<char> listed(wav.begin(), wav.begin() + 12);  // a LIST chunk before the format
  for (char c : std::string("LIST\5\0\0\0hello\0", 14)) listed.push_back(c);
  listed.insert(listed.end(), wav.begin() + 12, wav.end());
  WriteAll(dir / "listed.wav", listed);

  const std::vector<char> ogg = ReadAll(kOggWord);
  std::vector<char> trailing = ogg;  // damaged: junk after the last page
  trailing.resize(ogg.size() + 100'000, 0);
  WriteAll(dir / "trailing.ogg", trailing);
  // The first page's length: its header, its segment table, its segments.
  size_t firstPage = 27 + static_cast<uint8_t>(ogg[26]);
  for (int i = 0; i < static_cast<uint8_t>(ogg[26]); ++i) firstPage += static_cast<uint8_t>(ogg[27 + i]);
  std::vector<char> spread(ogg.begin(), ogg.begin() + static_cast<long>(firstPage));
  spread.resize(firstPage + 100'000, 0);  // the last page 100 kB from the first
  spread.insert(spread.end(), ogg.begin() + static_cast<long>(firstPage), ogg.end());
  WriteAll(dir / "spread.ogg", spread);
  WriteText(dir / "noise.ogg", "OggS but nothing after it");

  const struct {
    std::filesystem::path file;
    double seconds;  // < 0: no length
  } cases[] = {
      {en() / "butterfly.wav", 0.8}, {dir / "cut.wav", 0.25},
      {dir / "listed.wav", 1.0},     {kOggWord, 0.4},
      {dir / "trailing.ogg", 0.4},   {dir / "spread.ogg", 0.4},
      {dir / "noise.ogg", -1},       {dir / "absent.wav", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const std::optional<double> got = audio::ClipSeconds(c.file);
    if (c.seconds < 0) {
      EXPECT_FALSE(got);
    } else {
      ASSERT_TRUE(got);
      EXPECT_NEAR(*got, c.seconds, 1e-3);
    }
  }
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
