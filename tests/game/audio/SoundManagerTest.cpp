// Named effects from the scene's container, silenced by the sound setting and
// by the loading screen's hold; exact names only.

#include "game/audio/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/audio/AppSettingsManager.h"
#include "game/audio/MusicManager.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig::Audio {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Loads a scene with an AudioContainer before each test, since effects are looked up in the
// scene's container.
class SoundManagerTest : public testing::AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    SceneWithMusic("Menu", "Menu Music");
    sw::SceneManager::LoadSceneImmediate("Menu");
  }
};

TEST_F(SoundManagerTest, PlaysTheNamedEffectAndNotesItsLength) {
  SoundManager::Play(Sounds::TapSuccess);
  SoundManager::Play(Sounds::TapSuccess);
  EXPECT_FLOAT_EQ(SoundManager::GetInstance().clipLength, 0.25f);
  // Star2 is written as a 0.75 s file and Tap Success as 0.25 s, so a length left over from the
  // earlier play would show.
  SoundManager::Play(Sounds::Star(2));
  EXPECT_FLOAT_EQ(SoundManager::GetInstance().clipLength, 0.75f);
  EXPECT_THAT(Effects(), ElementsAre("Tap Success", "Tap Success", "Star2"));
}

TEST_F(SoundManagerTest, EffectsStaySilentWhileSoundIsOffOrHeldBack) {
  struct Case {
    const char* name;
    bool soundOn, allow;
  };
  // Each case closes one switch and leaves the other open, proving that either alone silences
  // effects.
  for (const Case& c : {Case{"sound off", false, true}, Case{"held back", true, false}}) {
    AppSettingsManager::GetInstance().SetSoundOn(c.soundOn);
    SoundManager::SetAllowSounds(c.allow);
    SoundManager::Play(Sounds::NavigationButton);
    EXPECT_THAT(Effects(), IsEmpty()) << c.name;
  }
  // With both open the same call plays. A single entry also shows that the two silenced plays were
  // dropped, not kept for later.
  AppSettingsManager::GetInstance().SetSoundOn(true);
  SoundManager::SetAllowSounds(true);
  SoundManager::Play(Sounds::NavigationButton);
  EXPECT_THAT(Effects(), ElementsAre("Nav Buttons"));
}

TEST_F(SoundManagerTest, MusicFollowsItsOwnSettingWhileSoundIsOff) {
  AppSettingsManager::GetInstance().SetSoundOn(false);
  // Played directly, with no scene change to start it.
  MusicManager::GetInstance().Play();
  EXPECT_EQ(audio().CurrentMusic(), "Menu Music");
}

TEST_F(SoundManagerTest, ANameInOtherLetterCaseIsNotInTheContainer) {
  SoundManager::Play("tap success");
  EXPECT_THAT(Effects(), IsEmpty());
  // Effects() leaves out entries marked missing, so the log confirms that the lookup itself
  // failed.
  EXPECT_TRUE(sw::Log::HistoryContains("Audio tap success not present in the container"));
}

TEST_F(SoundManagerTest, WithoutAContainerNothingPlays) {
  sw::Object::Destroy(sw::Object::Find("AudioContainer"));
  // Lets the destruction take effect before the container is looked for.
  Frames(1);
  SoundManager::Play(Sounds::TapSuccess);
  EXPECT_THAT(Effects(), IsEmpty());
  EXPECT_TRUE(sw::Log::HistoryContains("AudioContainer not found"));
}

}  // namespace
}  // namespace sprig::Audio
