// The word list download against a loopback backend: the version query, a new
// list kept in the documents folder, the "updated" answer that leaves the file
// alone, failures that keep what the player has, and word lookups: from the
// downloaded list, else from the one in the package, each read once.

#include "game/localization/SprigwellsLocalizationManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/CustomGlobals.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Runs the word list manager against real files, a real key-value store and a loopback server,
// then checks what was asked, what was kept and which word a lookup gives. SetUp points the
// configured addresses at server_; StartGame loads the scene, adds the manager and steps frames
// until a log line marks the end of the download. A downloaded list counts only when its file and
// its stored version are both present. Loaded words stay in memory for the run, so tests call
// Engine::Reset where a changed file has to be noticed, which stands for a restart of the game.
constexpr const char* kListV3 =
    R"({"version": 3, "words": {"kite": {"en": "kite", "es": "cometa"}, "sun": {"en": "sun", "fr": "soleil"}}})";
// Its version and wording differ from list v3, so a stored 9 proves that the development address
// answered.
constexpr const char* kTestListV9 = R"({"version": 9, "words": {"kite": {"en": "test kite"}}})";
// The list in the package: an older wording of the kite than the server's list v3.
constexpr const char* kPackagedList =
    R"({"version": 1, "words": {"kite": {"en": "kite", "es": "papalote"}, "sun": {"en": "sun", "es": "sol"}}})";

