/*
 * Checks how the game's folders are set up from two given paths or from the environment, and how
 * names are turned into paths inside them. The fixture makes a package folder under a temporary
 * root, Create adds the data folder with its subfolders, and the returned AppFolders answers the
 * path questions. Document names must be plain names, while package paths may be nested. The last
 * test runs the key-value and credential stores on these folders to show that both survive when
 * the documents folder is emptied.
 */
#include "engine/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace sw {
namespace {

using sw::testing::ModeOf;
using sw::testing::ScopedEnv;
using sw::testing::TempFolder;
using sw::testing::WriteRaw;

class AppFoldersTest : public ::testing::Test {
 protected:
  // Makes the package side alone, because Create refuses a package folder that does not exist. The
  // data folder stays missing so that Create has to make it.
  void SetUp() override { std::filesystem::create_directories(root_ / "package" / "starter"); }

  // Throws instead of using ASSERT_*, which needs a function returning void. GoogleTest reports
  // the exception as a failure of the calling test.
  AppFolders Make() {
    auto folders = AppFolders::Create({.packageFolder = root_ / "package", .dataFolder = root_ / "data"});
    if (!folders.ok()) throw std::runtime_error(folders.error());
    return *folders;
  }

  TempFolder root_;
};

TEST_F(AppFoldersTest, CreatesTheDataFolderAndItsSubfolders) {
  AppFolders folders = Make();
  EXPECT_EQ(folders.dataFolder(), root_ / "data");
  // Documents sit directly in the data folder, next to the subfolders checked below.
  EXPECT_EQ(folders.documentsFolder(), folders.dataFolder());
  EXPECT_EQ(folders.packageFolder(), root_ / "package");
  for (const auto& sub : {folders.prefsFolder(), folders.credentialsFolder(), folders.logsFolder()}) {
    EXPECT_TRUE(std::filesystem::is_directory(sub)) << sub;
    EXPECT_EQ(sub.parent_path(), folders.dataFolder()) << sub;
  }
  EXPECT_EQ(ModeOf(folders.credentialsFolder()), 0700u);
}

TEST_F(AppFoldersTest, MissingPackageFolderIsAClearError) {
  auto missing = AppFolders::Create({.packageFolder = root_ / "not-installed", .dataFolder = root_ / "data"});
  ASSERT_FALSE(missing.ok());
  // The message must say which folder is wrong and also show its path.
  EXPECT_NE(missing.error().find("package folder"), std::string::npos);
  EXPECT_NE(missing.error().find("not-installed"), std::string::npos);

  // Existing is not enough: a plain file in that place is refused too.
  WriteRaw(root_ / "package-file", "x");
  EXPECT_FALSE(
      AppFolders::Create({.packageFolder = root_ / "package-file", .dataFolder = root_ / "data"}).ok());
  // Unlike the data folder, a package folder left out has no default to fall back on.
  EXPECT_FALSE(AppFolders::Create({.dataFolder = root_ / "data"}).ok());
}

TEST_F(AppFoldersTest, DataFolderThatCannotBeCreatedIsAnError) {
  // No folder can be made beneath a plain file, whatever rights the tests run with, so this fails
  // for root as well.
  WriteRaw(root_ / "blocker", "a file where a folder should go");
  auto blocked =
      AppFolders::Create({.packageFolder = root_ / "package", .dataFolder = root_ / "blocker" / "data"});
  ASSERT_FALSE(blocked.ok());
  EXPECT_NE(blocked.error().find("blocker"), std::string::npos);
}

TEST_F(AppFoldersTest, RelativeDataFolderIsMadeAbsolute) {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root_.path());
  auto folders = AppFolders::Create({.packageFolder = "package", .dataFolder = "rel/data/"});
  // The working directory belongs to the whole process, so it is put back before the first ASSERT,
  // which would leave the test at once on failure.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(folders.ok()) << folders.error();
  // The trailing slash of "rel/data/" must be gone: a path that ends in a slash has an extra empty
  // last part and would not compare equal.
  EXPECT_EQ(folders->dataFolder(), root_ / "rel" / "data");
  EXPECT_EQ(folders->packageFolder(), root_ / "package");
}

TEST(AppFoldersDefault, FollowsXdgDataHomeThenHome) {
  struct Case {
    // nullopt stands for a variable that is not set, as opposed to one set to "".
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/sprigwells"},
      {std::nullopt, "/home/player/.local/share/sprigwells"},
      {"", "/home/player/.local/share/sprigwells"},
      {"relative/data", "/home/player/.local/share/sprigwells"},  // only absolute values count
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    auto folder = AppFolders::DefaultDataFolder();
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder->string(), c.expected) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
  }
}

