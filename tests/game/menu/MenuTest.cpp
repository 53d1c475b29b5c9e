// The menu on the game's own package: which page opens, locked pages and the
// unlock animation, thumbnails' states, page contents and the bundles a page
// holds.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Bundle.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyframeAnimation.h"
#include "engine/ui/Text.h"
#include "game/api/LoginManager.h"
#include "game/content/AccountProgress.h"
#include "game/content/CacheUtils.h"
#include "game/content/CategoriesManager.h"
#include "game/content/DailyChallengesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/content/SeasonalContent.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/ParentGateManager.h"
#include "game/grownups/GrownupsScenes.h"
#include "game/loader/BundleLoader.h"
#include "game/loader/ContentScenes.h"
#include "game/localization/SprigwellsLocalizationManager.h"
#include "game/menu/MenuBanners.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuPage.h"
#include "game/menu/MenuScene.h"
#include "game/menu/NavigationBar.h"
#include "game/menu/Thumbnail.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "tests/game/content/ContentTestSupport.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using contenttest::TinyBundle;

class MenuTest : public testing::GameTest {
 protected:
  std::filesystem::path PackageFolder() const override {
    return std::filesystem::path(SW_BINARY_DIR) / "package";
  }
  void SetUp() override {
    GameTest::SetUp();
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterMenuFurnitureScenes();
    RegisterContentScenes();
    RegisterMenuScene();
    MenuCategoryPage::ShouldRandomizeFeaturePuzzles = true;
    MenuCategoryPage::ShouldOrderSeasonalPuzzles = true;
    // Seen already: the download explanation would cover the page.
    NavigationBarButton::SetDownloadExplainationPopupShown(true);
    AppConfig config = AppConfig::Defaults();
    config.connectionCheckUrl = test::LoopbackHttpServer::RefusingUrl("/content.json");
    AppConfig::Set(config);
  }
  void TearDown() override {
    sw::HttpClient::Shared().AbortAll();
    sw::Bundle::ReleaseAll(false);
    AppConfig::Reset();
    CatalogueView::source = nullptr;
    GameTest::TearDown();
  }
  // Opens the menu and runs until its page is shown and checked.
  MenuController& OpenMenu() {
    sw::SceneManager::LoadSceneImmediate(MenuController::SCENE_NAME);
    EXPECT_TRUE(test::FramesUntil([] { return Page() && Page()->isChecked(); }));
    return *Menu();
  }
  static MenuController* Menu() {
    sw::Object* o = sw::Object::Find("MenuController");
    return o ? o->GetComponent<MenuController>() : nullptr;
  }
  static MenuCategoryPage* Page() {
    MenuController* m = Menu();
    return m ? dynamic_cast<MenuCategoryPage*>(m->page.get()) : nullptr;
  }
  static void Show(int32_t index) {
    NavigationBarButton::onNavigationButtonClicked.Invoke(index);
    EXPECT_TRUE(
        test::FramesUntil([index] { return Page() && Page()->pageIndex == index && Page()->isChecked(); }));
  }
  static Thumbnail* ThumbnailOf(const std::string& id) {
    for (const auto& t : Page()->thumbnails)
      if (t && t->id.ToString() == id) return t.get();
    return nullptr;
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& t : Page()->thumbnails) out.push_back(t->id.ToString());
    return out;
  }
};

TEST_F(MenuTest, OpensOnTheStoredPageOrTheNewestUnlocked) {
  // A stored page beyond the unlocked ones opens the first.
  ProgressionUtils::SetUnlockedCategories(9);
  MenuController::SetCurrentPageIndex(12);
  OpenMenu();
  EXPECT_EQ(Page()->pageIndex, 0);
  EXPECT_EQ(MenuController::CurrentPageIndex(), 0);
  EXPECT_FALSE(Menu()->padlockDarkOverlay->activeSelf());
  auto padlockBody = [](MenuController& m) {
    return m.padlockAnimation->object()->FindChild("Body")->GetComponent<sw::Image>()->sprite();
  };
  EXPECT_EQ(padlockBody(*Menu()), nullptr) << "no unlock: the padlock is never painted";

  // Just unlocked: the newest category, the padlock drops in and opens; the veil goes with its end.
  ProgressionUtils::SetUnlockedCategories(8);
  ProgressionUtils::SetShouldUnlockCategory(true);
  MenuController& menu = OpenMenu();
  EXPECT_EQ(Page()->pageIndex, 7);
  EXPECT_FALSE(ProgressionUtils::ShouldUnlockCategory());
  EXPECT_TRUE(menu.padlockDarkOverlay->activeSelf());
  EXPECT_NE(padlockBody(menu), nullptr);
  EXPECT_TRUE(menu.isUnlocking());
  Frames(60 * 2 + 5);  // a second's wait, a second's drop
  EXPECT_TRUE(menu.padlockAnimation->IsPlaying(0));
  EXPECT_EQ(menu.padlockAnimation->CurrentAnimation(0), "animation");
  EXPECT_TRUE(menu.padlockDarkOverlay->activeSelf());
  Frames(60 * 2);
  EXPECT_FALSE(menu.padlockDarkOverlay->activeSelf());
  EXPECT_FALSE(menu.isUnlocking());
  // Once per unlock.
  OpenMenu();
  EXPECT_FALSE(Menu()->padlockDarkOverlay->activeSelf());
}

