// The null output of headless runs: nothing sounds, but every sound the game asks for
// is recorded with its kind, name and time, and clips are still looked up by name.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestFiles.h"

namespace sw {
namespace {

using test::CountLogLinesContaining;
using test::WriteText;
using test::WriteWav;

class NullOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
    for (const char* clip : {"Menu Theme", "Puzzle Theme", "Tap Success", "Back Button"}) {
      WriteWav(folder_.audio() / (std::string(clip) + ".wav"), 0.05);
    }
    audio_.SetClock([this] { return now_; });
  }

  test::ScratchFolder folder_;
  AudioSystem audio_{AudioOptions{folder_.audio(), AudioOutput::Null}};
  double now_ = 0;
};

TEST_F(NullOutputTest, RecordsMusicAndOverlappingEffectsWithTheirTimes) {
  ASSERT_EQ(audio_.Output(), AudioOutput::Null);
  now_ = 0.5;
  EXPECT_TRUE(audio_.PlayMusic("Menu Theme"));
  now_ = 2.25;
  EXPECT_TRUE(audio_.PlayEffect("Tap Success"));
  EXPECT_TRUE(audio_.PlayEffect("Tap Success"));  // the same effect again, at the same moment
  EXPECT_TRUE(audio_.PlayEffect("Back Button"));
  now_ = 3.0;
  EXPECT_TRUE(audio_.PlayEffect("Tap Success"));

  const std::vector<PlayedSound> expected = {
      {SoundKind::Music, "Menu Theme", 0.5, false},    {SoundKind::Effect, "Tap Success", 2.25, false},
      {SoundKind::Effect, "Tap Success", 2.25, false}, {SoundKind::Effect, "Back Button", 2.25, false},
      {SoundKind::Effect, "Tap Success", 3.0, false},
  };
  EXPECT_EQ(audio_.History(), expected);
  // Effects never interrupt the music.
  EXPECT_EQ(audio_.CurrentMusic(), "Menu Theme");
  EXPECT_TRUE(audio_.IsMusicPlaying());
  EXPECT_EQ(audio_.PlayingEffectCount(), 0);  // nothing actually sounds

  EXPECT_TRUE(audio_.WasPlayed("Tap Success"));
  EXPECT_TRUE(audio_.WasPlayed("Tap Success", SoundKind::Effect));
  EXPECT_FALSE(audio_.WasPlayed("Tap Success", SoundKind::Music));
  EXPECT_TRUE(audio_.WasPlayed("Menu Theme", SoundKind::Music));
  EXPECT_FALSE(audio_.WasPlayed("Puzzle Theme"));

  audio_.ClearHistory();
  EXPECT_TRUE(audio_.History().empty());
  EXPECT_FALSE(audio_.WasPlayed("Tap Success"));
}

TEST_F(NullOutputTest, WithoutAClockEveryTimeIsZero) {
  AudioSystem unclocked(AudioOptions{folder_.audio(), AudioOutput::Null});
  now_ = 7;
  ASSERT_TRUE(unclocked.PlayEffect("Tap Success"));
  ASSERT_FALSE(unclocked.PlayEffect("Nothing Here"));
  ASSERT_EQ(unclocked.History().size(), 2u);
  EXPECT_EQ(unclocked.History()[0].time, 0.0);
  EXPECT_EQ(unclocked.History()[1].time, 0.0);
}

TEST_F(NullOutputTest, MusicLoopsUntilReplacedOrStopped) {
  ASSERT_TRUE(audio_.PlayMusic("Menu Theme"));
  now_ = 1;
  // The same clip again (a scene change that keeps its music) carries on: no restart.
  EXPECT_TRUE(audio_.PlayMusic("Menu Theme"));
  EXPECT_EQ(audio_.History().size(), 1u);

  now_ = 2;
  EXPECT_TRUE(audio_.PlayMusic("Puzzle Theme"));
  EXPECT_EQ(audio_.CurrentMusic(), "Puzzle Theme");

  // A missing clip is recorded but leaves the music as it was.
  now_ = 3;
  EXPECT_FALSE(audio_.PlayMusic("No Such Theme"));
  EXPECT_EQ(audio_.CurrentMusic(), "Puzzle Theme");
  EXPECT_TRUE(audio_.IsMusicPlaying());

  now_ = 4;
  audio_.StopMusic();
  EXPECT_EQ(audio_.CurrentMusic(), "");
  EXPECT_FALSE(audio_.IsMusicPlaying());

  // After a stop the same clip starts again from the beginning.
  now_ = 5;
  EXPECT_TRUE(audio_.PlayMusic("Puzzle Theme"));
  EXPECT_TRUE(audio_.IsMusicPlaying());

  const std::vector<PlayedSound> expected = {
      {SoundKind::Music, "Menu Theme", 0, false},
      {SoundKind::Music, "Puzzle Theme", 2, false},
      {SoundKind::Music, "No Such Theme", 3, true},
      {SoundKind::Music, "Puzzle Theme", 5, false},
  };
  EXPECT_EQ(audio_.History(), expected);
}

