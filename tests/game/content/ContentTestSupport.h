#pragma once
// A game for content tests: a package folder with a starter pack, a documents
// folder, the shared screen furniture, stand-ins for the puzzle and race
// scenes, and a loopback content server whose answers the test decides.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "game/board/PuzzleManager.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/loader/BundleLoader.h"
#include "game/loader/ContentScenes.h"
#include "game/loader/DownloadPopupController.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"
#include "tools/bundler/BundleWriter.h"

namespace sprig::contenttest {

// A bundle named `name` with one text asset "sw.json" holding `marker`.
inline std::vector<uint8_t> TinyBundle(const std::string& name, const std::string& marker = "{}") {
  std::vector<sw::bundler::AssetSource> assets{sw::bundler::AssetSource::Text("sw.json", marker)};
  auto bytes = sw::bundler::BuildBundle(name, assets);
  if (!bytes.ok()) throw std::runtime_error(bytes.error());
  return std::move(bytes.value());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string AsText(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}

class ContentTest : public sprig::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterMenuFurnitureScenes();
    RegisterContentScenes();
    sw::SceneManager::RegisterScene("_Scenes/Menu", [](sw::Scene&) { sw::Object::Create("MenuStandIn"); });
    sw::SceneManager::RegisterScene("_Scenes/Sprigwells",
                                    [](sw::Scene&) { sw::Object::Create("PuzzleStandIn"); });
    sw::SceneManager::RegisterScene("_Scenes/Racer", [](sw::Scene&) { sw::Object::Create("RaceStandIn"); });
    sw::SceneManager::LoadSceneImmediate("_Scenes/Menu");
    server_.Start();
    AppConfig config = AppConfig::Defaults();
    config.prodAwsS3 = server_.Url("/");
    config.devAwsS3 = server_.Url("/test-content/");
    config.connectionCheckUrl = server_.Url("/content.json");
    AppConfig::Set(config);
    BundleLoader::lastSource = BundleSource::None;
  }
  void TearDown() override {
    server_.Stop();
    sw::HttpClient::Shared().AbortAll();
    if (auto b = PuzzleManager::GetBundle()) b->Release(false);
    PuzzleManager::puzzleBundle.reset();
    sw::Bundle::ReleaseAll(false);
    AppConfig::Reset();
    GameTest::TearDown();
  }

  std::filesystem::path StarterPack(const std::string& file) const {
    return AppServices::Folders().packageFolder() / "StarterPack" / "Puzzles" / file;
  }
  std::filesystem::path Documents(const std::string& file) const {
    return AppServices::Folders().documentsFolder() / file;
  }
  // Server paths (after the platform folder) and what they answer; anything else is 404.
  std::map<std::string, test::HttpAnswer>& served() { return served_; }
  // Requests of the server, apart from the connection check.
  std::vector<std::string> Downloads() {
    std::vector<std::string> out;
    for (const std::string& t : server_.Targets())
      if (t != "/content.json") out.push_back(t);
    return out;
  }

  // Runs the loader on the request until it has finished one way or the other.
  bool Load(const OpenRequest& request, int maxFrames = 2000) {
    BundleLoader::Open(request);
    const bool settled =
        test::FramesUntil([] { return !BundleLoader::instance; }, maxFrames, std::chrono::seconds(20)) &&
        test::FramesUntil([] { return !LoadingScreen::isLoading; }, 30);
    Frames(2);  // scenes asked for load at the end of a frame
    return settled;
  }
  // The popup the child sees after a failure, and its message key.
  static bool PopupShows(const std::string& messageKey) {
    return sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME) &&
           GenericPopupController::messageLocalizationKey == messageKey;
  }

  test::LoopbackHttpServer server_{[this](const std::string& target) {
    if (target == "/content.json") return test::HttpAnswer{200, "{}"};
    const std::string prefix = "/ios/";
    if (target.rfind(prefix, 0) == 0) {
      auto it = served_.find(target.substr(prefix.size()));
      if (it != served_.end()) return it->second;
    }
    return test::HttpAnswer{404, "not here"};
  }};

 private:
  std::map<std::string, test::HttpAnswer> served_;
};

}  // namespace sprig::contenttest