TEST_F(MenuTest, PlayersOfTheWorldCatalogueStartWithUpToFifteenCategories) {
  struct Case {
    int categories;
    int unlocked;
  };
  for (const Case c : {Case{20, 15}, Case{10, 10}}) {
    std::string text = R"({"categories": [)";
    for (int i = 0; i < c.categories; ++i)
      text += std::string(i ? "," : "") + R"({"name": "C", "type": "Normal", "uid": 2, "puzzles": []})";
    CategoriesManager& holder = CategoriesManager::GetOrCreate();
    ASSERT_TRUE(holder.LoadCatalogueText(text + "]}").ok());
    CustomPlayerPrefs::SetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, 3);
    sw::SceneManager::LoadSceneImmediate(MenuController::SCENE_NAME);
    EXPECT_EQ(ProgressionUtils::UnlockedCategories(), c.unlocked);
    EXPECT_EQ(CustomPlayerPrefs::GetInt(PrefKeys::LAST_WORLD_UNLOCKED_KEY, -1), 0);
    ProgressionUtils::SetUnlockedCategories(ProgressionUtils::STARTER_PACK);
  }
}

TEST_F(MenuTest, ColoursUpdateNoticeAndLockLabel) {
  EXPECT_EQ(MenuController::GetColor(7), sw::Color::Hex(0xF64BB0));
  EXPECT_EQ(MenuController::GetColor(5), sw::Color::Hex(0x00AEEF));
  // The first menu visit asks, once, even when start-up did not request it.
  EXPECT_FALSE(MenuController::ShouldPromptUpdatePopup());
  MenuController::SetShouldPromptUpdatePopup(true);
  EXPECT_FALSE(MenuController::ShouldPromptUpdatePopup());
  CategoryLock lock;
  lock.singularLocalizationKey = "categoryLockOne";
  lock.pluralLocalizationKey = "categoryLockMany";
  EXPECT_EQ(lock.KeyFor(0), "categoryLockOne");
  EXPECT_EQ(lock.KeyFor(1), "categoryLockOne");
  EXPECT_EQ(lock.KeyFor(2), "categoryLockMany");
}

TEST_F(MenuTest, ThumbnailsShowStarsDownloadsAndLocks) {
  StarSystemManager::SetScore("00002", 2);
  MenuController::SetCurrentPageIndex(1);
  OpenMenu();
  ASSERT_EQ(Page()->pageIndex, 1);
  Thumbnail* played = ThumbnailOf("00002");
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->StarsShown(), 2);
  EXPECT_TRUE(played->IsPlayed());
  auto* normal = dynamic_cast<NormalThumbnail*>(played);
  ASSERT_NE(normal, nullptr);
  ASSERT_EQ(normal->stars.size(), 3u);
  EXPECT_TRUE(normal->stars[0]->isOn);
  EXPECT_TRUE(normal->stars[1]->isOn);
  EXPECT_FALSE(normal->stars[2]->isOn);
  EXPECT_FALSE(ThumbnailOf("00001")->IsPlayed());
  EXPECT_FALSE(played->IsDownloadable());
  EXPECT_FALSE(Page()->lockSection->activeSelf());
  EXPECT_EQ(Menu()->titleBar->scoreTextPart1->text(), "1/6");
  EXPECT_FALSE(Menu()->progressivePlayBar->activeSelf());

  // Category 7 is on the server only and locked: badges instead of stars, the veil, the strip.
  Show(7);
  Thumbnail* server = ThumbnailOf("00034");
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->IsDownloadable());
  EXPECT_FALSE(server->scoreSection->activeSelf());
  EXPECT_TRUE(Page()->lockSection->activeSelf());
  EXPECT_TRUE(Menu()->progressivePlayBar->activeSelf());
  EXPECT_EQ(MenuController::CurrentPageIndex(), 7);

  // Offline, a tap on a badge shows the offline popup and opens nothing.
  server->OnClick();
  ASSERT_TRUE(
      test::FramesUntil([] { return sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME); }));
  EXPECT_EQ(GenericPopupController::titleLocalizationKey, "downloadOfflineTitle");
  EXPECT_FALSE(BundleLoader::instance);

  // A race gets a thumbnail of its own kind, one per row.
  Show(6);
  ASSERT_FALSE(Page()->thumbnails.empty());
  EXPECT_EQ(Page()->thumbnails[0]->type, PuzzleType::Racer);
  EXPECT_EQ(Page()->thumbnails[0]->object()->GetComponent<NormalThumbnail>()->stars.size(), 0u);
}