TEST_F(NullOutputTest, MissingClipWarnsOncePerNameAndIsRecordedAsMissing) {
  now_ = 1.5;
  EXPECT_FALSE(audio_.PlayEffect("Hint Button"));
  EXPECT_FALSE(audio_.PlayEffect("Hint Button"));
  EXPECT_FALSE(audio_.PlayMusic("Hint Button"));
  EXPECT_FALSE(audio_.PlayEffect("Star1"));

  const auto& log = Log::History();
  EXPECT_EQ(CountLogLinesContaining(log, "'Hint Button' not found"), 1);
  EXPECT_EQ(CountLogLinesContaining(log, "'Star1' not found"), 1);

  ASSERT_EQ(audio_.History().size(), 4u);
  for (const PlayedSound& sound : audio_.History()) {
    EXPECT_TRUE(sound.missing) << sound.name;
    EXPECT_EQ(sound.time, 1.5);
  }
  EXPECT_FALSE(audio_.WasPlayed("Hint Button"));
  EXPECT_EQ(audio_.History()[2].kind, SoundKind::Music);
}

TEST_F(NullOutputTest, MissingFolderMakesEveryClipMissingWithOneWarning) {
  AudioSystem audio(AudioOptions{folder_.root() / "NoAudioHere", AudioOutput::Null});
  EXPECT_FALSE(audio.PlayEffect("Tap Success"));
  EXPECT_FALSE(audio.PlayMusic("Menu Theme"));
  EXPECT_EQ(CountLogLinesContaining(Log::History(), "NoAudioHere' not found"), 1);
  EXPECT_EQ(audio.History().size(), 2u);
}

// Clip names are matched exactly against the files of the folder, never used as paths.
struct LookupCase {
  const char* name;
  bool found;
  friend void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << '"' << c.name << '"' << (c.found ? " found" : " missing");
  }
};

class ClipLookupTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    WriteWav(folder_.audio() / "Back Button.wav", 0.05);
    WriteWav(folder_.audio() / "Nav Buttons.OGG", 0.05);
    WriteWav(folder_.audio() / "Star1.mp3", 0.05);
    WriteWav(folder_.audio() / "Music" / "Theme.ogg", 0.05);
    WriteWav(folder_.root() / "Secret.wav", 0.05);
    WriteText(folder_.audio() / "Credits.txt", "not a sound");
    WriteText(folder_.audio() / ".wav", "no name");
  }

  test::ScratchFolder folder_;
};

TEST_P(ClipLookupTest, FindsOnlyClipsOfThatExactName) {
  const LookupCase& c = GetParam();
  AudioSystem audio(AudioOptions{folder_.audio(), AudioOutput::Null});
  EXPECT_EQ(audio.HasClip(c.name), c.found);
  EXPECT_EQ(audio.PlayEffect(c.name), c.found);
  ASSERT_EQ(audio.History().size(), 1u);
  EXPECT_EQ(audio.History()[0].missing, !c.found);
}

INSTANTIATE_TEST_SUITE_P(Names, ClipLookupTest,
                         ::testing::Values(LookupCase{"Back Button", true},       // spaces in the name
                                           LookupCase{"Nav Buttons", true},       // extension in capitals
                                           LookupCase{"Star1", true},             // another known format
                                           LookupCase{"back button", false},      // letter case differs
                                           LookupCase{"Back Button.wav", false},  // names carry no extension
                                           LookupCase{"Back", false},             // no prefix matching
                                           LookupCase{"Credits", false},          // not a sound file
                                           LookupCase{"Music/Theme", false},      // names are not paths
                                           LookupCase{"../Secret", false},  // nor ways out of the folder
                                           LookupCase{"", false}));

}  // namespace
}  // namespace sw
