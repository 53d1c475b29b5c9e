/*
 * Checks the file helpers in sw::files against real folders on disk. Each test works in its own
 * TempFolder, which deletes itself at the end of the test, so no files pass from one test to the
 * next. WriteRaw, ReadRaw, EntriesIn and ModeOf prepare or inspect the disk without the helpers
 * under test, so a mistake shared by a writer and its reader would still show. Results are tested
 * with ok() before their value is read.
 */
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/storage/StorageTestSupport.h"

namespace sw {
namespace {

using sw::testing::EntriesIn;
using sw::testing::ModeOf;
using sw::testing::ReadRaw;
using sw::testing::TempFolder;
using sw::testing::WriteRaw;

TEST(StorageFiles, AtomicWriteReplacesContentAndLeavesOnlyTheTarget) {
  TempFolder folder;
  const auto path = folder / "bundle_7";
  // The zero byte in the middle and the 0xff catch a write or read that treats the content as text
  // and stops or converts there.
  const std::vector<std::uint8_t> first = {0x50, 0x4b, 0x00, 0x03, 0xff};
  ASSERT_TRUE(files::WriteFileAtomic(path, first).ok());
  auto read = files::ReadFile(path);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, first);

  // A longer file replaced by a shorter one must not keep the old tail.
  ASSERT_TRUE(files::WriteFileAtomic(path, std::string(5000, 'x')).ok());
  ASSERT_TRUE(files::WriteFileAtomic(path, std::string_view("short")).ok());
  EXPECT_EQ(ReadRaw(path), "short");
  // EntriesIn also returns hidden names, so a temporary left by any of the three writes would
  // appear here.
  EXPECT_EQ(EntriesIn(folder.path()), std::vector<std::string>{"bundle_7"});
}

TEST(StorageFiles, AtomicWriteOfNothingMakesAnEmptyFile) {
  TempFolder folder;
  // A default string_view has a null data pointer as well as size 0, so this covers both.
  ASSERT_TRUE(files::WriteFileAtomic(folder / "empty", std::string_view()).ok());
  auto read = files::ReadFile(folder / "empty");
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->empty());
}

TEST(StorageFiles, AtomicWriteModesFollowTheRequestedAccess) {
  TempFolder folder;
  ASSERT_TRUE(files::WriteFileAtomic(folder / "shared", std::string_view("a")).ok());
  ASSERT_TRUE(
      files::WriteFileAtomic(folder / "private", std::string_view("b"), files::FileAccess::OwnerOnly).ok());
  // ModeOf gives 0xffffffff when the file cannot be examined, so a missing file fails the
  // comparison too.
  EXPECT_EQ(ModeOf(folder / "shared"), 0644u);
  EXPECT_EQ(ModeOf(folder / "private"), 0600u);
}

TEST(StorageFiles, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
  TempFolder folder;
  // The target is a non-empty folder, so the final rename must fail.
  std::filesystem::create_directories(folder / "target" / "inside");
  Status s = files::WriteFileAtomic(folder / "target", std::string_view("new"));
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "target" / "inside"));
  // The folder's parent must hold nothing new: the temporary has to be removed after the rename
  // fails.
  EXPECT_EQ(EntriesIn(folder.path()), std::vector<std::string>{"target"});

  // A missing folder is an error, and nothing is created on the way.
  EXPECT_FALSE(files::WriteFileAtomic(folder / "missing" / "file", std::string_view("x")).ok());
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(StorageFiles, ReadingAMissingFileOrAFolderIsAnError) {
  TempFolder folder;
  auto missing = files::ReadFile(folder / "nothing");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("nothing"), std::string::npos);
  // On POSIX systems a folder can be opened for reading and fails only at the read itself, so both
  // steps need their errors checked.
  EXPECT_FALSE(files::ReadTextFile(folder.path()).ok());
}

TEST(StorageFiles, DeleteRemovesFilesOnlyAndAcceptsMissingOnes) {
  TempFolder folder;
  WriteRaw(folder / "word_list", "{}");
  std::filesystem::create_directory(folder / "prefs");
  EXPECT_TRUE(files::DeleteFile(folder / "word_list").ok());
  EXPECT_FALSE(files::FileExists(folder / "word_list"));
  // The second delete finds nothing and still succeeds, so callers need not test for the file
  // first.
  EXPECT_TRUE(files::DeleteFile(folder / "word_list").ok());
  EXPECT_FALSE(files::DeleteFile(folder / "prefs").ok());
  EXPECT_TRUE(std::filesystem::is_directory(folder / "prefs"));
}