// On a network that hangs, the connection check takes its whole limit: the
// thumbnail shows at once that it heard the tap, asks once however often it is
// tapped, and ends with one "No connection" popup.
TEST_F(MenuTest, AThumbnailTappedAgainDuringItsCheckAsksOnceAndShowsOnePopup) {
  test::LoopbackHttpServer server([](const std::string&) { return test::HttpAnswer{.hang = true}; });
  ASSERT_TRUE(server.Start());
  AppConfig config = AppConfig::Defaults();
  config.connectionCheckUrl = server.Url("/content.json");
  AppConfig::Set(config);
  OpenMenu();
  Show(7);
  Thumbnail* server34 = ThumbnailOf("00034");
  ASSERT_NE(server34, nullptr);
  ASSERT_TRUE(server34->IsDownloadable());
  server34->OnClick();
  EXPECT_TRUE(server34->IsChecking());
  EXPECT_FLOAT_EQ(server34->transform().localScale().x, Thumbnail::CHECKING_SCALE);
  for (int i = 0; i < 3; ++i) {
    Frames(30);
    server34->OnClick();
  }
  ASSERT_TRUE(
      test::FramesUntil([] { return sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME); }, 600));
  Frames(30);
  EXPECT_EQ(GenericPopupController::OpenCount(), 1u);
  const std::vector<std::string> asked = server.Targets();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/content.json"), 1);
  EXPECT_FALSE(server34->IsChecking());
  EXPECT_FLOAT_EQ(server34->transform().localScale().x, 1.0f);
  server.Stop();
}

static NavigationBarController* Bar() {
  sw::Object* bar = sw::Object::Find("NavigationBar");
  return bar ? bar->GetComponent<NavigationBarController>() : nullptr;
}

// A damaged store's count of open categories is kept within bounds: the menu
// still has its buttons (the open ones and the next), never none.
TEST_F(MenuTest, ACorruptedCountOfOpenCategoriesStillGivesButtons) {
  OpenMenu();
  const int32_t categories = static_cast<int32_t>(CategoriesManager::Catalogue()->size());
  struct Case {
    int32_t stored;
    size_t buttons;
  } cases[] = {{2147483647, static_cast<size_t>(categories)}, {-3, 8}, {0, 8}, {-2147483647 - 1, 8}};
  for (const Case& c : cases) {
    CustomPlayerPrefs::SetInt(PrefKeys::UNLOCKED_CATEGORIES_TAG, c.stored);
    MenuController::SetCurrentPageIndex(0);
    OpenMenu();
    Frames(2);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->buttons.size(), c.buttons) << c.stored;
    EXPECT_EQ(Page()->pageIndex, 0) << c.stored;
    EXPECT_FALSE(Menu()->progressivePlayBar->activeSelf()) << c.stored;
  }
}

// The seasonal banner's category lies beyond the row of buttons: its page shows
// and no button is lit (the nearest one would name another category).
TEST_F(MenuTest, ACategoryBeyondTheButtonRowLightsNoButton) {
  OpenMenu();
  Frames(2);
  const int32_t beyond = static_cast<int32_t>(Bar()->buttons.size()) + 2;
  ASSERT_LT(beyond, static_cast<int32_t>(CategoriesManager::Catalogue()->size()));
  Show(beyond);
  for (const auto& b : Bar()->buttons) EXPECT_FALSE(b->isHighlighted) << b->categoryIndex;
  Show(1);
  EXPECT_TRUE(Bar()->ButtonFor(1)->isHighlighted);
}

// After an account change the menu behind the settings shows the new account's
// progress: no stars, no played count, the buttons of the starter categories.
TEST_F(MenuTest, AnAccountChangeRebuildsWhatShowsProgress) {
  ProgressionUtils::SetUnlockedCategories(9);
  for (const char* id : {"00001", "00002", "00003", "00004", "00005", "00006"})
    StarSystemManager::SetScore(id, 2);
  MenuController::SetCurrentPageIndex(1);
  OpenMenu();
  // The score keeper of the start-up objects, which a scene change leaves in place, over the catalogue.
  CategoriesManager::InstallCatalogueView();
  ASSERT_NE(sw::Object::Create("StarSystemManager")->AddComponent<StarSystemManager>(), nullptr);
  Frames(2);
  EXPECT_EQ(ThumbnailOf("00002")->StarsShown(), 2);
  EXPECT_EQ(Menu()->titleBar->scoreTextPart1->text(), "6/6");
  EXPECT_EQ(Bar()->buttons.size(), 10u);
  EXPECT_TRUE(Bar()->ButtonFor(1)->isCompleted);

  AccountProgress::Forget();
  Frames(2);
  ASSERT_TRUE(test::FramesUntil([] { return Page() && Page()->isChecked() && !Page()->thumbnails.empty(); }));
  Frames(2);
  EXPECT_EQ(Page()->pageIndex, 1);
  EXPECT_EQ(ThumbnailOf("00002")->StarsShown(), 0);
  EXPECT_FALSE(ThumbnailOf("00002")->IsPlayed());
  EXPECT_EQ(Menu()->titleBar->scoreTextPart1->text(), "0/6");
  EXPECT_EQ(Bar()->buttons.size(), 8u);
  EXPECT_FALSE(Bar()->ButtonFor(1)->isCompleted);
  EXPECT_TRUE(Bar()->ButtonFor(1)->isHighlighted);
  EXPECT_EQ(sw::Object::FindAll(MenuCategoryPage::TEMPLATE_NAME).size(), 1u) << "one page at a time";
}

