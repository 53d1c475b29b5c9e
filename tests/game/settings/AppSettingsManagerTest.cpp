// The two settings: on at first start, written through with a save on every
// change, read back by the next run, and switched by the switch's name.

#include "game/audio/AppSettingsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

class AppSettingsManagerTest : public testing::GameTest {};

TEST_F(AppSettingsManagerTest, FirstStartHasMusicAndSoundOn) {
  EXPECT_TRUE(AppSettingsManager::GetInstance().IsMusicOn());
  EXPECT_TRUE(AppSettingsManager::GetInstance().IsSoundOn());
}

// HasUnsavedChanges() being false shows that the setters also saved, since a value merely set in
// memory would still read back as "false" here.
TEST_F(AppSettingsManagerTest, ChangesAreSavedAtOnceAndReadByTheNextRun) {
  AppSettingsManager::GetInstance().SetMusicOn(false);
  AppSettingsManager::GetInstance().SetSoundOn(false);
  sw::KeyValueStore& store = sw::KeyValueStore::Shared();
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetString("is_music_on"), "false");
  EXPECT_EQ(store.GetString("is_sound_on"), "false");

  RestartStore();
  // The engine is reset as well as the store, so that the reads below don't come from a manager
  // still holding the values set above.
  sw::Engine::Reset();
  EXPECT_FALSE(AppSettingsManager::GetInstance().IsMusicOn());
  EXPECT_FALSE(AppSettingsManager::GetInstance().IsSoundOn());
  AppSettingsManager::GetInstance().SetSoundOn(true);
  EXPECT_EQ(sw::KeyValueStore::Shared().GetString("is_sound_on"), "true");
}

TEST_F(AppSettingsManagerTest, ToggleCallbackGoesByTheSwitchesName) {
  struct Case {
    const char* name;
    bool music, sound;  // after one toggle
  };
  // Both settings start on, so one toggle turns the matching one off: "MusicSwitch" gives music
  // false and sound true. The lower-case name and plain "Switch" change neither, so the name must
  // match in full and in case.
  for (const Case& c : {Case{"MusicSwitch", false, true}, Case{"SoundSwitch", true, false},
                        Case{"musicswitch", true, true}, Case{"Switch", true, true}}) {
    sw::Engine::Reset();
    // Toggles are saved, so without this the music turned off by the first case would still be off
    // in the second, which expects it on.
    sw::KeyValueStore::Shared().DeleteAll();
    AppSettingsManager& settings = AppSettingsManager::GetInstance();
    settings.ToggleCallback(sw::Object::Create(c.name));
    EXPECT_EQ(settings.IsMusicOn(), c.music) << c.name;
    EXPECT_EQ(settings.IsSoundOn(), c.sound) << c.name;
  }
}

}  // namespace
}  // namespace sprig