TEST(StorageFiles, ExistsCountsOnlyPlainFiles) {
  TempFolder folder;
  WriteRaw(folder / "file", "x");
  std::filesystem::create_directory(folder / "dir");
  EXPECT_TRUE(files::FileExists(folder / "file"));
  EXPECT_FALSE(files::FileExists(folder / "dir"));
  EXPECT_FALSE(files::FileExists(folder / "none"));
}

TEST(StorageFiles, ListNamesPlainFilesDirectlyInsideSorted) {
  TempFolder folder;
  WriteRaw(folder / "puzzle_2", "b");
  WriteRaw(folder / "daily_9", "a");
  WriteRaw(folder / ".hidden", "c");
  std::filesystem::create_directories(folder / "prefs");
  WriteRaw(folder / "prefs" / "prefs.sqlite", "kept");
  // Neither link may be listed, although link_to_file leads to a plain file. Following links would
  // add both a wrong name and the same content twice.
  std::filesystem::create_directory_symlink(folder / "prefs", folder / "link_to_folder");
  std::filesystem::create_symlink(folder / "daily_9", folder / "link_to_file");

  auto names = files::ListFiles(folder.path());
  ASSERT_TRUE(names.ok()) << names.error();
  // The order is by byte value, which puts the dot of ".hidden" before the letters.
  EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "daily_9", "puzzle_2"}));
  EXPECT_FALSE(files::ListFiles(folder / "missing").ok());
}

// A write killed before its rename leaves ".NAME.tmp-XXXXXX" behind; the next
// start deletes the old ones and nothing else.
TEST(StorageFiles, LeftoverTemporariesOfUnfinishedWritesAreRemoved) {
  TempFolder folder;
  WriteRaw(folder / ".puzzle00034.tmp-a1B2c3", "half a bundle");
  WriteRaw(folder / ".statuslog.tmp-ZZZZZZ", "{");
  WriteRaw(folder / "puzzle00034", "kept");
  WriteRaw(folder / ".hidden", "kept");
  WriteRaw(folder / "x.tmp-abcdef", "kept: not hidden");
  WriteRaw(folder / ".x.tmp-abc", "kept: not six characters");
  // The name fits the pattern, since "folder" has six characters. Being a directory is what keeps
  // it.
  std::filesystem::create_directories(folder / ".in.tmp-folder");
  EXPECT_TRUE(files::IsAtomicWriteTemporary(".puzzle00034.tmp-a1B2c3"));
  // There is no NAME between the leading dot and ".tmp-", so this is not a leftover.
  EXPECT_FALSE(files::IsAtomicWriteTemporary(".tmp-abcdef"));

  // Younger than the age asked for: they may belong to a write still going on.
  auto kept = files::RemoveLeftoverTemporaries(folder.path(), std::chrono::hours(1));
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(*kept, 0);
  // Age zero makes the files written moments ago old enough. Of the names above only the
  // puzzle00034 and statuslog temporaries qualify, hence 2.
  auto removed = files::RemoveLeftoverTemporaries(folder.path(), std::chrono::seconds(0));
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(*removed, 2);
  EXPECT_EQ(EntriesIn(folder.path()), (std::vector<std::string>{".hidden", ".in.tmp-folder", ".x.tmp-abc",
                                                                "puzzle00034", "x.tmp-abcdef"}));
  // A missing folder has nothing to remove and counts as success, unlike in ListFiles.
  auto none = files::RemoveLeftoverTemporaries(folder / "missing", std::chrono::seconds(0));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, 0);
}

TEST(StorageFiles, SafeFileNameAcceptsPlainNamesOnly) {
  struct Case {
    // A std::string instead of a C string, so that the case with a zero byte keeps its full length
    // of 3.
    std::string name;
    bool safe;
  };
  // The limits come in pairs: 255 characters pass and 256 do not, ".hidden" passes while "." and
  // ".." do not. Two dots in a row are refused even inside a name, as in "a..b", and a backslash
  // is refused like a slash.
  const Case cases[] = {
      {"puzzle_12", true},
      {"sw_localizations.json", true},
      {"statuslog", true},
      {".hidden", true},
      {std::string(255, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"../prefs/prefs.sqlite", false},
      {"a..b", false},
      {"prefs/prefs.sqlite", false},
      {"/etc/passwd", false},
      {"dir\\file", false},
      {"..\\x", false},
      {std::string("a\0b", 3), false},
      {std::string(256, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::IsSafeFileName(c.name), c.safe) << '"' << files::PrintableName(c.name) << '"';
  }
}

}  // namespace
}  // namespace sw
