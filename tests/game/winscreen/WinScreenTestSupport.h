#pragma once
// A win screen on its own, as the puzzle or the race would open it: the scene
// registered, the hooks and the class-wide result reset, the sound history
// stamped with game time, and a way to load the screen and find its parts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/foundation/AppServices.h"
#include "game/localization/LocalizationHelper.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/LarkmoorRateUs.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenScenes.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig::testing {

class WinScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sw::Input::Reset();
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    WinScreenManager::ResetConfiguration();
    WinScreenNavigation::Reset();
    CatalogueView::source = nullptr;
    LocalizationHelper::Reset();
    AppServices::Audio().SetClock([] { return sw::Time::time(); });
    RegisterWinScreenScenes();
  }
  void TearDown() override {
    WinScreenManager::ResetConfiguration();
    WinScreenNavigation::Reset();
    CatalogueView::source = nullptr;
    LarkmoorSDK::LarkmoorRateUs::onPromptDue = nullptr;
    AppServices::Audio().SetClock(nullptr);
    GameTest::TearDown();
  }

  // Loads the screen on top, as the puzzle does, and runs frames until it has
  // started (or a second has passed). Returns the manager of the scene.
  WinScreenManager* Open() {
    sw::SceneManager::LoadScene(WinScreenManager::SCENE_NAME, sw::LoadSceneMode::Additive);
    for (int i = 0; i < 60 && !WinScreenManager::sharedInstance(); ++i) Frames(1);
    sw::Object* o = sw::Object::FindIncludingInactive(WinScreenManager::OBJECT_NAME);
    return o ? o->GetComponent<WinScreenManager>() : nullptr;
  }

  // Frames since the screen started (on the 1/60 s step).
  int FrameOf(const WinScreenManager& screen) const {
    return static_cast<int>(std::lround((sw::Time::time() - screen.startTime()) * 60.0));
  }
  // Runs until `frame` frames after the start.
  void RunTo(const WinScreenManager& screen, int frame) {
    while (FrameOf(screen) < frame) Frames(1);
  }

  static sw::Object* Named(const std::string& path) {
    sw::Object* o = sw::Object::FindIncludingInactive(path.substr(0, path.find('/')));
    if (o && path.find('/') != std::string::npos) o = o->FindChild(path.substr(path.find('/') + 1));
    return o;
  }
  static float ScaleOf(const std::string& path) {
    sw::Object* o = Named(path);
    return o ? o->transform().localScale().x : -1.0f;
  }
  // The game time at which a sound was first played, or -1.
  static double PlayedAt(const std::string& name) {
    for (const auto& s : AppServices::Audio().History()) {
      if (s.name == name) return s.time;
    }
    return -1;
  }
};

}  // namespace sprig::testing