TEST_F(AppFoldersTest, EmptyDataFolderUsesTheDefault) {
  // Points the default into the temporary root, so the test creates nothing in the real user's
  // data folder.
  ScopedEnv xdg("XDG_DATA_HOME", (root_ / "xdg").string());
  auto folders = AppFolders::Create({.packageFolder = root_ / "package"});
  ASSERT_TRUE(folders.ok()) << folders.error();
  EXPECT_EQ(folders->dataFolder(), root_ / "xdg" / "sprigwells");
  EXPECT_TRUE(std::filesystem::is_directory(folders->prefsFolder()));
}

TEST_F(AppFoldersTest, DocumentPathRefusesNamesThatLeaveTheFolder) {
  AppFolders folders = Make();
  auto good = folders.DocumentPath("puzzle_42");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, folders.dataFolder() / "puzzle_42");

  // "prefs/prefs.sqlite" would stay inside the data folder, yet it is refused because a document
  // name may not contain a separator. The explicit length 3 keeps the NUL; without it the string
  // would end at "x", an acceptable name.
  for (const std::string& bad : std::vector<std::string>{"../escape", "prefs/prefs.sqlite", "/etc/passwd",
                                                         "..", "", "a\\b", std::string("x\0y", 3)}) {
    auto refused = folders.DocumentPath(bad);
    ASSERT_FALSE(refused.ok()) << files::PrintableName(bad);
    EXPECT_NE(refused.error().find("unsafe"), std::string::npos);
  }
}

TEST_F(AppFoldersTest, PackagePathStaysInsideThePackage) {
  AppFolders folders = Make();
  // SetUp makes "starter" but no "puzzle_1", so a path is handed out without the file having to
  // exist.
  auto nested = folders.PackagePath("starter/puzzle_1");
  ASSERT_TRUE(nested.ok());
  EXPECT_EQ(*nested, folders.packageFolder() / "starter" / "puzzle_1");
  EXPECT_TRUE(folders.PackagePath("a..b/c").ok());  // ".." only matters as a whole part

  // From package/starter, "starter/../../x" would climb to x beside the package folder.
  // "starter/.." would come back to the package folder itself and is still refused.
  for (const std::string& bad : std::vector<std::string>{"", "/etc/passwd", "../data", "starter/../../x",
                                                         "starter/..", "a\\b", std::string("a\0b", 3)}) {
    EXPECT_FALSE(folders.PackagePath(bad).ok()) << files::PrintableName(bad);
  }
}

// The tester room deletes every plain file directly in the documents folder.
// Preferences and the session live in subfolders and must come through.
TEST_F(AppFoldersTest, ClearingTheDocumentsFolderKeepsPreferencesAndCredentials) {
  AppFolders folders = Make();
  {
    // Both stores are closed at the end of this block, so the later opens have to read back what
    // reached the disk.
    auto prefs = KeyValueStore::Open(folders.prefsFolder());
    ASSERT_TRUE(prefs.ok()) << prefs.error();
    (*prefs)->SetInt("UNLOCKED_CATEGORIES_TAG", 9);
    ASSERT_TRUE((*prefs)->Save().ok());
    auto creds = CredentialStore::Open(
        {.folder = folders.credentialsFolder(), .backend = CredentialStore::Backend::File});
    ASSERT_TRUE(creds.ok()) << creds.error();
    ASSERT_TRUE((*creds)->Set("AccessTokenTag", "token").ok());
  }
  ASSERT_TRUE(files::WriteFileAtomic(*folders.DocumentPath("puzzle_3"), std::string_view("bundle")).ok());
  ASSERT_TRUE(files::WriteFileAtomic(*folders.DocumentPath("statuslog"), std::string_view("{}")).ok());

  auto names = files::ListFiles(folders.documentsFolder());
  ASSERT_TRUE(names.ok());
  // The exact match also shows that the subfolders are not listed, which is what keeps the
  // deletion below away from them.
  EXPECT_EQ(*names, (std::vector<std::string>{"puzzle_3", "statuslog"}));
  for (const auto& name : *names) ASSERT_TRUE(files::DeleteFile(folders.documentsFolder() / name).ok());

  auto prefs = KeyValueStore::Open(folders.prefsFolder());
  ASSERT_TRUE(prefs.ok());
  // The fallback 7 differs from the stored 9, so a lost value cannot pass for a kept one.
  EXPECT_EQ((*prefs)->GetInt("UNLOCKED_CATEGORIES_TAG", 7), 9);
  auto creds = CredentialStore::Open(
      {.folder = folders.credentialsFolder(), .backend = CredentialStore::Backend::File});
  ASSERT_TRUE(creds.ok());
  auto token = (*creds)->Get("AccessTokenTag");
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token->value_or(""), "token");
}

}  // namespace
}  // namespace sw
