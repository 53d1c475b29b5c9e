// Puzzle identities, file names and addresses per kind and platform; the
// backend's puzzle records; the catalogue reader.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/device/Device.h"
#include "game/content/CategoriesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/content/PuzzleDefinitions.h"
#include "game/foundation/CustomGlobals.h"
#include "game/menu/ProductionBundlesWarning.h"
#include "game/progression/CatalogueView.h"
#include "tests/game/content/ContentTestSupport.h"

namespace sprig::contenttest {
namespace {

using Json = nlohmann::json;

// Checks that puzzle kinds, ids and platforms turn into fixed file names and addresses, that
// backend records and the catalogue text parse strictly, and that a warning object follows a debug
// switch. Expected values are built from the installed folders and from the fixture's server_, so
// no machine path is written into the tests. UsePlatform swaps the installed services in the
// middle of a test, and whatever it installed last stays in force for the lines after it. Switches
// and sources set through statics also last beyond the line that sets them, so the order of steps
// inside a test matters.
class IdentitiesTest : public ContentTest {
 protected:
  // Reinstalls the services with a device of the given platform.
  void UsePlatform(sw::Platform platform) {
    // Both paths are copied out before Install replaces the AppFolders object they come from. The
    // new services get the same two directories, so only the platform differs and paths read
    // earlier in a test still hold.
    const auto package = AppServices::Folders().packageFolder();
    const auto data = AppServices::Folders().dataFolder();
    auto folders = sw::AppFolders::Create({package, data});
    // A failed ASSERT leaves this helper but not the calling test, which would go on with the
    // services it had before.
    ASSERT_TRUE(folders.ok());
    sw::DeviceOptions d;
    d.headless = true;
    d.platform = platform;
    AppServices::Install(std::make_unique<sw::AudioSystem>(sw::AudioOptions{package, sw::AudioOutput::Null}),
                         std::make_unique<sw::Device>(d),
                         std::make_unique<sw::AppFolders>(std::move(folders.value())));
  }
};

TEST_F(IdentitiesTest, FileNamesAndAddressesPerKindAndPlatform) {
  // These prefixes are read once, before the platform changes. The base ends in a slash and so do
  // the folder names, so the parts join without adding one: base + "ios/" + "puzzles/puzzle00042".
  const std::string package = AppServices::Folders().packageFolder().string();
  const std::string documents = AppServices::Folders().documentsFolder().string();
  const std::string base = server_.Url("/");
  struct Row {
    sw::Platform platform;
    std::string folder, attribute, manifest;
  };
  // A platform that is not Android takes the iOS names. Android is the last row, so its device is
  // still installed after the loop, and the test-base check at the end of this test expects
  // "android/p" for that reason.
  for (const Row& row :
       {Row{sw::Platform::Other, "ios/", "iosBundleUrl", "/StarterPack/iOS"},
        Row{sw::Platform::Android, "android/", "androidBundleUrl", "/StarterPack/Android"}}) {
    UsePlatform(row.platform);
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(DownloadUtils::GetPlatformPathOnAws(), row.folder);
    EXPECT_EQ(DownloadUtils::GetBundleUrlAttributeName(), row.attribute);
    EXPECT_EQ(DownloadUtils::GetManifestPath(), package + row.manifest);
    EXPECT_EQ(DownloadUtils::GetCompleteUrlForPuzzle("puzzles/puzzle00042"),
              base + row.folder + "puzzles/puzzle00042");
    EXPECT_EQ(DownloadUtils::GetUrlForMonthlyPuzzlePath("202501"),
              base + row.folder + "monthly_puzzles/monthly202501");
  }
  // Normal, featured and race puzzles share one namespace; daily and monthly have their own.
  struct Kind {
    PuzzleType type;
    PuzzleId id;
    std::string file;
  };
  // Ids are given both as text and as a number. Text keeps its leading zeros, so "00030" gives
  // puzzle00030, while the number 7 gives daily7.
  for (const Kind& k : {Kind{PuzzleType::Normal, "7", "puzzle7"}, Kind{PuzzleType::Featured, "7", "puzzle7"},
                        Kind{PuzzleType::Racer, "00030", "puzzle00030"}, Kind{PuzzleType::Daily, 7, "daily7"},
                        Kind{PuzzleType::Monthly, "202501", "monthly202501"}}) {
    EXPECT_EQ(DownloadUtils::GetPuzzleInDocuments(k.type, k.id), documents + "/" + k.file);
    EXPECT_EQ(DownloadUtils::GetPuzzlePathInPackage(k.type, k.id),
              "file://" + package + "/StarterPack/Puzzles/" + k.file);
  }
  EXPECT_EQ(DownloadUtils::GetDailyChallengePath(7),
            DownloadUtils::GetPuzzleInDocuments(PuzzleType::Daily, 7));
  EXPECT_EQ(DownloadUtils::GetMonthlyPuzzlePath("9"),
            DownloadUtils::GetPuzzleInDocuments(PuzzleType::Monthly, "9"));
  EXPECT_EQ(DownloadUtils::GetThumbnailsPathInPackage("3"),
            "file://" + package + "/StarterPack/Puzzles/thumbnails3");
  // A value outside the known kinds does not fail: it falls back to the "puzzle" prefix and leaves
  // a log line, which the next check looks for.
  EXPECT_STREQ(DownloadUtils::GetPuzzleTypeString(static_cast<PuzzleType>(9)), "puzzle");
  EXPECT_TRUE(sw::Log::HistoryContains("unsupported puzzle type"));
  EXPECT_STREQ(DownloadUtils::SceneFor(PuzzleType::Racer), "_Scenes/Racer");
  for (PuzzleType t : {PuzzleType::Normal, PuzzleType::Featured, PuzzleType::Daily, PuzzleType::Monthly})
    EXPECT_STREQ(DownloadUtils::SceneFor(t), "_Scenes/Sprigwells");

  // The test-bundles switch moves catalogue and monthly downloads to the test base.
  CustomGlobals::Configuration::DEBUG_SetUseTestBundles(true);
  // The path after the base is built as before, platform folder included; only the base changes.
  EXPECT_EQ(DownloadUtils::GetCompleteUrlForPuzzle("p"), server_.Url("/test-content/") + "android/p");
}

TEST_F(IdentitiesTest, OnlyPlainIdsAndPathsBecomeNamesOrAddresses) {
  for (const char* id : {"00042", "abc_D-9"}) EXPECT_TRUE(DownloadUtils::IsPlainId(id)) << id;
  // Ids are held to a narrower set than paths: a dot, slash, space or percent sign is enough for
  // refusal. "x\n" shows that the check covers the whole string, including a line break at its
  // end.
  for (const char* id : {"", "../x", "a/b", "a.b", "a b", "%2e%2e", "x\n"})
    EXPECT_FALSE(DownloadUtils::IsPlainId(id)) << id;
  // Paths may contain slashes and a dot inside a segment, as in "a/b.c/d-e_f", which would be
  // refused as an id.
  for (const char* url : {"puzzles/puzzle00042", "a/b.c/d-e_f", "p"})
    EXPECT_TRUE(DownloadUtils::IsPlainUrl(url)) << url;
  // Refused here are the empty path, a leading slash, empty, "." and ".." segments, a scheme, a
  // backslash and a query. A path is appended to a base address, so it has to stay a plain
  // relative one.
  for (const char* url :
       {"", "/etc/passwd", "../x", "a/../b", "a//b", "a/./b", "http://x/y", "file:///etc", "a\\b", "a?b"})
    EXPECT_FALSE(DownloadUtils::IsPlainUrl(url)) << url;
  // AddressFor reports a refusal by returning an empty string, and an accepted https address comes
  // back unchanged. The text left in `why` is not compared.
  std::string why;
  EXPECT_EQ(DownloadPopupController::AddressFor("https://cdn.example/d/daily7", &why),
            "https://cdn.example/d/daily7");
  EXPECT_EQ(DownloadPopupController::AddressFor("file:///etc/passwd", &why), "");
  EXPECT_EQ(DownloadPopupController::AddressFor("../secret", &why), "");
}

TEST_F(IdentitiesTest, DailyChallengeRecords) {
  // Wraps the attributes in the record's outer object. Each inner pair starts with a string, so
  // nlohmann::json builds an object here and not an array. The id is a Json value so that a test
  // can pass a number or text.
  auto make = [](Json attributes, Json id = 42) {
    return PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(
        Json{{"id", id}, {"attributes", attributes}});
  };
  Json base = {{"kind", "classic"}, {"iosBundleUrl", "https://cdn/d42"}, {"challengeDate", "2025-03-04"}};
  auto d = make(base);
  EXPECT_EQ(d.id, 42);
  EXPECT_EQ(d.type, DailyChallengePuzzleDefinition::PuzzleType::Classic);
  // The base record has no highScore, and a missing score counts as 0 and not as an error.
  EXPECT_EQ(d.score, 0);
  EXPECT_EQ(d.bundleUrl, "https://cdn/d42");
  EXPECT_EQ(make(base, "42").id, 42);
  // The kind must match exactly: a capital letter or a trailing space already makes it Unknown. An
  // unrecognised kind still builds a definition, unlike a missing one, which throws further down.
  for (const char* kind : {"Classic", "classic ", "race"}) {
    Json a = base;
    a["kind"] = kind;
    EXPECT_EQ(make(a).type, DailyChallengePuzzleDefinition::PuzzleType::Unknown) << kind;
  }
  for (Json score : {Json(3), Json("3")}) {
    Json a = base;
    a["highScore"] = score;
    EXPECT_EQ(make(a).score, 3);
  }
  // Same id and kind, other date and score: equal.
  Json other = base;
  // A full timestamp is accepted as well as the plain date used in the base record.
  other["challengeDate"] = "2025-03-05T10:00:00Z";
  other["highScore"] = 2;
  EXPECT_TRUE(d.Equals(make(other)));
  // Required members and parsable values, or an error and nothing built.
  for (const char* key : {"kind", "iosBundleUrl", "challengeDate"}) {
    Json a = base;
    a.erase(key);
    EXPECT_THROW(make(a), std::runtime_error) << key;
  }
  Json badDate = base;
  badDate["challengeDate"] = "yesterday";
  EXPECT_THROW(make(badDate), std::runtime_error);
  // The whole text must be a number. A parser that stops at the first bad character would read
  // "4x2" as 4 and accept the record.
  EXPECT_THROW(make(base, "4x2"), std::runtime_error);
  // A daily record without attributes throws, whereas the world pack reader answers the same gap
  // with an empty optional.
  EXPECT_THROW(PuzzleDefinitionFactory::CreateDailyChallengePuzzleDefinitionFromJson(Json{{"id", 1}}),
               std::runtime_error);

  Json withScore = base;
  withScore["highScore"] = 3;
  // The text is compared byte for byte, so member order counts: "id" comes before "attributes",
  // which a default nlohmann::json would not write because it sorts its keys. The plain date given
  // in the record comes back as midnight UTC.
  EXPECT_EQ(
      make(withScore).GetSaveableRecord().dump(),
      R"({"id":42,"attributes":{"iosBundleUrl":"https://cdn/d42","challengeDate":"2025-03-04T00:00:00Z",)"
      R"("highScore":3,"kind":"classic"}})");
}

TEST_F(IdentitiesTest, WorldPackPositions) {
  auto make = [](Json data) { return PuzzleDefinitionFactory::CreateNormalPuzzleDefinitionFromJson(data); };
  // The position is sent as text and the other two as numbers, and both forms are read. The
  // record's 2, 0 and 4 match a definition built from 5, 1 and 2, so the values are not all taken
  // over as they stand.
  auto n = make({{"attributes", {{"worldPosition", 2}, {"packPosition", 0}, {"position", "4"}}}});
  ASSERT_TRUE(n.has_value());
  EXPECT_TRUE(n->Equals(NormalPuzzleDefinition(5, 1, 2)));
  // A null position gives an empty optional and no exception, so a caller has to test the result
  // before using it.
  EXPECT_FALSE(make({{"attributes", {{"worldPosition", nullptr}, {"packPosition", 0}, {"position", 1}}}}));
  // A record without its attributes names no puzzle (and does not crash).
  EXPECT_FALSE(make({{"id", 3}}));
  EXPECT_FALSE(make({{"attributes", "none"}}));
  // This kind of definition has no saveable form, and asking for one is treated as a programming
  // error: logic_error, not the runtime_error used for bad data.
  EXPECT_THROW(n->GetSaveableRecord(), std::logic_error);
}

TEST_F(IdentitiesTest, CatalogueReader) {
  // Sky lists three puzzles, but one has no app_uid and one has a number there, so a single puzzle
  // remains. The category uid is more lenient: the number 2 becomes the text "2".
  auto parsed = CategoriesManager::ParseCatalogue(R"({"categories": [
      {"name": "Sky", "type": "Normal", "uid": 2, "puzzles": [{"app_uid": "00001", "url": "puzzles/puzzle00001"},
                                                            {"url": "no/id"}, {"app_uid": 5, "url": "x"}]},
      {"name": "Seasonal", "type": "Normal", "uid": "s1",
       "puzzles": [{"app_uid": "00002", "url": "p/2", "season": "Fall"}]},
      "not a category"]})");
  // The parse must have succeeded before the result is dereferenced below, so this check ends the
  // test on failure.
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  ASSERT_EQ(parsed->size(), 3u);  // every category keeps its place (its page)
  EXPECT_EQ((*parsed)[0].uid, "2");
  ASSERT_EQ((*parsed)[0].puzzles.size(), 1u);
  EXPECT_EQ((*parsed)[0].puzzles[0].url, "puzzles/puzzle00001");
  EXPECT_EQ((*parsed)[1].uid, "s1");
  EXPECT_EQ((*parsed)[1].puzzles[0].season, "Fall");
  EXPECT_TRUE((*parsed)[2].puzzles.empty());