// The menu's way to the parents' page: the gate first, asked by "main_menu"; a
// child's year opens nothing, a grown-up's opens the page.
TEST_F(MenuTest, TheParentsButtonAsksTheGateThenOpensTheParentsPage) {
  RegisterGrownupsScenes();
  ParentGateManager::currentYear = [] { return 2027; };
  OpenMenu();
  MenuController* menu = Menu();
  EXPECT_EQ(menu->GetReadableName(), "main_menu");
  const auto press = [] {
    sw::Object* button = sw::Object::Find("ParentsButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<sw::Button>()->Press();
    Frames(2);
  };
  const auto enter = [](const char* year) {
    for (const char* c = year; *c; ++c) ParentGateManager::sharedInstance()->SetNumber(*c - '0');
    Frames(2);
  };
  press();
  ASSERT_NE(ParentGateManager::sharedInstance(), nullptr);
  EXPECT_TRUE(ParentGateManager::sharedInstance()->isOpen);
  enter("2019");
  EXPECT_FALSE(ParentGateManager::sharedInstance()->isOpen);
  EXPECT_FALSE(sw::SceneManager::IsLoaded(MenuController::PARENT_PAGE_SCENE_NAME));
  press();
  enter("1984");
  EXPECT_TRUE(sw::SceneManager::IsLoaded(MenuController::PARENT_PAGE_SCENE_NAME));
  ParentGateManager::currentYear = nullptr;
}

// The page being left may still hold a starter puzzle's bundle open for its own
// check while the new page checks the same puzzle: it is on the device all the same.
TEST_F(MenuTest, APuzzleWhoseBundleAnotherCheckHoldsOpenShowsNoDownloadBadge) {
  MenuController::SetCurrentPageIndex(1);
  OpenMenu();
  Show(2);
  const std::string url = DownloadUtils::GetPuzzlePathInPackage(PuzzleType::Normal, PuzzleId("00001"));
  ASSERT_TRUE(url.starts_with("file://"));
  auto held = sw::Bundle::OpenFile(url.substr(7));
  ASSERT_TRUE(held.ok()) << held.error();
  Show(1);
  ASSERT_NE(ThumbnailOf("00001"), nullptr);
  EXPECT_FALSE(ThumbnailOf("00001")->IsDownloadable());
  held.value()->Release(false);
}

// The download check asks the starter pack's manifest which puzzles the pack
// holds and reads none of their bundles (in the browser each read of the pack
// is a download of the whole puzzle); without a manifest it reads the pack.
class MenuCheckTest : public MenuTest {
 protected:
  // The game's package with the manifest or the starter puzzles' bundles left out.
  MenuCheckTest(bool withManifest, bool withPuzzles) : package_(root() / "package-copy") {
    namespace fs = std::filesystem;
    const fs::path from = MenuTest::PackageFolder();
    fs::create_directories(package_ / "StarterPack" / "Puzzles");
    for (const char* item : {"data.json", "config.json", "Text", "UI", "Fonts"})
      fs::copy(from / item, package_ / item, fs::copy_options::recursive);
    if (withManifest) {
      for (const char* manifest : {"iOS", "Android"})
        fs::copy_file(from / "StarterPack" / manifest, package_ / "StarterPack" / manifest);
    }
    for (const auto& entry : fs::directory_iterator(from / "StarterPack" / "Puzzles")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("thumbnails") || withPuzzles)
        fs::copy_file(entry.path(), package_ / "StarterPack" / "Puzzles" / name);
    }
  }
  void SetUp() override {
    CacheUtils::manifest.reset();
    MenuTest::SetUp();
  }
  void TearDown() override {
    MenuTest::TearDown();
    CacheUtils::manifest.reset();
  }
  std::filesystem::path PackageFolder() const override { return package_; }

  std::filesystem::path package_;
};

class MenuCheckByManifestTest : public MenuCheckTest {
 protected:
  MenuCheckByManifestTest() : MenuCheckTest(true, false) {}
};

class MenuCheckWithoutManifestTest : public MenuCheckTest {
 protected:
  MenuCheckWithoutManifestTest() : MenuCheckTest(false, true) {}
};

TEST_F(MenuCheckByManifestTest, StarterPuzzlesNeedNoReadOfTheirBundles) {
  MenuController::SetCurrentPageIndex(1);
  OpenMenu();
  // The pack's puzzle bundles are not there to be read: only the manifest says they are.
  for (const char* id : {"00001", "00002"}) {
    ASSERT_NE(ThumbnailOf(id), nullptr) << id;
    EXPECT_FALSE(ThumbnailOf(id)->IsDownloadable()) << id;
  }
  Show(7);
  ASSERT_NE(ThumbnailOf("00034"), nullptr);
  EXPECT_TRUE(ThumbnailOf("00034")->IsDownloadable());
}

TEST_F(MenuCheckWithoutManifestTest, ThePackItselfIsReadWhenItHasNoManifest) {
  MenuController::SetCurrentPageIndex(1);
  OpenMenu();
  ASSERT_NE(ThumbnailOf("00001"), nullptr);
  EXPECT_FALSE(ThumbnailOf("00001")->IsDownloadable());
  Show(7);
  ASSERT_NE(ThumbnailOf("00034"), nullptr);
  EXPECT_TRUE(ThumbnailOf("00034")->IsDownloadable());
}

