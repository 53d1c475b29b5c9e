#pragma once
// The real start scene against the fake backend: the start-up and forced-update
// scenes, the menu furniture (for the loading screen) and a stand-in menu scene
// registered; the configuration pointing at the backend; credentials in a file.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/CredentialStore.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/StarSystemManager.h"
#include "game/startup/SplashScreenManager.h"
#include "game/startup/StartupScenes.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig::testing {

class StartupTest : public GameTest {
 protected:
  void SetUp() override {
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    GameTest::SetUp();
    ASSERT_TRUE(backend_.Start());
    AppConfig::Set(ConfigFor(backend_));
    OpenCredentials();
    CatalogueView::source = [] {
      return CatalogueView::FromCategoriesJson(
          R"([{"puzzles": [{"app_uid": "00001"}, {"app_uid": "00002"}]}])");
    };
    RegisterScenes();
  }
  void TearDown() override {
    sw::HttpClient::Shared().AbortAll();
    backend_.Stop();
    CatalogueView::source = nullptr;
    AppConfig::Reset();
    GameTest::TearDown();
    sw::CredentialStore::CloseShared();
  }
  static void RegisterScenes() {
    RegisterStartupScenes();
    RegisterMenuFurnitureScenes();
    sw::SceneManager::RegisterScene(SceneManagementUtils::Menu,
                                    [](sw::Scene&) { sw::Object::Create("MenuRoot"); });
  }
  void OpenCredentials() {
    sw::CredentialStore::Options options;
    options.folder = AppServices::Folders().credentialsFolder();
    options.backend = sw::CredentialStore::Backend::File;
    ASSERT_TRUE(sw::CredentialStore::OpenShared(options).ok());
  }
  // A new run of the program on the same data folder.
  void Restart() {
    sw::HttpClient::Shared().AbortAll();
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    RestartStore();
    sw::CredentialStore::CloseShared();
    OpenCredentials();
    RegisterScenes();
  }

  // Opens the start scene as the program does and runs frames until the menu or
  // the forced-update scene is loaded; returns the seconds of game time that took
  // (a negative number when neither came within `limit` seconds).
  static double StartGame(double limit = 30) {
    sw::SceneManager::LoadSceneImmediate(SceneManagementUtils::SplashScreen);
    const double start = sw::Time::unscaledTime();
    const bool ended = test::FramesUntil(
        [&] {
          return sw::SceneManager::IsLoaded(SceneManagementUtils::Menu) ||
                 sw::SceneManager::IsLoaded(SceneManagementUtils::ForceUpdate) ||
                 sw::Time::unscaledTime() - start > limit;
        },
        static_cast<int>(limit * 60) + 120, std::chrono::seconds(60));
    const double took = sw::Time::unscaledTime() - start;
    return ended && took <= limit ? took : -1;
  }
  static std::string EndScene() {
    if (sw::SceneManager::IsLoaded(SceneManagementUtils::Menu)) return SceneManagementUtils::Menu;
    if (sw::SceneManager::IsLoaded(SceneManagementUtils::ForceUpdate))
      return SceneManagementUtils::ForceUpdate;
    return "(still starting)";
  }

  test::FakeBackend backend_;
};

}  // namespace sprig::testing
