// The loading screen: sentences never twice in a row, the turning wheel, and
// loading a scene behind it (every tween stopped, effects held for a frame,
// the 90 % rule, the automated-test switch).

#include "game/furniture/LoadingScreen.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundManager.h"
#include "game/foundation/CustomGlobals.h"
#include "tests/game/menu/MenuFurnitureTestSupport.h"

namespace sprig {
namespace {

// Exercises the loading screen both as a plain overlay, opened and closed by hand, and as the
// cover for a scene change. LoadScene shows the screen, stops the running tweens and holds sound
// effects back until the next frame, and the screen then goes away with the scene it covered. The
// loading flag and the last sentence index are static, so they outlive each screen and are reset
// after every test.
class LoadingScreenTest : public testing::MenuFurnitureTest {
 protected:
  // An index of 0 matches no sentence, as they are numbered from 1, so the next test's first
  // opening is free to pick any of them.
  void TearDown() override {
    LoadingScreen::isLoading = false;
    LoadingScreen::previousSentenceIndex = 0;
    MenuFurnitureTest::TearDown();
  }
  // The screen is shown and hidden through its scale, 1 when open and 0 when closed, so its object
  // exists in both states.
  static float Scale(LoadingScreen* loading) { return loading->screen->transform().localScale().x; }
};

TEST_F(LoadingScreenTest, NeverShowsTheSameSentenceTwiceInARow) {
  const std::vector<std::string> texts = {"One", "Two", "Three", "Four", "Five"};
  std::set<int32_t> seen;
  // Starts at 0, outside the range 1 to 5, so the first pass cannot fail the check against a
  // repeat.
  int32_t previous = 0;
  for (int i = 0; i < 200; ++i) {
    LoadingScreen* loading = LoadingScreen::Create();  // a new screen every time, as every use makes one
    ASSERT_NE(loading, nullptr);
    loading->Open();
    const int32_t index = LoadingScreen::previousSentenceIndex;
    ASSERT_GE(index, 1);
    ASSERT_LE(index, 5);
    ASSERT_NE(index, previous) << "open " << i;
    // The stored index counts from 1 and the list from 0, so index 3 stands for "Three" at
    // position 2.
    EXPECT_EQ(loading->sentence->text(), texts[static_cast<size_t>(index - 1)]);
    seen.insert(index);
    previous = index;
    // Each screen is destroyed and a frame is run before the next is made. The memory of the last
    // sentence must therefore live outside the instance.
    sw::Object::Destroy(loading->object());
    Frames(1);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(LoadingScreenTest, IsHiddenUntilOpenedAndIsLoadingFollowsIt) {
  LoadingScreen* loading = LoadingScreen::Create();
  EXPECT_EQ(Scale(loading), 0);
  EXPECT_FALSE(LoadingScreen::isLoading);
  loading->Open();
  EXPECT_EQ(Scale(loading), 1);
  EXPECT_TRUE(LoadingScreen::isLoading);
  loading->Close();
  EXPECT_EQ(Scale(loading), 0);
  EXPECT_FALSE(LoadingScreen::isLoading);
  loading->Open();
  // Destroyed while still open, without Close, so clearing the flag has to be part of the screen's
  // own teardown.
  sw::Object::Destroy(loading->object());
  Frames(1);
  EXPECT_FALSE(LoadingScreen::isLoading) << "a destroyed screen no longer counts as loading";
}

TEST_F(LoadingScreenTest, TheWheelTurnsHalfWayAndBackAtConstantSpeed) {
  LoadingScreen* loading = LoadingScreen::Create();
  loading->Open();
  sw::Object* wheel = loading->rotatingWheel.get();
  Frames(1);  // the screen starts
  const double start = sw::Time::time();
  // Takes seconds since the start, not since the last call, and can only run forward, so the calls
  // must come in rising order. The small margin keeps rounding from costing an extra frame: at 180
  // degrees a second, a frame of 1/60 s is 3 degrees, more than the tolerance of 2.
  auto at = [&](double seconds) {
    while (sw::Time::time() - start < seconds - 1e-9) Frames(1);
    return wheel->transform().localRotation();
  };
  EXPECT_NEAR(at(0.5), -90, 2);
  EXPECT_NEAR(at(1.0), -180, 2);
  EXPECT_NEAR(at(1.5), -90, 2);
  EXPECT_NEAR(at(2.0), 0, 2);
  // One full cycle lasts 2 seconds, so 2.25 is a quarter second into the next one: 0.25 times -180
  // gives -45.
  EXPECT_NEAR(at(2.25), -45, 2) << "and again";
}

TEST_F(LoadingScreenTest, LoadSceneStopsEveryTweenAndReplacesTheSceneBehindTheScreen) {
  sw::Object* box = sw::Object::Create("Box");
  bool completed = false;
  sw::Tweens::Move(box, {100, 0, 0}, 1.0).OnComplete([&] { completed = true; });
  // Leaves the one-second move part of the way through, so that it is still running when the load
  // stops it.
  Frames(30);

  LoadingScreen* loading = LoadingScreen::Create();
  Frames(1);
  loading->LoadScene("Next");
  EXPECT_TRUE(LoadingScreen::isLoading);
  EXPECT_EQ(Scale(loading), 1);
  EXPECT_TRUE(sw::Tweens::IsTweening(sw::TweenTarget(loading->rotatingWheel.get())))
      << "the wheel keeps turning";
  EXPECT_FALSE(Audio::SoundManager::AllowSounds()) << "effects wait while the load starts";
  Frames(1);
  EXPECT_TRUE(Audio::SoundManager::AllowSounds());
  Frames(2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("Next"));
  EXPECT_FALSE(sw::SceneManager::IsLoaded("Base"));
  EXPECT_EQ(sw::SceneManager::sceneCount(), 1u);
  // The search includes inactive objects, so a screen that was merely switched off would still be
  // found and fail this.
  EXPECT_EQ(sw::Object::FindIncludingInactive("LoadingScreen"), nullptr)
      << "it went with the scene it covered";
  EXPECT_FALSE(LoadingScreen::isLoading);
  // Stopping a tween must not run its completion callback, or code waiting for the move would fire
  // in the middle of a scene change.
  EXPECT_FALSE(completed);
}

TEST_F(LoadingScreenTest, AStoppedTweenStaysWhereItWas) {
  sw::Object* holder = sw::Object::Create("Holder");
  // Keeps the holder alive across the load, so its position can still be read after the base scene
  // has gone.
  sw::Object::DontDestroyOnLoad(holder);
  sw::Tweens::Move(holder, {100, 0, 0}, 1.0);
  Frames(30);
  LoadingScreen::Create()->LoadScene("Next");
  const float stoppedAt = holder->transform().position().x;
  // Long enough for the rest of the move to play out, had the tween only been paused for the load.
  Frames(60);
  EXPECT_FLOAT_EQ(holder->transform().position().x, stoppedAt);
  EXPECT_LT(stoppedAt, 100);
}

TEST_F(LoadingScreenTest, WithTheAutomatedTestSwitchTheScreenDoesNotWaitForTheFrame) {
  CustomGlobals::ScopedBuildSwitch at(CustomGlobals::Configuration::AT_ENABLED, true);
  LoadingScreen::Create()->LoadScene("Next");
  // Read before any frame has run, the point at which the ordinary path still reports false.
  EXPECT_TRUE(Audio::SoundManager::AllowSounds()) << "effects are allowed again at once";
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("Next"));
}

TEST_F(LoadingScreenTest, AScreenThatGoesBeforeTheEndOfItsFrameGivesTheEffectsBack) {
  LoadingScreen::Create()->LoadScene("Next");
  ASSERT_FALSE(Audio::SoundManager::AllowSounds());
  // No frame passes between the two loads, so the usual release on the next frame has not come yet
  // when the screen goes. The hold on effects is global and would otherwise outlast the screen
  // that took it.
  sw::SceneManager::LoadSceneImmediate("Base");  // something else replaces the scene at once
  Frames(1);
  EXPECT_TRUE(Audio::SoundManager::AllowSounds());
}

TEST_F(LoadingScreenTest, AnUnknownSceneIsRefusedBeforeTheScreenShows) {
  sw::Object* box = sw::Object::Create("Box");
  sw::Tweens::Move(box, {100, 0, 0}, 1.0);
  LoadingScreen* loading = LoadingScreen::Create();
  Frames(1);
  // The name has to be checked before anything else happens, since stopped tweens could not be
  // picked up again and a raised loading flag would have no load to end it.
  loading->LoadScene("_Scenes/NoSuchScene");
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: no scene named '_Scenes/NoSuchScene'"));
  EXPECT_FALSE(LoadingScreen::isLoading) << "the back key stays alive";
  EXPECT_EQ(Scale(loading), 0) << "nothing showed";
  EXPECT_TRUE(Audio::SoundManager::AllowSounds());
  EXPECT_TRUE(sw::Tweens::IsTweening(sw::TweenTarget(box))) << "nothing stopped";
  // Gives a late load the time to show itself, in case the refusal only postponed it.
  Frames(30);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("Base"));
  EXPECT_FALSE(LoadingScreen::isLoading);
}

TEST_F(LoadingScreenTest, WithoutTheTemplateThereIsNoScreen) {
  // Replaces the template with a bare object that has no loading screen component. Create then
  // reports the problem and returns null, so callers have to be ready for that.
  sw::Prefabs::Register("LoadingScreen",
                        [](sw::Object* parent) { return sw::Object::Create("Other", parent); });
  EXPECT_EQ(LoadingScreen::Create(), nullptr);
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: the loading screen template"));
  // The replacement is registered through a static call and is not tied to this test's scope, so
  // the usual templates are registered again here.
  RegisterMenuFurnitureScenes();
}

}  // namespace
}  // namespace sprig
