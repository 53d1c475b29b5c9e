#pragma once
// A game test against the fake backend: the backend started on loopback, the
// configuration pointing at it, the credential store in a file of the data
// folder, a small catalogue, and the app-wide managers the API needs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "game/api/ApiManager.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/StarSystemManager.h"
#include "tests/game/api/FakeBackend.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig::testing {

// The configuration of the addresses on `backend`.
inline AppConfig ConfigFor(const test::FakeBackend& backend) {
  AppConfig config = AppConfig::Defaults();
  config.apiBaseProduction = backend.Url("/api/v1");
  config.apiBaseStaging = backend.Url("/staging/api/v1");
  config.prodAwsS3 = backend.Url("/");
  config.devAwsS3 = backend.Url("/test-content/");
  config.prodSwConfigurationJson = backend.Url("/documents/sw_configuration.json");
  config.devSwConfigurationJson = backend.Url("/test-content/documents/sw_configuration.json");
  config.prodSwLocalizationJson = backend.Url("/documents/sw_localizations.json?versionId=");
  config.devSwLocalizationJson = backend.Url("/test-content/documents/sw_localizations.json?versionId=");
  config.connectionCheckUrl = "";
  return config;
}

class BackendTest : public GameTest {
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
    sw::SceneManager::RegisterScene("ApiTestScene", [](sw::Scene&) { sw::Object::Create("Runner"); });
    sw::SceneManager::LoadSceneImmediate("ApiTestScene");
    MakeManagers();
  }
  void TearDown() override {
    sw::HttpClient::Shared().AbortAll();
    backend_.Stop();
    CatalogueView::source = nullptr;
    StarSystemManager::scoreSender = nullptr;
    AppConfig::Reset();
    GameTest::TearDown();
    sw::CredentialStore::CloseShared();
  }

  void OpenCredentials() {
    sw::CredentialStore::Options options;
    options.folder = AppServices::Folders().credentialsFolder();
    options.backend = sw::CredentialStore::Backend::File;
    ASSERT_TRUE(sw::CredentialStore::OpenShared(options).ok());
  }
  void MakeManagers() {
    sw::Object* managers = sw::Object::Create("Managers");
    sw::Object::DontDestroyOnLoad(managers);
    managers->AddComponent<ApiManager>();
    managers->AddComponent<StarSystemManager>();
  }
  // A new start of the game on the same data folder: stores reopened, managers remade.
  void Restart() {
    sw::HttpClient::Shared().AbortAll();
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    RestartStore();
    sw::CredentialStore::CloseShared();
    OpenCredentials();
    sw::SceneManager::RegisterScene("ApiTestScene", [](sw::Scene&) { sw::Object::Create("Runner"); });
    sw::SceneManager::LoadSceneImmediate("ApiTestScene");
    MakeManagers();
  }

  // Runs `routine` on the API manager's object until it ends; false when it did not end in time.
  static bool Run(sw::Routine routine, int maxFrames = 2000) {
    sw::RoutineHandle running = Holder().StartRoutine(std::move(routine));
    return test::FramesUntil([running] { return running->finished(); }, maxFrames);
  }
  static sw::Component& Holder() { return *ApiManager::Existing(); }

  test::FakeBackend backend_;
};

}  // namespace sprig::testing
