// Names and addresses a server can send, hostile ones included: puzzle ids
// (catalogue entries, the remote configuration's monthly puzzle), bundle
// addresses (catalogue and daily challenge answers) and the account's uid.
// Against a content server that answers a valid bundle for every path, no
// request may write a file outside the data folder or anything but a plain
// name into the documents folder, and a uid never changes the request's path.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/storage/Files.h"
#include "game/api/ApiConfig.h"
#include "tests/game/content/ContentTestSupport.h"

namespace sprig::contenttest {
namespace {

class HostileNamesTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    anything_.Start();
    AppConfig config = AppConfig::Get();
    config.prodAwsS3 = anything_.Url("/");
    config.devAwsS3 = anything_.Url("/test-content/");
    config.connectionCheckUrl = anything_.Url("/content.json");
    AppConfig::Set(config);
  }
  void TearDown() override {
    anything_.Stop();
    ContentTest::TearDown();
  }

  // Every path answers a bundle (the loader keeps the bytes under the id's file name).
  test::LoopbackHttpServer anything_{[](const std::string& target) {
    if (target == "/content.json") return test::HttpAnswer{200, "{}"};
    return test::HttpAnswer{200, AsText(TinyBundle("served", "served"))};
  }};
};

TEST_F(HostileNamesTest, NothingIsWrittenOutsideTheDataFolderForAnyIdOrAddress) {
  const std::string longName(4000, 'a');
  const std::vector<std::string> ids = {
      "00050",  "../x", "/abs", "a/../../b", "..%2F..%2Fx", "%2e%2e%2fx", "..\\x", std::string("a\0b", 3),
      longName, "",     ".",    "..",        "a b",         "x\n",        "prefs", "logs/x"};
  const std::vector<std::string> urls = {"puzzles/puzzle00050",
                                         "../x",
                                         "/abs",
                                         "a/../../b",
                                         "..%2F..%2Fx",
                                         "%2e%2e%2f%2e%2e%2fx",
                                         "file:///etc/passwd",
                                         "ftp://127.0.0.1/x",
                                         std::string("puzzles/a\0b", 11),
                                         "puzzles/" + longName,
                                         anything_.Url("/../../x"),
                                         anything_.Url("/%2e%2e/%2e%2e/x"),
                                         "javascript:alert(1)"};
  const PuzzleType types[] = {PuzzleType::Normal, PuzzleType::Monthly, PuzzleType::Racer};
  int opened = 0;
  for (PuzzleType type : types) {
    for (const std::string& id : ids) {
      for (const std::string& url : urls) {
        SCOPED_TRACE(sw::files::PrintableName(id.substr(0, 40)) + " " +
                     sw::files::PrintableName(url.substr(0, 60)));
        sw::SceneManager::LoadSceneImmediate("_Scenes/Menu");
        ASSERT_TRUE(Load(OpenRequest{type, id, 1, url, Orientation::PORTRAIT}, 3000));
        opened += BundleLoader::lastSource == BundleSource::Server;
        BundleLoader::lastSource = BundleSource::None;
        sw::Bundle::ReleaseAll(false);
      }
    }
  }
  // The daily challenge's answer names its bundle by address, its file by a number.
  for (const std::string& url : urls) {
    sw::SceneManager::LoadSceneImmediate("_Scenes/Menu");
    ASSERT_TRUE(Load(OpenRequest{PuzzleType::Daily, 1001, 0, url, Orientation::PORTRAIT}, 3000));
    sw::Bundle::ReleaseAll(false);
  }
  // Plain ids with addresses the server answers did download: the table reached the writes.
  EXPECT_GT(opened, 0);

  // Outside the data folder: only the test's package folder, as it was.
  const std::filesystem::path data = AppServices::Folders().dataFolder();
  const std::filesystem::path root = data.parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    const bool inData = entry.path() == data || path.rfind(data.string() + "/", 0) == 0;
    const bool inPackage = path.rfind((root / "package").string(), 0) == 0;
    EXPECT_TRUE(inData || inPackage) << "written outside the data folder: " << path;
  }
  // The documents folder: plain names of the game's kind only, and the game's own subfolders.
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      EXPECT_TRUE(name == "prefs" || name == "credentials" || name == "logs") << name;
      continue;
    }
    EXPECT_TRUE(sw::files::IsSafeFileName(name) && DownloadUtils::IsPlainId(name)) << name;
    kept.push_back(name);
  }
  EXPECT_FALSE(kept.empty());
  std::cout << opened << " downloads kept as " << kept.size() << " files:";
  for (const std::string& k : kept) std::cout << " " << k;
  std::cout << "\n";
}

TEST_F(HostileNamesTest, AUidFromTheServerStaysOnePathSegment) {
  const std::string base = ApiConfig::EndPoints::ApiBase();
  struct Case {
    std::string uid, path;
  };
  const Case cases[] = {
      {"5db32c7f286a44342cbc0a13", "/users/5db32c7f286a44342cbc0a13/scores.json"},
      {"../../admin", "/users/%2E%2E%2F%2E%2E%2Fadmin/scores.json"},
      {"a?b=1#c", "/users/a%3Fb%3D1%23c/scores.json"},
      {"%2e%2e", "/users/%252e%252e/scores.json"},
      {std::string("a\0b\r\n", 5), "/users/a%00b%0D%0A/scores.json"},
      {"", "/users//scores.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApiConfig::EndPoints::Scores(c.uid), base + c.path) << sw::files::PrintableName(c.uid);
  }
}

}  // namespace
}  // namespace sprig::contenttest