  // The root must be an object whose "categories" member is an array. An object in its place, or a
  // missing member, fails the whole parse, while a bad entry inside the array is tolerated.
  for (const char* bad : {"", "{", "[]", R"({"categories": {}})", R"({"other": []})"})
    EXPECT_FALSE(CategoriesManager::ParseCatalogue(bad).ok()) << bad;

  // A catalogue that does not parse leaves the one in force (the starter pack's).
  WriteText(AppServices::Folders().packageFolder() / "data.json",
            R"({"categories": [{"name": "Sky", "type": "Normal", "uid": 2, "puzzles": []}]})");
  // The manager is created after data.json is written, because it already holds a catalogue right
  // after this call.
  CategoriesManager& manager = CategoriesManager::GetOrCreate();
  ASSERT_TRUE(manager.categoriesInfo.has_value());
  EXPECT_FALSE(manager.LoadCatalogueText("{\"categories\": [").ok());
  ASSERT_EQ(CategoriesManager::Catalogue()->size(), 1u);
  EXPECT_EQ((*CategoriesManager::Catalogue())[0].name, "Sky");
  CategoriesManager::InstallCatalogueView();
  EXPECT_EQ(CatalogueView::Categories().size(), 1u);
  // The source is static and would outlive this test, so it is cleared before another test can
  // read through it.
  CatalogueView::source = nullptr;