TEST_F(MenuTest, FeaturedAndSeasonalOrders) {
  OpenMenu();
  ASSERT_EQ(Page()->pageIndex, 0);  // featured: 14 entries, 10 shown, once shuffled per run
  const std::vector<std::string> first = Shown();
  EXPECT_EQ(first.size(), 10u);
  EXPECT_EQ(Menu()->titleBar->scoreTextPart1->text(), "0/10");
  Show(1);
  Show(0);
  EXPECT_EQ(Shown(), first);

  std::vector<PuzzleEntry> entries = {
      {"S", "u", "Fall"}, {"A", "u", "Winter"}, {"B", "u", "Fall"}, {"C", "u", "Spring"}};
  ASSERT_TRUE(MenuCategoryPage::ApplySeasonalOrder(entries, "Fall"));
  std::vector<std::string> ids;
  for (const auto& e : entries) ids.push_back(e.app_uid);
  EXPECT_EQ(ids, (std::vector<std::string>{"B", "S", "A", "C"}));
  std::vector<PuzzleEntry> misspelt = {{"S", "u", "Fall"}, {"A", "u", "Autumn"}};
  EXPECT_FALSE(MenuCategoryPage::ApplySeasonalOrder(misspelt, "Fall"));
  EXPECT_EQ(misspelt[0].app_uid, "S");
  EXPECT_EQ(misspelt[1].app_uid, "A");
}

TEST_F(MenuTest, FeaturedShuffleKeepsEveryEntryOnceAndSeasonsFollowTheStore) {
  std::vector<std::string> before;
  CategoriesManager::GetOrCreate();
  ASSERT_TRUE(CategoriesManager::Catalogue());
  for (const auto& e : (*CategoriesManager::Catalogue())[0].puzzles) before.push_back(e.app_uid);
  RegisterMenuBanners();
  SeasonalContentManager::CurrentSeason(SeasonalContentManager::Season::Winter);
  OpenMenu();
  // The shuffle is a permutation: every entry once, none lost or doubled; the page shows
  // ten different ones of them.
  std::vector<std::string> after;
  for (const auto& e : (*CategoriesManager::Catalogue())[0].puzzles) after.push_back(e.app_uid);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(after.size(), before.size());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_EQ(shown.size(), 10u);
  EXPECT_TRUE(std::includes(after.begin(), after.end(), shown.begin(), shown.end()));
  // The seasonal category puts the stored season's puzzles first.
  EXPECT_EQ(MenuCategoryPage::CurrentSeason(), "Winter");
  const auto& catalogue = *CategoriesManager::Catalogue();
  for (size_t i = 0; i < catalogue.size(); ++i) {
    if (catalogue[i].name != "Seasonal") continue;
    Show(static_cast<int32_t>(i));
    const auto& puzzles = (*CategoriesManager::Catalogue())[i].puzzles;
    ASSERT_FALSE(puzzles.empty());
    bool other = false;
    for (const auto& e : puzzles) {
      if (e.season != "Winter") other = true;
      EXPECT_FALSE(other && e.season == "Winter") << e.app_uid << " comes after another season";
    }
  }
  // The banner row is in the menu, above the category buttons. Offline (the connection check
  // is refused here) the daily banner says so and offers a retry; without a monthly id the
  // monthly banner hides.
  EXPECT_TRUE(sw::Object::Find("DailyChallengeBanner"));
  EXPECT_TRUE(sw::Object::Find("SeasonalCategoryBanner"));
  EXPECT_TRUE(test::FramesUntil([] { return sw::Object::Find("DailyNoInternetRetryButton") != nullptr; }));
  EXPECT_FALSE(sw::Object::Find("MonthlyPuzzleBanner"));
}

// A daily challenge whose bundle cannot be fetched when it is tapped: the child is back on
// the menu with the popup, and the banner's play button works again.
TEST_F(MenuTest, ADailyChallengeThatFailsToDownloadLeavesTheBannerUsable) {
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  int bundleRequests = 0;
  test::LoopbackHttpServer server([&](const std::string& target) {
    if (target == "/content.json") return test::HttpAnswer{200, "{}"};
    ++bundleRequests;
    return test::HttpAnswer{404, "missing"};
  });
  ASSERT_TRUE(server.Start());
  AppConfig config = AppConfig::Defaults();
  config.connectionCheckUrl = server.Url("/content.json");
  AppConfig::Set(config);
  RegisterMenuBanners();
  // The puzzle scene is never reached; the loader only asks that it exists.
  if (!sw::SceneManager::IsRegistered("_Scenes/Sprigwells"))
    sw::SceneManager::RegisterScene("_Scenes/Sprigwells", [](sw::Scene&) {});
  OpenMenu();
  auto* banner = sw::Object::Find("DailyChallengeBanner")->GetComponent<DailyChallengeBannerController>();
  ASSERT_TRUE(banner);
  DailyChallengesManager::CurrentChallenge =
      DailyChallengePuzzleDefinition(77, std::string("classic"), server.Url("/daily77"), 0,
                                     *PuzzleDefinitionFactory::ParseDateTime("2027-03-01"));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    banner->OpenPuzzle();
    ASSERT_TRUE(
        test::FramesUntil([] { return sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME); }, 3000,
                          std::chrono::seconds(20)))
        << "attempt " << attempt;
    EXPECT_FALSE(BundleLoader::instance);
    EXPECT_TRUE(sw::SceneManager::IsLoaded(MenuController::SCENE_NAME));
    EXPECT_EQ(bundleRequests, attempt);
    sw::SceneManager::UnloadSceneAsync(std::string(GenericPopupController::SCENE_NAME));
    ASSERT_TRUE(
        test::FramesUntil([] { return !sw::SceneManager::IsLoaded(GenericPopupController::SCENE_NAME); }));
  }
  EXPECT_FALSE(std::filesystem::exists(AppServices::Folders().documentsFolder() / "daily77"));
  DailyChallengesManager::ResetForTests();
}

