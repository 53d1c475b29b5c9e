// The content server: bundles of both platform trees, the documents, and every
// way a path could try to leave the content folder.

#include <sys/stat.h>

#include "ServerFixture.h"

namespace sprig::server::testing {
namespace {

// The two platform trees hold different text under the same relative path, so comparing the body
// as well as the status shows that /ios/ and /android/ are not mixed up. The /test-content/ row
// expects the same body as the plain /ios/ row, because that prefix is a second base over the same
// tree.
TEST_P(ServerTest, ServesBundlesOfBothPlatformsUnderBothBases) {
  struct Case {
    const char* path;
    const char* body;
  } cases[] = {
      {"/ios/puzzles/puzzle00001", "ios bundle 00001"},
      {"/android/puzzles/puzzle00001", "android bundle 00001"},
      {"/test-content/ios/puzzles/puzzle00001", "ios bundle 00001"},
      {"/ios/daily_challenges/daily1001", "daily 1001"},
  };
  auto c = Client();
  for (const auto& k : cases) {
    auto r = c.Get(k.path);
    // An httplib result is false when no response arrived, and it must not be dereferenced then,
    // so this check has to stop the test.
    ASSERT_TRUE(r) << k.path;
    EXPECT_EQ(r->status, 200) << k.path;
    EXPECT_EQ(r->body, k.body) << k.path;
  }
}

TEST_P(ServerTest, RefusesEveryPathThatLeavesTheTree) {
  // Both outside files contain the word "secret", which the loop below searches for in each
  // answer. Keep that word if the texts change, or the leak check no longer finds anything.
  WriteText(root_ / "outside.txt", "secret outside the tree");
  WriteText(root_ / "outside-dir/file", "secret in a folder outside");
  std::filesystem::create_symlink(root_ / "outside.txt", root_ / "content/ios/escape");
  // A relative link target is resolved from the folder that holds the link, here content/ios, so
  // two steps up reach root_.
  std::filesystem::create_symlink("../../outside.txt", root_ / "content/ios/relative-escape");
  std::filesystem::create_symlink(root_ / "outside-dir", root_ / "content/ios/linked-dir");
  std::filesystem::create_directories(root_ / "content/ios/empty-dir");
  // In the encoded rows %2f is a slash, %2e a dot, %5c a backslash and %00 a zero byte. From
  // content/ios/puzzles, three decoded "../" steps lead through ios and content to root_, where
  // outside.txt lies. Rows such as /ios//puzzles/puzzle00001 would name a real bundle if the path
  // were tidied up, so they show that such spellings are refused and not normalized.
  const char* paths[] = {
      "/ios/../outside.txt",
      "/ios/..%2foutside.txt",
      "/ios/%2e%2e/outside.txt",
      "/ios/%2e%2e%2f%2e%2e%2foutside.txt",
      "/ios/puzzles/..%2f..%2f..%2foutside.txt",
      "/ios/.%2fpuzzles/puzzle00001",
      "/ios//puzzles/puzzle00001",
      "/ios/puzzles%5cpuzzle00001",
      "/ios/escape",
      "/ios/relative-escape",
      "/ios/linked-dir/file",
      "/ios/empty-dir",
      "/ios/puzzles/missing",
      "/ios/puzzles/puzzle00001%00.txt",
      "/windows/puzzles/puzzle00001",
      "/ios/",
  };
  auto c = Client();
  for (const char* path : paths) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_TRUE(r->status == 404 || r->status == 400) << path << " answered " << r->status;
    // A refusal must not carry the outside text either, so the body is searched whatever the
    // status was.
    EXPECT_EQ(r->body.find("secret"), std::string::npos) << path;
  }
}

TEST_P(ServerTest, ConnectionCheckAndRemoteConfigurationCarryEveryKeyTheGameReads) {
  auto c = Client();
  for (const char* path : {"/content.json", "/test-content/content.json"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << path;
    EXPECT_TRUE(Json::parse(r->body).contains("daily_challenges"));
  }
  auto r = c.Get("/documents/sw_configuration.json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  // The game unescapes the whole text before parsing: no backslash may appear in it.
  EXPECT_EQ(r->body.find('\\'), std::string::npos);
  const auto doc = Json::parse(r->body);
  EXPECT_EQ(doc["version_android"], "0.1.0");
  EXPECT_EQ(doc["abtest_cohort"], "_1_0");
  EXPECT_EQ(doc["monthly_puzzle"], "202507");  // the first monthly puzzle of the content index
  EXPECT_EQ(doc["season"], "Fall");            // the fixture's clock stands in November 2023
  // Only the type is fixed here, not the number.
  EXPECT_TRUE(doc["weeks"].is_number_integer());
  EXPECT_EQ(c.Get("/test-content/documents/sw_configuration.json")->body, r->body);
}

TEST_P(ServerTest, RemoteConfigurationFileReplacesTheBuiltInDocument) {
  // The body is compared as raw text, so the file has to be served byte for byte. Parsing and
  // writing it out again could already drop the spaces after the colons and fail the test.
  const std::string text = R"({"version_android": "9.0.0", "abtest_cohort": "_5_2", "season": "Winter"})";
  WriteText(root_ / "remote.json", text);
  Start([&](ServerOptions& o) { o.remoteConfigFile = root_ / "remote.json"; });
  EXPECT_EQ(Client().Get("/documents/sw_configuration.json")->body, text);

  WriteText(root_ / "broken.json", "{not json");
  // The fixture's server is destroyed first because the next one is given the same data folder.
  server_.reset();
  ServerOptions o;
  o.port = 0;
  o.dataDir = root_ / "data";
  o.remoteConfigFile = root_ / "broken.json";
  Server broken(o);
  // Start reports failure through the text it returns, so a broken file is noticed at startup and
  // not at the first request.
  EXPECT_NE(broken.Start().find("not JSON"), std::string::npos);
}

// The fixture's word list has version 3: a device naming 2 gets the full text, while 3 and the
// higher 7 get the JSON string "updated", quotes included. A missing versionId also brings the
// full text, but an empty or non-numeric one is a 400.
TEST_P(ServerTest, WordListAnswersUpdatedOnceTheDeviceHasItsVersion) {
  const std::string full = ReadText(root_ / "content/documents/sw_localizations.json");
  struct Case {
    const char* query;
    int status;
    std::string body;
  } cases[] = {
      {"?versionId=-1", 200, full},
      {"?versionId=2", 200, full},
      {"?versionId=3", 200, "\"updated\""},
      {"?versionId=7", 200, "\"updated\""},
      {"", 200, full},
      {"?versionId=abc", 400, ""},
      {"?versionId=", 400, ""},
  };
  auto c = Client();
  for (const auto& k : cases) {
    for (const std::string base : {"/documents", "/test-content/documents"}) {
      auto r = c.Get(base + "/sw_localizations.json" + k.query);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, k.status) << k.query;
      // An empty expected body means that the text is not compared, so the 400 rows fix the status
      // alone.
      if (!k.body.empty()) {
        EXPECT_EQ(r->body, k.body) << k.query;
      }
    }
  }
}

TEST_P(ServerTest, GameConfigurationPointsEveryAddressAtThisServer) {
  // The file is written while the server starts, which is why it can be read on the next line.
  Start([&](ServerOptions& o) { o.gameConfigFile = root_ / "game.json"; });
  const auto doc = Json::parse(ReadText(root_ / "game.json"));
  const std::string u = server_->PublicUrl();
  EXPECT_EQ(u, "http://127.0.0.1:" + std::to_string(server_->Port()));
  EXPECT_EQ(server_->ListenUrl(), u);
  EXPECT_EQ(doc["API_BASE_PRODUCTION"], u + "/api/v1");
  EXPECT_EQ(doc["API_BASE_STAGING"], u + "/staging/api/v1");
  EXPECT_EQ(doc["PROD_AWS_S3"], u + "/");
  EXPECT_EQ(doc["DEV_AWS_S3"], u + "/test-content/");
  // Every address it names answers.
  auto c = Client();
  for (const char* key :
       {"PROD_SW_CONFIGURATION_JSON", "DEV_SW_CONFIGURATION_JSON", "CONNECTION_CHECK_URL"}) {
    // Cutting off u leaves just the path, as the client is already connected to this host and
    // port.
    auto r = c.Get(doc[key].get<std::string>().substr(u.size()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << key;
  }
  for (const char* key : {"PROD_SW_LOCALIZATION_JSON", "DEV_SW_LOCALIZATION_JSON"}) {
    // These addresses stop right before the version number. Adding 3, the version of the fixture's
    // list, completes the query.
    auto r = c.Get(doc[key].get<std::string>().substr(u.size()) + "3");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "\"updated\"") << key;
  }
}

// The game's built-in addresses (config/config.json) name this server on port 8765: every
// path they give is served.
TEST_P(ServerTest, ServesEveryPathOfTheShippedGameConfiguration) {
  const auto config = Json::parse(ReadText(std::filesystem::path(SW_SOURCE_DIR) / "config/config.json"));
  const std::string host = "http://127.0.0.1:8765";
  auto c = Client();
  // Checks that the address begins with the shipped host and returns the rest, so the request goes
  // to the fixture's server on its own port. EXPECT is needed because gtest's ASSERT macros work
  // only in functions returning void.
  auto path = [&](const char* key) {
    const std::string url = config[key].get<std::string>();
    EXPECT_EQ(url.substr(0, host.size()), host) << key;
    return url.substr(host.size());
  };
  for (const char* key : {"API_BASE_PRODUCTION", "API_BASE_STAGING"}) {
    auto r = c.Post(path(key) + "/guest_user", "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << key;
  }
  for (const char* key : {"PROD_AWS_S3", "DEV_AWS_S3"}) {
    // The two storage addresses end in a slash, so the appended path must not start with one.
    EXPECT_EQ(c.Get(path(key) + "ios/puzzles/puzzle00001")->status, 200) << key;
    EXPECT_EQ(c.Get(path(key) + "content.json")->status, 200) << key;  // the connection check's default
  }
  for (const char* key : {"PROD_SW_CONFIGURATION_JSON", "DEV_SW_CONFIGURATION_JSON"})
    EXPECT_TRUE(Json::parse(c.Get(path(key))->body).contains("version_android")) << key;
  for (const char* key : {"PROD_SW_LOCALIZATION_JSON", "DEV_SW_LOCALIZATION_JSON"})
    EXPECT_EQ(c.Get(path(key) + "3")->body, "\"updated\"") << key;
}

TEST_P(ServerTest, DataFolderKeepsItsSecretForItsUserOnly) {
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "data/secret.key").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
  // the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  if (OnPostgres()) {
    EXPECT_NE(::stat((root_ / "data/sprigwells.sqlite3").c_str(), &st), 0);  // the data lives elsewhere
  } else {
    ASSERT_EQ(::stat((root_ / "data/sprigwells.sqlite3").c_str(), &st), 0);
    // Here only the group and other bits must be clear; the owner's bits are left open, unlike for
    // the key.
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  // A restart keeps the same secret, so tokens issued before it still verify.
  const Session guest = Guest();
  const std::string before = ReadText(root_ / "data/secret.key");
  Start();
  EXPECT_EQ(ReadText(root_ / "data/secret.key"), before);
  // The guest was created before the restart, so a 200 needs both the old secret and the stored
  // account.
  auto r = Client().Get("/api/v1/user/session", Bearer(guest.access));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_P(ServerTest, TheRequestLogMovesOnAtItsSizeAndKeepsThreeOlderFiles) {
  const auto log = root_ / "requests.log";
  Start([&](ServerOptions& o) {
    o.logFile = log;
    o.logMaxBytes = 4096;
  });
  auto c = Client();
  const Session guest = Guest();
  // Each path has at least 114 characters, so 200 logged requests exceed 22,800 bytes. Four files
  // of 4096 hold 16,384, so the log must move on often enough to drop its oldest lines.
  for (int i = 0; i < 200; ++i) c.Get("/ios/puzzles/" + std::string(100, 'x') + std::to_string(i));
  // Sent last so that its line lands in the newest file, which is searched at the end.
  c.Get("/api/v1/users/" + guest.uid + "/scores.json", Bearer(guest.access));
  Start();  // the lines are all out
  std::uintmax_t total = 0;
  for (const std::string suffix : {"", ".1", ".2", ".3"}) {
    const auto file = log.string() + suffix;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    EXPECT_LE(st.st_size, 4096) << file;
    total += static_cast<std::uintmax_t>(st.st_size);
  }
  EXPECT_FALSE(std::filesystem::exists(log.string() + ".4"));
  // More than 12,000 of the possible 16,384 bytes shows that files are nearly filled before the
  // log moves on.
  EXPECT_GT(total, 3u * 4000u);
  // The newest line names no account.
  const std::string newest = ReadText(log);
  // The account id in the path is logged as a dash.
  EXPECT_NE(newest.find("GET /api/v1/users/-/scores.json 200"), std::string::npos) << newest;
  EXPECT_EQ(newest.find(guest.uid), std::string::npos);
}

}  // namespace
}  // namespace sprig::server::testing