  // The key is the lower-cased name with its spaces removed: "Sea Animals" becomes
  // "category_seaanimals". A tab is not a space here and stays in the key.
  EXPECT_EQ(CategoriesUtils::CategoryNameKey("Sea Animals"), "category_seaanimals");
  EXPECT_EQ(CategoriesUtils::CategoryNameKey("sea animals"), "category_seaanimals");
  EXPECT_EQ(CategoriesUtils::CategoryNameKey("Sea\tAnimals"), "category_sea\tanimals");
  EXPECT_EQ(CategoriesUtils::GetLocalizedCategoryName("Sea Animals"),
            "category_seaanimals");  // no text: the key
  // Type names are case-sensitive: the catalogue text above writes "Normal", and the lower-case
  // form gives an empty optional.
  EXPECT_FALSE(ParsePuzzleType("normal").has_value());
}

TEST_F(IdentitiesTest, ProductionBundlesWarningFollowsTheTestBundlesSwitch) {
  sw::Object* o = sw::Object::CreateRect("Warning");
  o->AddComponent<ProductionBundlesWarning>();
  // The build switch is static, so its value is kept here and put back on the last line. The
  // checks in between are EXPECTs, which do not leave the test early.
  const bool before = CustomGlobals::Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED;
  CustomGlobals::Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED = true;
  // The scale is read after a frame has run, since the component acts during frames and not when
  // the switch is set.
  Frames(1);
  EXPECT_EQ(o->transform().localScale().x, 1);
  CustomGlobals::Configuration::DEBUG_SetUseTestBundles(true);
  Frames(1);
  EXPECT_EQ(o->transform().localScale().x, 0);
  // Without the build switch it keeps its scale.
  CustomGlobals::Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED = false;
  // Turning test bundles off would bring the scale back to 1 if the component still acted, so a
  // scale that stays 0 shows it is idle without the build switch.
  CustomGlobals::Configuration::DEBUG_SetUseTestBundles(false);
  Frames(1);
  EXPECT_EQ(o->transform().localScale().x, 0);
  CustomGlobals::Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED = before;
}

}  // namespace
}  // namespace sprig::contenttest