TEST_F(MenuTest, APageReleasesOnlyItsOwnBundles) {
  OpenMenu();
  // Another screen's bundle (a banner's thumbnails) is open meanwhile.
  auto banner = sw::Bundle::OpenFromMemory(TinyBundle("banner_thumbnails"));
  ASSERT_TRUE(banner.ok());
  const std::string first = Page()->thumbnailBundle->name();
  Show(2);
  EXPECT_TRUE((*banner)->loaded());
  EXPECT_FALSE(sw::Bundle::FindOpen(first));
  // The download check let go of every puzzle bundle it opened.
  std::vector<std::string> open;
  for (const auto& b : sw::Bundle::OpenBundles()) open.push_back(b->name());
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open, (std::vector<std::string>{"banner_thumbnails", "thumbnails3"}));
}

TEST_F(MenuTest, APuzzleWithAnUnsafeServerPathIsShownUnavailable) {
  ASSERT_TRUE(
      CategoriesManager::GetOrCreate()
          .LoadCatalogueText(R"({"categories": [{"name": "Sky", "type": "Normal", "uid": 2, "puzzles": [
                      {"app_uid": "00001", "url": "../../prefs/store"}, {"app_uid": "00002", "url": "puzzles/puzzle00002"}]}]})")
          .ok());
  OpenMenu();
  Thumbnail* refused = ThumbnailOf("00001");
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->IsUnavailable());
  EXPECT_FALSE(ThumbnailOf("00002")->IsUnavailable());
  EXPECT_TRUE(
      sw::Log::HistoryContains("brask error: puzzle '00001' ('../../prefs/store') is not a plain name"));
  refused->OnClick();
  Frames(2);
  EXPECT_FALSE(BundleLoader::instance);
  EXPECT_FALSE(sw::SceneManager::IsLoaded("_Scenes/Sprigwells"));

  // A category whose thumbnails are named by a path reads nothing.
  ASSERT_TRUE(
      CategoriesManager::GetOrCreate()
          .LoadCatalogueText(
              R"({"categories": [{"name": "Sky", "type": "Normal", "uid": "../../Text/x", "puzzles": []}]})")
          .ok());
  sw::SceneManager::LoadSceneImmediate(MenuController::SCENE_NAME);
  ASSERT_TRUE(test::FramesUntil([] { return sw::Log::HistoryContains("which is not a plain name"); }));
  EXPECT_TRUE(Page()->thumbnails.empty());
}

TEST_F(MenuTest, AThumbnailBundleThatNeverOpensIsAskedForAFewTimesOnly) {
  OpenMenu();
  // Another screen holds a bundle of the page's thumbnail bundle's name: the bytes
  // arrive but never open. The page gives up after a few tries, and leaves it open.
  auto other = sw::Bundle::OpenFromMemory(TinyBundle("thumbnails3"));
  ASSERT_TRUE(other.ok());
  NavigationBarButton::onNavigationButtonClicked.Invoke(2);
  ASSERT_TRUE(
      test::FramesUntil([] { return sw::Log::HistoryContains("the thumbnails of category 2 do not open"); }));
  Frames(30);
  EXPECT_TRUE(Page()->thumbnails.empty());
  EXPECT_FALSE(Page()->isLoaded());
  EXPECT_TRUE((*other)->loaded());
  int givenUp = 0;
  for (const auto& line : sw::Log::History())
    givenUp += line.find("do not open") != std::string::npos ? 1 : 0;
  EXPECT_EQ(givenUp, 1);
}