// Holds the steps the tests share. The file and the stored version are set apart from the manager,
// so a test can prepare what an earlier run would have left, including states in which the two
// disagree.
class LocalizationManagerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    // A proxy set in the environment would otherwise receive the loopback requests. Both spellings
    // are set because HTTP libraries differ in which one they read, and the last argument
    // overwrites an existing value.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    GameTest::SetUp();
    // The server must be running before Url is called: its port is 0 until Start has bound a free
    // one.
    ASSERT_TRUE(server_.Start());
    AppConfig config = AppConfig::Defaults();
    config.connectionCheckUrl = server_.Url("/ok");
    config.prodSwLocalizationJson = server_.Url("/words.json?versionId=");
    config.devSwLocalizationJson = server_.Url("/test/words.json?versionId=");
    AppConfig::Set(config);
    // The scene holds a bare "Managers" object. Tests add the manager themselves, so they choose
    // what is in place before it starts.
    sw::SceneManager::RegisterScene("Start", [](sw::Scene&) { sw::Object::Create("Managers"); });
  }
  void TearDown() override {
    // Open requests are dropped before the server goes away, so the shared client carries none of
    // them into the next test.
    sw::HttpClient::Shared().AbortAll();
    server_.Stop();
    AppConfig::Reset();
    GameTest::TearDown();
  }

  // A start of the game: the start scene with the manager, run until the download ends.
  void StartGame() {
    // Without this, a line logged by an earlier start in the same test would end the wait below at
    // once.
    sw::Log::ClearHistory();
    sw::SceneManager::LoadSceneImmediate("Start");
    sw::Object::Find("Managers")->AddComponent<SprigwellsLocalizationManager>();
    // Tests of failed downloads wait here too, so a failure also has to end in one of these two
    // lines. The wait is bounded by FramesUntil's default limits, and a timeout fails the test.
    ASSERT_TRUE(test::FramesUntil([] {
      return sw::Log::HistoryContains("Localization file - new version") ||
             sw::Log::HistoryContains("Localization file - the file is already up to date");
    }));
  }
  std::filesystem::path listFile() const {
    return AppServices::Folders().documentsFolder() / SprigwellsLocalizationManager::LOCALIZATION_JSON_NAME;
  }
  // A missing file gives an empty string, the same as an empty file, so tests that care about
  // absence ask the file system.
  std::string ListText() const {
    std::ifstream in(listFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Writes both halves of a downloaded list. The temporary stream closes at the end of its
  // statement, so the text is written out before a lookup can read it. The store is not saved
  // here; tests that need that call Save themselves.
  void Keep(const std::string& text, int32_t version) {
    std::ofstream(listFile()) << text;
    sw::KeyValueStore::Shared().SetInt("LOCALIZATION_JSON_VERSION", version);
  }
  void ShipInPackage(const std::string& text) {
    std::filesystem::create_directories(root() / "package" / "Text");
    std::ofstream(root() / "package" / "Text" / "sw_localizations.json") << text;
  }
  // Counts log lines that contain the text, not occurrences: each comparison adds 0 or 1.
  static size_t LoggedLines(std::string_view text) {
    size_t n = 0;
    for (const std::string& line : sw::Log::History()) n += line.find(text) != std::string::npos;
    return n;
  }
  // Returns -1 when no version is stored, the same number the manager sends in its query on a
  // first start.
  static int32_t StoredVersion() {
    return sw::KeyValueStore::Shared().GetInt("LOCALIZATION_JSON_VERSION", -1);
  }
  static std::string Word(const char* key) {
    return SprigwellsLocalizationManager::GetInstance().GetLocalizedWord(key);
  }

  // Answers by the version in the query: -1 gets the full list, 3 gets the JSON string "updated"
  // with its quotes, and another version gets a 404. The development address gives its list for
  // whatever version is asked. The handler runs on the server's thread.
  test::LoopbackHttpServer server_{[](const std::string& target) {
    if (target == "/ok") return test::HttpAnswer{200, "ok"};
    if (target == "/words.json?versionId=-1") return test::HttpAnswer{200, kListV3};
    if (target == "/words.json?versionId=3") return test::HttpAnswer{200, "\"updated\""};
    if (target.rfind("/test/words.json?versionId=", 0) == 0) return test::HttpAnswer{200, kTestListV9};
    return test::HttpAnswer{404, "no"};
  }};
};

TEST_F(LocalizationManagerTest, FirstStartKeepsTheListAndItsVersion) {
  StartGame();
  // The connection check to /ok is recorded as well, so the last target is the one that shows the
  // list request.
  EXPECT_EQ(server_.Targets().back(), "/words.json?versionId=-1");
  EXPECT_EQ(ListText(), kListV3) << "the answer is kept as it came";
  EXPECT_EQ(StoredVersion(), 3);
  // The manager must have saved the version itself. A version held only in memory would be lost
  // with the process, and the next start would fetch the whole list again.
  EXPECT_FALSE(sw::KeyValueStore::Shared().HasUnsavedChanges());
  EXPECT_TRUE(sw::Log::HistoryContains("Localization file - current version is -1"));
  EXPECT_TRUE(sw::Log::HistoryContains("Localization file - new version is 3"));
}

TEST_F(LocalizationManagerTest, WordsFollowTheDeviceLanguageWhateverTheTables) {
  Keep(kListV3, 3);
  struct Case {
    const char* language;
    const char* key;
    const char* word;
  };
  // List v3 has no "fr" for kite and no "es" for sun; those rows show "kite" and "sun", which are
  // both the English word and the key. "boat" is in no entry, so its key comes back.
  for (const Case& c : {Case{"es", "kite", "cometa"}, Case{"en", "kite", "kite"}, Case{"fr", "kite", "kite"},
                        Case{"fr", "sun", "soleil"}, Case{"es", "sun", "sun"}, Case{"es", "boat", "boat"}}) {
    // Drops the words loaded for the previous row. The file and stored version written before the
    // loop survive the reset, so each row reads the same list afresh.
    sw::Engine::Reset();
    ASSERT_TRUE(AppServices::Device().SetLanguage(c.language).ok());
    EXPECT_EQ(Word(c.key), c.word) << c.language << " " << c.key;
  }
}

TEST_F(LocalizationManagerTest, TheUpdatedAnswerLeavesTheFileUntouched) {
  Keep(kListV3, 3);
  struct stat before {};
  ASSERT_EQ(::stat(listFile().c_str(), &before), 0);
  ASSERT_TRUE(sw::KeyValueStore::Shared().Save().ok());
  StartGame();
  EXPECT_EQ(server_.Targets().back(), "/words.json?versionId=3");
  struct stat after {};
  ASSERT_EQ(::stat(listFile().c_str(), &after), 0);
  // Equal text alone would not show that the file was left alone, since a rewrite could store the
  // same bytes. Replacing it with a new file would normally change the inode number.
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(ListText(), kListV3);
  EXPECT_EQ(StoredVersion(), 3);
  EXPECT_TRUE(sw::Log::HistoryContains("Localization file - the file is already up to date"));
}

TEST_F(LocalizationManagerTest, AFailedOrDamagedAnswerKeepsTheListThePlayerHas) {
  struct Case {
    const char* name;
    test::HttpAnswer answer;
  };
  // Two of the three answers come with status 200, so the status cannot decide; the body has to
  // parse. The cut-off text already shows version 4, yet the stored version must stay 3.
  for (const Case& c : {Case{"server error", {503, "busy"}}, Case{"error page", {200, "<html>oops</html>"}},
                        Case{"cut off", {200, R"({"version": 4, "words": {"ki)"}}}) {
    // Each case has its own server, and the handler may hold `c` by reference because the server
    // stops at the end of the same round.
    test::LoopbackHttpServer backend([&](const std::string& target) {
      return target == "/ok" ? test::HttpAnswer{200, "ok"} : c.answer;
    });
    ASSERT_TRUE(backend.Start());
    AppConfig config = AppConfig::Get();
    config.connectionCheckUrl = backend.Url("/ok");
    config.prodSwLocalizationJson = backend.Url("/words.json?versionId=");
    AppConfig::Set(config);
    // The reset comes before Keep and StartGame so that a manager or words from the previous round
    // do not serve this one.
    sw::Engine::Reset();
    Keep(kListV3, 3);
    StartGame();
    EXPECT_EQ(ListText(), kListV3) << c.name;
    EXPECT_EQ(StoredVersion(), 3) << c.name;
    ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
    EXPECT_EQ(Word("kite"), "cometa") << c.name << ": the kept list still serves";
  }
}

// A server that takes the connection and never answers: the download is given up
// after the start's time limit (frame time), the kept list still serves, and the
// next start asks again with the version the player has.
TEST_F(LocalizationManagerTest, AWordListServerThatNeverAnswersIsGivenUp) {
  // The third member makes the server hold the connection open without a reply. The connection
  // check is still answered, or the list would not be requested at all.
  test::LoopbackHttpServer silent([](const std::string& target) {
    return target == "/ok" ? test::HttpAnswer{200, "ok"} : test::HttpAnswer{200, "", true};
  });
  ASSERT_TRUE(silent.Start());
  AppConfig config = AppConfig::Get();
  config.connectionCheckUrl = silent.Url("/ok");
  config.prodSwLocalizationJson = silent.Url("/words.json?versionId=");
  AppConfig::Set(config);
  Keep(kListV3, 3);
  // Nothing arrives on the held connection, so this returns in time only if the manager itself
  // gives up.
  StartGame();
  EXPECT_TRUE(sw::Log::HistoryContains("Localization file - request failed: no answer within 4 s"));
  EXPECT_EQ(silent.Targets().back(), "/words.json?versionId=3");
  EXPECT_EQ(ListText(), kListV3);
  EXPECT_EQ(StoredVersion(), 3);
  ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
  EXPECT_EQ(Word("kite"), "cometa");
}

TEST_F(LocalizationManagerTest, AWordListAddressThatIsNotOnTheWebIsRefused) {
  const std::filesystem::path local = root() / "words.json";
  std::ofstream(local) << kListV3;  // what the request would store if it read local files
  AppConfig config = AppConfig::Get();
  // The connection check still points at the working server, so the list address is the one thing
  // that can stop this start.
  config.prodSwLocalizationJson = "file://" + local.string() + "?versionId=";
  AppConfig::Set(config);
  StartGame();
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: a request to an address that is not http or https"));
  EXPECT_FALSE(std::filesystem::exists(listFile())) << "nothing was kept as a download";
  // The list in the local file has version 3, so a -1 here shows that it was not read as an
  // answer.
  EXPECT_EQ(StoredVersion(), -1);
}

TEST_F(LocalizationManagerTest, TheTestContentSwitchAsksTheDevelopmentAddress) {
  // The switch is the text "true" in the store and is set before the start, when the manager picks
  // its address.
  sw::KeyValueStore::Shared().SetString("DEBUG_set_use_test_bundles", "true");
  StartGame();
  EXPECT_EQ(server_.Targets().back(), "/test/words.json?versionId=-1");
  EXPECT_EQ(StoredVersion(), 9);
}

TEST_F(LocalizationManagerTest, OfflineFirstStartShowsEveryKey) {
  AppConfig config = AppConfig::Get();
  // Only the connection check is made to fail. The list address still leads to server_, which
  // would record a request if one were made.
  config.connectionCheckUrl = test::LoopbackHttpServer::RefusingUrl("/");
  AppConfig::Set(config);
  std::ofstream(listFile()) << kListV3;  // a file without a stored version does not count
  sw::SceneManager::LoadSceneImmediate("Start");
  sw::Object::Find("Managers")->AddComponent<SprigwellsLocalizationManager>();
  // This start is expected to stop at the failed check, so the test waits for that line and not
  // for the ones StartGame looks for.
  ASSERT_TRUE(test::FramesUntil([] { return sw::Log::HistoryContains("Connection check failed"); }));
  // The condition never holds, so this simply runs ten more frames and gives a late request the
  // chance to show up.
  test::FramesUntil([] { return false; }, 10);
  EXPECT_TRUE(server_.Targets().empty());
  EXPECT_EQ(StoredVersion(), -1);
  ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
  EXPECT_EQ(Word("kite"), "kite");
}

TEST_F(LocalizationManagerTest, TheAutomatedTestSwitchSkipsTheDownload) {
  // The scoped switch lasts until the end of the test and covers all the frames below.
  CustomGlobals::ScopedBuildSwitch at(CustomGlobals::Configuration::AT_ENABLED, true);
  sw::SceneManager::LoadSceneImmediate("Start");
  sw::Object::Find("Managers")->AddComponent<SprigwellsLocalizationManager>();
  // A skipped download gives this test no log line to wait for, so it runs a fixed number of
  // frames instead.
  test::FramesUntil([] { return false; }, 20);
  // The list is empty, so not even the connection check was made.
  EXPECT_TRUE(server_.Targets().empty());
}

TEST_F(LocalizationManagerTest, ResettingTheVersionOrLosingTheFileShowsKeys) {
  Keep(kListV3, 3);
  ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
  EXPECT_EQ(Word("kite"), "cometa");
  // The loaded words go together with the version: the lookup below shows the key in the same run,
  // without an engine reset.
  SprigwellsLocalizationManager::ResetJsonVersion();
  EXPECT_EQ(StoredVersion(), -1);
  EXPECT_EQ(Word("kite"), "kite");

  sw::Engine::Reset();
  Keep(kListV3, 3);
  // The version is still stored while its file is gone. The word falls back to its key, and unlike
  // a first start this state is logged as an error.
  std::filesystem::remove(listFile());
  EXPECT_EQ(Word("kite"), "kite");
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: Localization file"));
}

TEST_F(LocalizationManagerTest, WithoutADownloadedListTheWordsComeFromThePackage) {
  ShipInPackage(kPackagedList);
  struct Case {
    const char* name;
    std::function<void()> setUp;
  };
  // Each case is a different way to be without a usable downloaded list, and all of them must give
  // the packaged words.
  const Case cases[] = {
      {"first start", [] {}},
      {"a file without a stored version", [this] { std::ofstream(listFile()) << kListV3; }},
      {"the downloaded file gone",
       [this] {
         Keep(kListV3, 3);
         std::filesystem::remove(listFile());
       }},
      {"the downloaded file damaged", [this] { Keep("{\"version\": 3, \"wor", 3); }},
      {"the downloaded file without words", [this] { Keep(R"({"version": 3})", 3); }},
      {"the version reset",
       [this] {
         Keep(kListV3, 3);
         SprigwellsLocalizationManager::ResetJsonVersion();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded words, file and store are all cleared before the case prepares its own state, since
    // the previous case may have left a file or a version behind.
    sw::Engine::Reset();
    std::filesystem::remove(listFile());
    sw::KeyValueStore::Shared().DeleteAll();
    c.setUp();
    for (const char* language : {"es", "en"}) {
      ASSERT_TRUE(AppServices::Device().SetLanguage(language).ok());
      // "sol" exists in the packaged list alone, as list v3 has no Spanish word for sun, so it
      // proves where the word came from. Comparing with a std::string compares the text and not
      // the pointers.
      EXPECT_EQ(Word("sun"), language == std::string("es") ? "sol" : "sun") << language;
      EXPECT_EQ(Word("boat"), "boat") << "a word neither list has shows its key";
    }
  }
  // Once a list is downloaded it wins, whole: its words, and its gaps show keys.
  sw::Engine::Reset();
  Keep(kListV3, 3);
  ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
  EXPECT_EQ(Word("kite"), "cometa");
  // The packaged list has "sol" for this word, but the downloaded one has no Spanish entry, so the
  // gap stays: the two lists are not merged.
  EXPECT_EQ(Word("sun"), "sun");
}

TEST_F(LocalizationManagerTest, ADownloadedListWithAChangedWordReplacesThePackagedOneAtTheNextStart) {
  ShipInPackage(kPackagedList);
  ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
  // First start: the tray asks before the download has ended.
  sw::SceneManager::LoadSceneImmediate("Start");
  // StartGame is not used here because it returns after the download has ended, and the lookup
  // below has to come before that.
  sw::Object::Find("Managers")->AddComponent<SprigwellsLocalizationManager>();
  test::FramesUntil([] { return false; }, 1);  // the manager starts and asks for a newer list
  EXPECT_EQ(Word("kite"), "papalote");
  ASSERT_TRUE(
      test::FramesUntil([] { return sw::Log::HistoryContains("Localization file - new version is 3"); }));
  EXPECT_EQ(Word("kite"), "papalote") << "this run keeps the words it started with";
  // The new version is saved before the store is restarted, so the next start can ask with 3 and
  // not with -1.
  ASSERT_TRUE(sw::KeyValueStore::Shared().Save().ok());

  sw::Engine::Reset();
  RestartStore();
  StartGame();  // the backend answers "updated" for version 3
  EXPECT_EQ(server_.Targets().back(), "/words.json?versionId=3");
  // The "updated" answer carries no words, so "cometa" comes from the file the first start kept.
  EXPECT_EQ(Word("kite"), "cometa");
}

TEST_F(LocalizationManagerTest, AnUnreadableListIsReadOnceAndLoggedOnce) {
  // The run without a packaged list goes first, because the package file stays in place once it
  // has been written.
  for (bool packaged : {false, true}) {
    SCOPED_TRACE(packaged ? "with a packaged list" : "without one");
    if (packaged) ShipInPackage(kPackagedList);
    sw::Engine::Reset();
    sw::Log::ClearHistory();
    // remove_all also takes away a folder, which is what this path is about to become.
    std::filesystem::remove_all(listFile());
    std::filesystem::create_directories(listFile());  // a folder where the file should be
    // The version is set directly because Keep would try to write a file where the folder stands.
    // With a version stored, the manager does try to read the list.
    sw::KeyValueStore::Shared().SetInt("LOCALIZATION_JSON_VERSION", 3);
    ASSERT_TRUE(AppServices::Device().SetLanguage("es").ok());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Word("sun"), packaged ? "sol" : "sun");  // a tray's worth
    EXPECT_EQ(LoggedLines("brask error: Localization file - the downloaded word list cannot be read"), 1u);
    // Without a package the second list fails too and is logged once. With one it loads, so no
    // line about it appears.
    EXPECT_EQ(LoggedLines("brask error: Localization file - the packaged word list"), packaged ? 0u : 1u);

    // A good list in its place is read at the next start, not at every lookup before it.
    std::filesystem::remove_all(listFile());
    Keep(kListV3, 3);
    // The good file is ignored for the rest of this run: the packaged word or the key is still
    // shown, and "cometa" appears only after the reset below.
    EXPECT_EQ(Word("kite"), packaged ? "papalote" : "kite");
    sw::Engine::Reset();
    EXPECT_EQ(Word("kite"), "cometa");
    std::filesystem::remove(listFile());
  }
}

}  // namespace
}  // namespace sprig
