// The bundle loader: starter pack, then documents, then the content server;
// downloads that succeed, fail, stall or bring no bundle; refused names.

#include <gtest/gtest.h>

#include "engine/assets/TextAsset.h"
#include "engine/storage/Files.h"
#include "tests/game/content/ContentTestSupport.h"

namespace sprig::contenttest {
namespace {

// Opens puzzles through the loader and checks where the bundle came from, which scene followed and
// what stayed on disk. Tests plant small bundles whose sw.json holds a marker, so the text read
// back from the opened bundle tells its origin independently of lastSource. Load runs frames until
// the loader's instance and the loading screen are gone; tests that must act while the loader is
// at work call BundleLoader::Open themselves. Server answers go into served() before opening, and
// a download path not set there gets a 404.
class BundleLoaderTest : public ContentTest {
 protected:
  // The address leaves out the platform folder: id 00040 gives puzzles/puzzle00040, which is the
  // key to use in served(), while the server is asked for /ios/puzzles/puzzle00040.
  static OpenRequest Normal(const std::string& id) {
    return OpenRequest{PuzzleType::Normal, id, 3, "puzzles/puzzle" + id, Orientation::PORTRAIT};
  }
  // The marker of the bundle handed to the puzzle scene.
  static std::string OpenedMarker() {
    auto b = PuzzleManager::GetBundle();
    if (!b || !b->loaded()) return "(none)";
    auto text = b->LoadText("sw.json");
    return text.ok() ? *text : "(no sw.json)";
  }
  // Back on the menu, nothing half-written, the failure popup up.
  void ExpectBackOnMenuWith(const std::string& messageKey, const std::string& file) {
    EXPECT_FALSE(BundleLoader::instance);
    EXPECT_FALSE(LoadingScreen::isLoading);
    EXPECT_TRUE(sw::SceneManager::IsLoaded("_Scenes/Menu"));
    EXPECT_FALSE(sw::SceneManager::IsLoaded("_Scenes/Sprigwells"));
    EXPECT_FALSE(sw::SceneManager::IsLoaded(DownloadPopupController::SCENE_NAME));
    EXPECT_TRUE(PopupShows(messageKey)) << GenericPopupController::messageLocalizationKey;
    EXPECT_FALSE(sw::files::FileExists(Documents(file)));
    auto files = sw::files::ListFiles(AppServices::Folders().documentsFolder());
    ASSERT_TRUE(files.ok());
    for (const std::string& f : *files) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    // The event is static and outlives the popup scene, so a listener left over from a failed
    // download would still be attached during the next one.
    EXPECT_EQ(DownloadPopupController::onPuzzleDownloaded.listenerCount(), 0u);
  }
};

TEST_F(BundleLoaderTest, StarterPackFirstThenDocuments) {
  // Puzzle 00001 lies in both places under one name with different markers, which makes the order
  // of search visible; 00002 lies in the documents folder alone.
  WriteBytes(StarterPack("puzzle00001"), TinyBundle("puzzle00001", "pack"));
  WriteBytes(Documents("puzzle00001"), TinyBundle("puzzle00001", "documents"));
  WriteBytes(Documents("puzzle00002"), TinyBundle("puzzle00002", "documents"));
  ASSERT_TRUE(Load(Normal("00001")));
  EXPECT_EQ(BundleLoader::lastSource, BundleSource::StarterPack);
  EXPECT_EQ(OpenedMarker(), "pack");
  EXPECT_TRUE(sw::SceneManager::IsLoaded("_Scenes/Sprigwells"));
  EXPECT_EQ(PuzzleManager::puzzleId.ToString(), "00001");
  EXPECT_EQ(PuzzleManager::categoryIndex, 3);

  ASSERT_TRUE(Load(Normal("00002")));
  EXPECT_EQ(BundleLoader::lastSource, BundleSource::Documents);
  EXPECT_EQ(OpenedMarker(), "documents");
  EXPECT_TRUE(Downloads().empty());
  EXPECT_TRUE(sw::Log::HistoryContains("file://" + Documents("puzzle00002").string()));

  // Replaying the puzzle just played opens it again (its bundle name is free again).
  ASSERT_TRUE(Load(Normal("00002")));
  EXPECT_EQ(OpenedMarker(), "documents");
}

TEST_F(BundleLoaderTest, ServerOnlyPuzzleDownloadsOnceAndIsKept) {
  const auto bytes = TinyBundle("puzzle00040", "server");
  served()["puzzles/puzzle00040"] = {200, AsText(bytes)};
  ASSERT_TRUE(Load(Normal("00040")));
  EXPECT_EQ(BundleLoader::lastSource, BundleSource::Server);
  EXPECT_EQ(OpenedMarker(), "server");
  EXPECT_TRUE(sw::Log::HistoryContains("Downloading from " + server_.Url("/ios/puzzles/puzzle00040")));
  auto kept = sw::files::ReadFile(Documents("puzzle00040"));
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(*kept, bytes);

  // The second time it comes from the documents folder, even with the server gone.
  server_.Stop();
  ASSERT_TRUE(Load(Normal("00040")));
  EXPECT_EQ(BundleLoader::lastSource, BundleSource::Documents);
  EXPECT_EQ(Downloads(), std::vector<std::string>{"/ios/puzzles/puzzle00040"});
  // A race of the catalogue goes to the race scene.
  ASSERT_TRUE(Load(OpenRequest{PuzzleType::Racer, "00040", 6, "", Orientation::PORTRAIT}));
  EXPECT_TRUE(sw::SceneManager::IsLoaded("_Scenes/Racer"));
}

TEST_F(BundleLoaderTest, FailedDownloadsReturnToTheMenu) {
  // The popup names what happened: a server that answered with no bundle is no lost connection.
  struct Case {
    const char* name;
    test::HttpAnswer answer;
    // At 60 frames a second, 600 are 10 s, plenty for an answer that comes at once. The 20 s limit
    // takes 1200 frames to reach, so the stalled row gets 2000, about 33 s.
    int frames;
    const char* message;
  };
  const Case cases[] = {
      {"server error", {500, "boom"}, 600, "genericErrorBody"},
      {"not a bundle", {200, "<html>maintenance</html>"}, 600, "genericErrorBody"},
      {"stalled", {200, "", true}, 2000, "noInternet"},  // past the inactivity limit of 20 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sw::SceneManager::LoadSceneImmediate("_Scenes/Menu");
    served()["puzzles/puzzle00041"] = c.answer;
    ASSERT_TRUE(Load(Normal("00041"), c.frames));
    ExpectBackOnMenuWith(c.message, "puzzle00041");
  }
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: download failed: "));
  EXPECT_TRUE(sw::Log::HistoryContains("no data for 20 s"));
}

TEST_F(BundleLoaderTest, AnAbandonedDownloadReturnsToTheMenu) {
  served()["puzzles/puzzle00045"] = {200, "", true};
  // Load would run until the loader had finished, so the test opens the request itself to step in
  // while the hanging answer holds up the download.
  BundleLoader::Open(Normal("00045"));
  ASSERT_TRUE(
      test::FramesUntil([] { return sw::SceneManager::IsLoaded(DownloadPopupController::SCENE_NAME); }));
  Frames(3);
  // Something closes the popup before the bundle has arrived: the player left, and nothing claims
  // the connection was lost.
  sw::SceneManager::UnloadSceneAsync(std::string(DownloadPopupController::SCENE_NAME));
  // 120 frames are 2 s, far short of the 20 s inactivity limit, so a loader that ends in time did
  // so because the popup closed, not because the download stalled.
  ASSERT_TRUE(test::FramesUntil([] { return !BundleLoader::instance; }, 120));
  Frames(2);
  EXPECT_FALSE(LoadingScreen::isLoading);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("_Scenes/Menu"));
  EXPECT_FALSE(sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME));
  EXPECT_FALSE(sw::files::FileExists(Documents("puzzle00045")));
  EXPECT_TRUE(sw::Log::HistoryContains("abandoned"));
}