TEST_F(MenuTest, CategoryButtonsCarryTheirThemesPicture) {
  OpenMenu();
  ASSERT_NE(CategoriesManager::Catalogue(), nullptr);
  const std::vector<CategoryInfo>& categories = *CategoriesManager::Catalogue();
  ASSERT_GE(categories.size(), 7u);
  int buttons = 0;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    sw::Object* o = sw::Object::Find("NavigationButton" + std::to_string(i));
    if (!o) continue;
    ++buttons;
    NavigationBarButton* button = o->GetComponent<NavigationBarButton>();
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->categoryName);
    sw::Image* icon = button->icon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->object()->activeSelf());
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite()->name(), CategoriesUtils::CategoryIconName(categories[i].name));
    // The word beside the picture, not under it.
    ASSERT_NE(button->label.get(), nullptr);
    const sw::Rect word = sw::RectUtility::ScreenBounds(button->label->transform());
    const sw::Rect picture = sw::RectUtility::ScreenBounds(icon->transform());
    EXPECT_GE(word.x, picture.x + picture.width - 1) << word.x << " " << picture.x << "+" << picture.width;
  }
  EXPECT_GE(buttons, 7);
  EXPECT_EQ(CategoriesUtils::CategoryIconName("Sea Animals"), "icon_seaanimals");

  // A category the package has no picture for shows its word across the whole button.
  sw::Object* o = sw::Object::Find("NavigationButton1");
  ASSERT_NE(o, nullptr);
  NavigationBarButton* button = o->GetComponent<NavigationBarButton>();
  ASSERT_TRUE(button && button->icon.get() && button->label.get());
  button->Init(sw::Color::White(), 1, "Dinosaurs");
  EXPECT_FALSE(button->icon->object()->activeSelf());
  EXPECT_EQ(button->label->transform().offsetMin().x, NavigationBarButton::WORD_LEFT);
  // And back to a known one: the word beside its picture again.
  button->Init(sw::Color::White(), 1, "Sky");
  EXPECT_TRUE(button->icon->object()->activeSelf());
  EXPECT_EQ(button->label->transform().offsetMin().x, NavigationBarButton::WORD_LEFT_BESIDE_PICTURE);
}

TEST_F(MenuTest, ATapOnALockedPageIsAnsweredAndTheMarksShowHowFarItIs) {
  // Two of the five puzzles that open the eighth category are played.
  ProgressionUtils::SetPuzzlesToUnlock(3);
  OpenMenu();
  Show(7);
  ASSERT_TRUE(Page()->lockSection->activeSelf());
  ASSERT_TRUE(Menu()->progressivePlayBar->activeSelf());
  Frames(2);
  sw::Object* marks = Menu()->progressivePlayBar->FindChild("PuzzleMarks");
  ASSERT_NE(marks, nullptr);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < marks->childCount(); ++i) names.push_back(marks->child(i)->name());
  EXPECT_EQ(names, (std::vector<std::string>{"PuzzleMarkOn", "PuzzleMarkOn", "PuzzleMarkOff", "PuzzleMarkOff",
                                             "PuzzleMarkOff"}));
  for (std::size_t i = 0; i < marks->childCount(); ++i) {
    const sw::Image* mark = marks->child(i)->GetComponent<sw::Image>();
    ASSERT_TRUE(mark && mark->sprite());
    EXPECT_EQ(mark->sprite()->name(), i < 2 ? CategoryLock::MARK_ON : CategoryLock::MARK_OFF);
  }
  // One more played: the marks follow.
  ProgressionUtils::SetPuzzlesToUnlock(2);
  CategoryLock* lock =
      Menu()->progressivePlayBar->FindChild("CategoryLockLabel")->GetComponent<CategoryLock>();
  ASSERT_NE(lock, nullptr);
  lock->Refresh();
  Frames(1);
  int on = 0;
  for (std::size_t i = 0; i < marks->childCount(); ++i) on += marks->child(i)->name() == "PuzzleMarkOn";
  EXPECT_EQ(marks->childCount(), 5u);
  EXPECT_EQ(on, 3);

  // A tap on the veil over the thumbnails: a soft sound, and the padlock shakes and comes to rest.
  sw::Object* padlock = Page()->lockPadlock.get();
  ASSERT_NE(padlock, nullptr);
  AppServices::Audio().ClearHistory();
  sw::Button* veil = Page()->lockSection->GetComponent<sw::Button>();
  ASSERT_NE(veil, nullptr);
  veil->onClick.Invoke();
  Frames(6);
  EXPECT_NE(padlock->transform().localRotation(), 0);
  const auto& history = AppServices::Audio().History();
  EXPECT_TRUE(
      std::any_of(history.begin(), history.end(), [](const auto& s) { return s.name == "Locked Page"; }));
  Frames(60);
  EXPECT_NEAR(padlock->transform().localRotation(), 0, 1e-3);
  EXPECT_TRUE(Page()->lockSection->activeSelf());
  EXPECT_EQ(Page()->pageIndex, 7);
}

