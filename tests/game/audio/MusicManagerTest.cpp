// Background music across scene loads: single loads switch it, the same clip
// goes on without a restart, added scenes never change it, and the music
// setting stops and restarts it.

#include "game/audio/MusicManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/audio/AppSettingsManager.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace sprig::Audio {
namespace {

using ::testing::ElementsAre;

class MusicManagerTest : public testing::AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    SceneWithMusic("Menu", "Menu Music", "Puzzle Music");
    SceneWithMusic("Puzzle", "Menu Music");
    SceneWithMusic("Race", "Race Music");
    SceneWithMusic("Popup", "Puzzle Music");
    sw::SceneManager::RegisterScene("Bare", [](sw::Scene&) { sw::Object::Create("Camera"); });
  }

  // Loads a scene the way the game does (at the end of a frame) and runs a frame after it.
  static void Load(const std::string& scene, sw::LoadSceneMode mode = sw::LoadSceneMode::Single) {
    sw::SceneManager::LoadScene(scene, mode);
    Frames(2);
  }
  // The first scene, with the managers made as the start scene makes them.
  void Start(const std::string& scene) {
    sw::SceneManager::LoadSceneImmediate(scene);
    MusicManager::GetInstance();
    Frames(1);
  }
};

TEST_F(MusicManagerTest, TheSameClipGoesOnAcrossASceneChangeAndANewOneReplacesIt) {
  Start("Menu");
  EXPECT_THAT(MusicStarts(), ElementsAre("Menu Music"));
  Load("Puzzle");
  EXPECT_THAT(MusicStarts(), ElementsAre("Menu Music")) << "no restart for the same clip";
  EXPECT_TRUE(audio().IsMusicPlaying());
  EXPECT_TRUE(sw::Log::HistoryContains("Audio already playing or not present in the container"));
  Load("Race");
  EXPECT_THAT(MusicStarts(), ElementsAre("Menu Music", "Race Music"));
  EXPECT_EQ(MusicManager::GetInstance().currentMusicName, "Race Music");
  EXPECT_EQ(audio().CurrentMusic(), "Race Music");
}

TEST_F(MusicManagerTest, ScenesAddedOnTopNeverChangeTheMusic) {
  Start("Race");
  sw::Log::ClearHistory();
  MusicManager::GetInstance().playAlt = true;
  Load("Popup", sw::LoadSceneMode::Additive);
  sw::SceneManager::UnloadSceneAsync("Popup");
  Frames(2);
  EXPECT_THAT(MusicStarts(), ElementsAre("Race Music"));
  EXPECT_TRUE(MusicManager::GetInstance().playAlt) << "kept for the next scene change";
  EXPECT_FALSE(sw::Log::HistoryContains("Audio already playing")) << "the music was not even asked for";
  MusicManager::GetInstance().playAlt = false;
  // A single load over the added scene is a scene change again.
  Load("Popup", sw::LoadSceneMode::Additive);
  Load("Menu");
  EXPECT_THAT(MusicStarts(), ElementsAre("Race Music", "Menu Music"));
}

TEST_F(MusicManagerTest, MusicOffStopsAtOnceAndOnRestartsTheScenesMusic) {
  Start("Menu");
  AppSettingsManager::GetInstance().SetMusicOn(false);
  EXPECT_FALSE(audio().IsMusicPlaying());
  EXPECT_EQ(MusicManager::GetInstance().currentMusicName, "");
  Load("Puzzle");
  EXPECT_FALSE(audio().IsMusicPlaying()) << "scene loads keep quiet while music is off";
  AppSettingsManager::GetInstance().SetMusicOn(true);
  EXPECT_THAT(MusicStarts(), ElementsAre("Menu Music", "Menu Music")) << "started again from the beginning";
  EXPECT_TRUE(audio().IsMusicPlaying());
}

TEST_F(MusicManagerTest, PlayAltTakesTheAlternativeMusicOnce) {
  Start("Race");
  MusicManager::GetInstance().playAlt = true;
  Load("Menu");
  EXPECT_EQ(audio().CurrentMusic(), "Puzzle Music");
  EXPECT_FALSE(MusicManager::GetInstance().playAlt);
  Load("Puzzle");
  EXPECT_EQ(audio().CurrentMusic(), "Menu Music");
}

TEST_F(MusicManagerTest, ASceneWithoutContainerLeavesTheMusicAsItWas) {
  Start("Menu");
  Load("Bare");
  EXPECT_TRUE(sw::Log::HistoryContains("AudioContainer not found"));
  EXPECT_EQ(audio().CurrentMusic(), "Menu Music");
}

TEST_F(MusicManagerTest, ALaterManagerRemovesItself) {
  Start("Menu");
  MusicManager& first = MusicManager::GetInstance();
  sw::Object* second = sw::Object::Create("AnotherMusicManager");
  second->AddComponent<MusicManager>();
  Frames(1);
  EXPECT_EQ(sw::Object::FindIncludingInactive("AnotherMusicManager"), nullptr);
  EXPECT_EQ(&MusicManager::GetInstance(), &first);
  Load("Race");
  EXPECT_THAT(MusicStarts(), ElementsAre("Menu Music", "Race Music")) << "played once, by the first manager";
}

}  // namespace
}  // namespace sprig::Audio