TEST_F(BundleLoaderTest, OfflineShowsTheNoConnectionPopup) {
  AppConfig config = AppConfig::Get();
  // The connection check alone is refused. The content server still runs, so the empty list of
  // downloads shows that the loader stopped before asking for the bundle.
  config.connectionCheckUrl = test::LoopbackHttpServer::RefusingUrl("/content.json");
  AppConfig::Set(config);
  ASSERT_TRUE(Load(Normal("00042")));
  ExpectBackOnMenuWith("noInternet", "puzzle00042");
  EXPECT_TRUE(Downloads().empty());
  // The menu stays usable: a puzzle on the device still opens.
  WriteBytes(StarterPack("puzzle00001"), TinyBundle("puzzle00001", "pack"));
  ASSERT_TRUE(Load(Normal("00001")));
  EXPECT_EQ(OpenedMarker(), "pack");
}

TEST_F(BundleLoaderTest, AKeptCopyThatNoLongerOpensIsReplaced) {
  WriteText(Documents("puzzle00043"), "truncated");
  served()["puzzles/puzzle00043"] = {200, AsText(TinyBundle("puzzle00043", "fresh"))};
  ASSERT_TRUE(Load(Normal("00043")));
  EXPECT_EQ(BundleLoader::lastSource, BundleSource::Server);
  EXPECT_EQ(OpenedMarker(), "fresh");
  EXPECT_TRUE(sw::Log::HistoryContains("does not open"));
  auto kept = sw::files::ReadFile(Documents("puzzle00043"));
  ASSERT_TRUE(kept.ok());
  // The expected bundle is built a second time here, so the comparison also relies on the bundle
  // writer giving identical bytes for identical input.
  EXPECT_EQ(*kept, TinyBundle("puzzle00043", "fresh"));
}