TEST_F(MenuTest, ALockedPageFurtherOnTellsItsOwnCount) {
  // Two of the five that open the eighth category are played. The seasonal page (the
  // eleventh, where its banner leads) opens after 3 + 15 + 20 + 20 more, not after 3.
  ProgressionUtils::SetPuzzlesToUnlock(3);
  OpenMenu();
  CategoryLock* lock =
      Menu()->progressivePlayBar->FindChild("CategoryLockLabel")->GetComponent<CategoryLock>();
  ASSERT_NE(lock, nullptr);
  sw::Object* marks = Menu()->progressivePlayBar->FindChild("PuzzleMarks");
  ASSERT_NE(marks, nullptr);
  struct Case {
    int32_t page;
    const char* sentence;
    std::size_t marks;  // 0: too many to draw, the sentence alone
    std::size_t on;
  };
  // From one locked page straight to another, the strip stays and follows the page.
  for (const Case& c : {Case{7, "Play 3 more puzzles to open this page", 5, 2},
                        Case{10, "Play 58 more puzzles to open this page", 0, 0},
                        Case{8, "Play 18 more puzzles to open this page", 20, 2},
                        Case{7, "Play 3 more puzzles to open this page", 5, 2}}) {
    SCOPED_TRACE(c.page);
    Show(c.page);
    ASSERT_TRUE(Menu()->progressivePlayBar->activeSelf());
    Frames(2);
    EXPECT_EQ(lock->label->text(), c.sentence);
    EXPECT_EQ(marks->childCount(), c.marks);
    std::size_t on = 0;
    for (std::size_t i = 0; i < marks->childCount(); ++i) on += marks->child(i)->name() == "PuzzleMarkOn";
    EXPECT_EQ(on, c.on);
  }
}

TEST_F(MenuTest, PopupsThatNeedReadingCarryAPicture) {
  RegisterMenuBanners();
  OpenMenu();
  struct Case {
    const char* message;
    const char* picture;  // nullptr: none
  };
  for (const Case& c :
       {Case{"downloadOnlineMessage", "icon_download"}, Case{"downloadOfflineMessage", "icon_offline"},
        Case{"updatePopUpMessage", nullptr}}) {
    SCOPED_TRACE(c.message);
    GenericPopupController::Open("downloadOnlineTitle", c.message, "", 1000, 1000, Orientation::PORTRAIT);
    ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("GenericPopup") != nullptr; }));
    Frames(2);
    GenericPopupController* popup = sw::Object::Find("GenericPopup")->GetComponent<GenericPopupController>();
    ASSERT_TRUE(popup && popup->picture.get() && popup->message.get());
    sw::Image* picture = popup->picture.get();
    EXPECT_EQ(picture->object()->activeSelf(), c.picture != nullptr);
    if (c.picture) {
      ASSERT_NE(picture->sprite(), nullptr);
      EXPECT_EQ(picture->sprite()->name(), c.picture);
    }
    // The words move down below a picture.
    EXPECT_EQ(
        popup->message->transform().offsetMax().y,
        c.picture ? GenericPopupController::MESSAGE_TOP_UNDER_PICTURE : GenericPopupController::MESSAGE_TOP);
    popup->CloseButtonCallback();
    ASSERT_TRUE(test::FramesUntil([] { return sw::Object::Find("GenericPopup") == nullptr; }));
  }

  // The no-connection alert: a plug pulled out.
  AlertDialog::CreateLocalizedDialog("noInternet");
  sw::Object* alert = AlertDialog::instance();
  ASSERT_NE(alert, nullptr);
  const std::string picturePath = "Panel/" + std::string(AlertDialog::PICTURE_OBJECT);
  sw::Object* picture = alert->FindChild(picturePath);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->activeSelf());
  const sw::Image* image = picture->GetComponent<sw::Image>();
  ASSERT_TRUE(image && image->sprite());
  EXPECT_EQ(image->sprite()->name(), "icon_offline");
  alert->GetComponent<AlertDialog>()->CloseButtonCallback();
  Frames(1);
  AlertDialog::CreateLocalizedDialog("genericErrorBody");
  ASSERT_NE(AlertDialog::instance(), nullptr);
  ASSERT_NE(AlertDialog::instance()->FindChild(picturePath), nullptr);
  EXPECT_FALSE(AlertDialog::instance()->FindChild(picturePath)->activeSelf());
  AlertDialog::instance()->GetComponent<AlertDialog>()->CloseButtonCallback();

  // The daily card without a connection shows the plug above its words.
  sw::Object* daily = sw::Object::Find("DailyChallengeBanner");
  ASSERT_NE(daily, nullptr);
  sw::Object* offline = daily->FindChild("DailyNoInternetPanel/DailyNoInternetPanelPicture");
  ASSERT_NE(offline, nullptr);
  EXPECT_TRUE(offline->activeSelf());
  const sw::Image* plug = offline->GetComponent<sw::Image>();
  ASSERT_TRUE(plug && plug->sprite());
  EXPECT_EQ(plug->sprite()->name(), "icon_offline");
  EXPECT_FALSE(daily->FindChild("DailyErrorPanel/DailyErrorPanelPicture")->activeSelf());
}

TEST_F(MenuTest, TheChildsBannersComeBeforeTheGrownUps) {
  RegisterMenuBanners();
  OpenMenu();
  sw::Object* row = sw::Object::Find("BannerRowContent");
  ASSERT_NE(row, nullptr);
  std::vector<std::string> order;
  for (std::size_t i = 0; i < row->childCount(); ++i) order.push_back(row->child(i)->name());
  EXPECT_EQ(order,
            (std::vector<std::string>{"DailyChallengeBanner", "MonthlyPuzzleBanner", "SeasonalCategoryBanner",
                                      "EmailCaptureBanner", "CrossPromoBanner"}));
}

}  // namespace
}  // namespace sprig
