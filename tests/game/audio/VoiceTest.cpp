// Spoken object names through the sound manager: the sound setting and the
// loading screen's hold silence them, a new word cuts the one speaking, the
// music is ducked while one speaks, a missing clip says nothing (one warning
// per word), and the language is the device's whenever a word is said.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig::Audio {
namespace {

using ::testing::ElementsAreArray;

// Says words through the sound manager over silent clips written into a package folder, then reads
// the outcome from the audio system's play history, its voice and music state, and the log.
// English gets two words and Spanish one of them, so the two languages differ in what they lack.
// Play history and log pile up during a test, so one that counts entries for several cases has to
// clear both in between.
class VoiceTest : public testing::AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    const auto voices = root() / "package" / "Voices";
    for (const char* language : {"en", "es"}) std::filesystem::create_directories(voices / language);
    testing::WriteSilentWav(voices / "en" / "bee.wav", 0.5);
    testing::WriteSilentWav(voices / "en" / "butterfly.wav", 0.75);
    testing::WriteSilentWav(voices / "es" / "bee.wav", 0.5);
    // With the engine's time as the clock, a 0.5 s clip ends after 30 frames, however fast the
    // machine runs them.
    audio().SetClock([] { return sw::Engine::Get().time().time; });
    SceneWithMusic("Menu", "Menu Music");
    sw::SceneManager::LoadSceneImmediate("Menu");
  }

  // Takes 60 frames to a second, so 0.25 s is 15 frames. Rounding keeps a product that lands just
  // under a whole number from losing a frame to the cast.
  static void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  static int CountLines(std::string_view text) {
    int n = 0;
    for (const std::string& line : sw::Log::History()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  // The words said (found clips only), each as "language/key".
  static std::vector<std::string> Said() {
    std::vector<std::string> said;
    for (const sw::PlayedSound& s : audio().History()) {
      if (s.kind == sw::SoundKind::Voice && !s.missing)
        said.push_back(std::filesystem::path(s.folder).filename().string() + "/" + s.name);
    }
    return said;
  }
};

TEST_F(VoiceTest, PlaybackRules) {
  struct Case {
    const char* name;
    bool soundOn = true;
    bool allow = true;
    const char* language = "en";
    std::vector<std::string> words;
    std::vector<std::string> said;
    int warnings = 0;  // "not found" lines
  };
  // Falling back to English goes by language, not by word: "fr" has no folder and says en/bee,
  // while "es" has one without butterfly, so that word stays silent although English has it.
  const Case cases[] = {
      {"sound on", true, true, "en", {"bee"}, {"en/bee"}},
      {"sound off", false, true, "en", {"bee", "butterfly"}, {}},
      {"held back by the loading screen", true, false, "en", {"bee"}, {}},
      {"Spanish", true, true, "es", {"bee"}, {"es/bee"}},
      {"a language without voices speaks English", true, true, "fr", {"bee"}, {"en/bee"}},
      {"a missing word, tapped three times", true, true, "en", {"kite", "kite", "kite"}, {}, 1},
      {"missing in Spanish only", true, true, "es", {"butterfly", "butterfly"}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio().ClearHistory();
    sw::Log::ClearHistory();
    AppSettingsManager::GetInstance().SetSoundOn(c.soundOn);
    SoundManager::SetAllowSounds(c.allow);
    ASSERT_TRUE(AppServices::Device().SetLanguage(c.language));
    for (const std::string& w : c.words) SoundManager::SayWord(w);
    EXPECT_THAT(Said(), ElementsAreArray(c.said));
    EXPECT_EQ(CountLines("not found"), c.warnings);
    // No frame runs between rows, so a 0.5 s clip would still be speaking when the next row
    // begins.
    audio().StopVoice();
  }
}

TEST_F(VoiceTest, ANewWordCutsTheOneSpeakingAndTheMusicComesBackAfter) {
  MusicManager::GetInstance().Play();
  SoundManager::SayWord("bee");
  Seconds(0.25);
  SoundManager::SayWord("butterfly");  // 0.75 s from here
  EXPECT_THAT(Said(), ElementsAreArray({"en/bee", "en/butterfly"}));
  EXPECT_TRUE(audio().IsMusicDucked());
  // This reaches 0.85 s. The bee clip would have ended at 0.5 s, so the voice and the ducking seen
  // now belong to butterfly, which runs to 1.0 s; the next 0.3 s go past that.
  Seconds(0.6);
  EXPECT_TRUE(audio().IsVoicePlaying());
  EXPECT_TRUE(audio().IsMusicDucked());
  Seconds(0.3);
  EXPECT_FALSE(audio().IsVoicePlaying());
  EXPECT_FALSE(audio().IsMusicDucked());  // lifted by the sound manager's frame
  EXPECT_EQ(audio().CurrentMusic(), "Menu Music");
}

TEST_F(VoiceTest, TurningLanguagesBetweenWordsFollowsTheDevice) {
  SoundManager::SayWord("bee");
  // The region is dropped: es_ES picks the folder es.
  ASSERT_TRUE(AppServices::Device().SetLanguage("es_ES"));
  SoundManager::SayWord("bee");
  EXPECT_THAT(Said(), ElementsAreArray({"en/bee", "es/bee"}));
  EXPECT_EQ(SoundManager::VoiceLanguage(), "es");
}

}  // namespace
}  // namespace sprig::Audio