TEST_F(BundleLoaderTest, RefusedRequestsShowTheErrorPopupAtOnce) {
  // The first row has an id that climbs out of its folder, the next two an address that does so or
  // names a local file. The last two have an empty address and no copy on the device, which leaves
  // nowhere to load from.
  const OpenRequest cases[] = {
      {PuzzleType::Normal, "../../prefs/store", 1, "puzzles/x", Orientation::PORTRAIT},
      {PuzzleType::Normal, "00044", 1, "../../etc/passwd", Orientation::PORTRAIT},
      {PuzzleType::Normal, "00044", 1, "file:///etc/passwd", Orientation::PORTRAIT},
      {PuzzleType::Daily, 7, 0, "", Orientation::PORTRAIT},
      {PuzzleType::Monthly, "202501", 0, "", Orientation::PORTRAIT},
  };
  for (const OpenRequest& r : cases) {
    SCOPED_TRACE(r.id.ToString() + " " + r.url);
    sw::SceneManager::LoadSceneImmediate("_Scenes/Menu");
    ASSERT_TRUE(Load(r, 60));
    ExpectBackOnMenuWith("genericErrorBody", DownloadUtils::BundleFileName(r.type, r.id));
  }
  EXPECT_TRUE(Downloads().empty());
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: '../../prefs/store' is not a puzzle id"));
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: no address to download Daily puzzle 7"));
}

TEST_F(BundleLoaderTest, ADoubleTapLoadsOnce) {
  WriteBytes(StarterPack("puzzle00001"), TinyBundle("puzzle00001", "pack"));
  BundleLoader::Open(Normal("00001"));
  // Arrives before any frame has run, while the first loader is still at work, and must be
  // ignored: the puzzle id stays 00001 instead of turning into 00002.
  BundleLoader::Open(Normal("00002"));
  ASSERT_TRUE(test::FramesUntil([] { return !BundleLoader::instance; }));
  EXPECT_EQ(PuzzleManager::puzzleId.ToString(), "00001");
}

}  // namespace
}  // namespace sprig::contenttest
