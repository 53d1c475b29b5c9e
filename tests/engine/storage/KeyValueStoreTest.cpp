/*
 * Checks the key-value store through its own calls and through the database file behind it. A
 * fixture gives each test a fresh temporary folder, so closing one store and opening another there
 * shows what really reached the file. Many tests write in an inner scope, let the store go at its
 * end, and read back through a second store. Others work from outside: a forked child that gets
 * killed, a second SQLite connection holding the write lock, files damaged by hand, and the log
 * history, which is cleared before the step whose message matters.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace sw {
namespace {

using sw::testing::EntriesIn;
using sw::testing::ReadRaw;
using sw::testing::TempFolder;
using sw::testing::WriteRaw;

// GoogleTest builds a new fixture object for each test, so no stored value leaks from one test to
// the next. Stores held as locals of a test body are destroyed before folder_ is, so they close
// while their folder still exists.
class KeyValueStoreTest : public ::testing::Test {
 protected:
  // A failed open is recorded as a test failure, but the caller still gets a usable in-memory
  // store. Callers can therefore dereference the result without a check of their own.
  std::unique_ptr<KeyValueStore> OpenStore() {
    auto store = KeyValueStore::Open(folder_.path());
    if (!store.ok()) {
      ADD_FAILURE() << store.error();
      return KeyValueStore::CreateInMemory();
    }
    // Moves the pointer out of the result, so the caller alone decides when the store closes.
    return std::move(*store);
  }

  // Runs `body` in a forked child that then dies by SIGKILL: no destructor,
  // no atexit handler, no chance to flush anything. Returns true when the
  // body succeeded and the child was killed as planned.
  static bool RunInChildThenKill(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // _exit skips destructors, so a child whose body failed neither deletes the folder it shares
      // with the parent nor runs on into the remaining tests. Code 3 means the body failed; code 4
      // means the signal did not end the process.
      if (!body()) ::_exit(3);
      ::raise(SIGKILL);
      ::_exit(4);
    }
    int status = 0;
    // The test for a failed fork must come first: waitpid with -1 would wait for any child instead
    // of reporting the failure.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    // A normal exit with 3 or 4 is not a death by signal, so it gives false here.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  TempFolder folder_;
};

TEST_F(KeyValueStoreTest, WritesAreVisibleAtOnceBeforeSave) {
  auto store = OpenStore();
  store->SetInt("CollectedKeysKey", 3);
  store->SetString("CurrentSeasonTag", "Winter");
  EXPECT_EQ(store->GetInt("CollectedKeysKey"), 3);
  EXPECT_EQ(store->GetString("CurrentSeasonTag", "Summer"), "Winter");
  EXPECT_TRUE(store->HasUnsavedChanges());
  store->SetInt("CollectedKeysKey", 4);
  EXPECT_EQ(store->GetInt("CollectedKeysKey"), 4);
  store->DeleteKey("CurrentSeasonTag");
  EXPECT_FALSE(store->HasKey("CurrentSeasonTag"));
  // The default differs from the deleted "Winter", so a stale value would show.
  EXPECT_EQ(store->GetString("CurrentSeasonTag", "Summer"), "Summer");
  ASSERT_TRUE(store->Save().ok());
  EXPECT_FALSE(store->HasUnsavedChanges());
}

// A write of the value a key already holds (same type, same value) is no change: a start that
// sets its usual values again has nothing to flush when it saves. Another type or value is.
TEST_F(KeyValueStoreTest, WritingTheStoredValueAgainIsNoChange) {
  // Each write runs on a reopened store that holds Page 3 and Season "Winter". The two After
  // fields are read later, through yet another store.
  struct Case {
    const char* name;
    std::function<void(KeyValueStore&)> write;
    bool changed;
    // A getter of the wrong type returns its default, so once Page becomes the float 3.0 the int
    // read gives 0.
    int32_t intAfter;
    float floatAfter;
  };
  const Case cases[] = {
      {"the same int", [](KeyValueStore& s) { s.SetInt("Page", 3); }, false, 3, 0.0f},
      {"the same text", [](KeyValueStore& s) { s.SetString("Season", "Winter"); }, false, 3, 0.0f},
      {"another int", [](KeyValueStore& s) { s.SetInt("Page", 4); }, true, 4, 0.0f},
      {"a float where an int was", [](KeyValueStore& s) { s.SetFloat("Page", 3.0f); }, true, 0, 3.0f},
      {"changed and changed back",
       [](KeyValueStore& s) {
         // The change flag is not a comparison with the file: 3 to 9 already marks a change, and
         // going back to 3 does not take the mark away.
         s.SetInt("Page", 9);
         s.SetInt("Page", 3);
       },
       true, 3, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto store = OpenStore();
      // The cases share one folder, so this clears what the previous case left, such as a Page
      // stored as a float.
      store->DeleteAll();
      store->SetInt("Page", 3);
      store->SetString("Season", "Winter");
      ASSERT_TRUE(store->Save().ok());
    }
    {
      // The values now come from the file, so this also shows that a loaded value counts as the
      // stored one when it is written again.
      auto store = OpenStore();
      c.write(*store);
      EXPECT_EQ(store->HasUnsavedChanges(), c.changed);
      ASSERT_TRUE(store->Save().ok());
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Page"), c.intAfter);
    EXPECT_EQ(store->GetFloat("Page"), c.floatAfter);
    EXPECT_EQ(store->GetString("Season"), "Winter");
  }
}

// Each stored type read through every getter: only the matching getter sees
// the value, the others return their default. Checked before and after the
// values went through the file.
TEST_F(KeyValueStoreTest, ValueOfAnotherTypeReadsAsDefault) {
  // The as... fields hold what each getter must return when asked with the defaults -1, -1.0f and
  // "default". The text case stores "12" and still expects -1 from GetInt, because text is not
  // parsed as a number.
  struct Case {
    const char* key;
    std::function<void(KeyValueStore&)> set;
    KeyValueStore::Type type;
    std::int32_t asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {
      {"int", [](KeyValueStore& s) { s.SetInt("int", 12); }, KeyValueStore::Type::Int, 12, -1.0f, "default"},
      {"float", [](KeyValueStore& s) { s.SetFloat("float", 2.5f); }, KeyValueStore::Type::Float, -1, 2.5f,
       "default"},
      {"text", [](KeyValueStore& s) { s.SetString("text", "12"); }, KeyValueStore::Type::String, -1, -1.0f,
       "12"},
      // A key written again with another type takes the new type only.
      {"retyped",
       [](KeyValueStore& s) {
         s.SetString("retyped", "x");
         s.SetInt("retyped", 5);
       },
       KeyValueStore::Type::Int, 5, -1.0f, "default"},
  };
  // Shared by both passes, so the file must give back exactly what memory gave. The trace names
  // the key and the pass in a failure.
  auto check = [&](const KeyValueStore& store, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + when);
      EXPECT_TRUE(store.HasKey(c.key));
      EXPECT_EQ(store.TypeOf(c.key), c.type);
      EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
      EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
      EXPECT_EQ(store.GetString(c.key, "default"), c.asString);
    }
  };
  {
    auto store = OpenStore();
    for (const Case& c : cases) c.set(*store);
    check(*store, "in memory");
    ASSERT_TRUE(store->Save().ok());
  }
  // The temporary store lives until the end of this full expression, so the reference passed to
  // check stays valid throughout the call.
  check(*OpenStore(), "after reopening");
}

TEST_F(KeyValueStoreTest, MissingKeysReadAsDefaults) {
  auto store = OpenStore();
  EXPECT_FALSE(store->HasKey("UNLOCKED_CATEGORIES_TAG"));
  // TypeOf tells a missing key from one that holds a value equal to the default, which the getters
  // cannot do.
  EXPECT_EQ(store->TypeOf("UNLOCKED_CATEGORIES_TAG"), std::nullopt);
  EXPECT_EQ(store->GetInt("UNLOCKED_CATEGORIES_TAG"), 0);
  EXPECT_EQ(store->GetInt("UNLOCKED_CATEGORIES_TAG", 7), 7);
  EXPECT_EQ(store->GetFloat("missing"), 0.0f);
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_EQ(store->GetString("missing", "Summer"), "Summer");
}

TEST_F(KeyValueStoreTest, EdgeValuesSurviveTheFileUnchanged) {
  // The explicit length keeps the bytes after the first NUL. The visible text is 19 bytes, so 20
  // takes in the literal's terminator too and the value also ends in a NUL. The byte \xff is never
  // valid in UTF-8, so the value must travel as plain bytes.
  const std::string binaryText("nul\0inside\nand \xc3\xa9 \xff", 20);
  // Longer than the largest SQLite page, 65536 bytes, so the value cannot fit in a single page.
  const std::string longText(200000, 'z');
  {
    auto store = OpenStore();
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetInt("max", std::numeric_limits<std::int32_t>::max());
    // SQLite turns a NaN bound as a floating-point value into NULL, so NaN needs care on its way
    // to the file.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("negative zero", -0.0f);
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("third", 1.0f / 3.0f);
    store->SetString("binary", binaryText);
    store->SetString("long", longText);
    store->SetString("empty", "");
    store->SetInt("", 1);  // the empty key is a key like any other
    store->SetInt("Case", 1);
    store->SetInt("case", 2);
    // The length 7 keeps the part after the NUL; without it the key would simply be "nul".
    store->SetInt(std::string("nul\0key", 7), 1);  // refused: SQLite text cannot hold it reliably
    EXPECT_FALSE(store->HasKey(std::string("nul\0key", 7)));
    ASSERT_TRUE(store->Save().ok());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
  // NaN compares unequal even to itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
  // -0.0f equals 0.0f, so only the sign bit shows that it survived. The default 1.0f has no sign
  // bit, so a lost key fails as well.
  EXPECT_TRUE(std::signbit(store->GetFloat("negative zero", 1.0f)));
  EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(store->GetString("binary"), binaryText);
  EXPECT_EQ(store->GetString("long"), longText);
  EXPECT_TRUE(store->HasKey("empty"));
  // With a default that is not empty, a stored empty string can be told from a missing key.
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetInt("", 0), 1);
  EXPECT_EQ(store->GetInt("Case"), 1);
  EXPECT_EQ(store->GetInt("case"), 2);
  // Looking by prefix also catches a refused key that was stored cut off at its NUL.
  EXPECT_EQ(store->Keys("nul").size(), 0u);
}

// Nothing is saved here, so the listing has to include pending writes. The order differs from the
// order of insertion.
TEST_F(KeyValueStoreTest, KeysListsByPrefixInOrder) {
  auto store = OpenStore();
  store->SetString("DEBUG_user_name", "tess");
  store->SetString("DEBUG_force_cohort", "UNSET");
  store->SetInt("DEBUG", 1);
  store->SetInt("COHORT_KEY", 2);
  store->SetInt("DEBUH", 3);  // sorts right after every "DEBUG_" key
  // "DEBUG" lacks the underscore and "DEBUH" differs in its fifth letter, so neither matches the
  // prefix.
  EXPECT_EQ(store->Keys("DEBUG_"), (std::vector<std::string>{"DEBUG_force_cohort", "DEBUG_user_name"}));
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"COHORT_KEY", "DEBUG", "DEBUG_force_cohort",
                                                     "DEBUG_user_name", "DEBUH"}));
  EXPECT_TRUE(store->Keys("ZZZ").empty());
}

TEST_F(KeyValueStoreTest, DeletesReachTheFile) {
  {
    auto store = OpenStore();
    store->SetInt("gone", 1);
    store->SetInt("kept", 2);
    store->SetInt("readded", 3);
    ASSERT_TRUE(store->Save().ok());
    // The three keys are already in the file, so the next save has to remove a stored row and not
    // just forget a pending write.
    store->DeleteKey("gone");
    store->DeleteKey("readded");
    store->SetInt("readded", 4);  // a delete followed by a write keeps the write
    // Deleting a key that was never there must not make the save fail.
    store->DeleteKey("never-stored");
    ASSERT_TRUE(store->Save().ok());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"kept", "readded"}));
  EXPECT_EQ(store->GetInt("readded"), 4);
}

TEST_F(KeyValueStoreTest, DeleteAllClearsTheFileButKeepsLaterWrites) {
  {
    auto store = OpenStore();
    for (int i = 0; i < 20; ++i) store->SetInt("PUZZLE_SCORE_TAG_" + std::to_string(i), i);
    ASSERT_TRUE(store->Save().ok());
    // The tester room's reset: remember the tester's name, clear, write it back.
    store->SetString("DEBUG_user_name", "tess");
    // The name is copied out before DeleteAll, so it outlives the clearing.
    const std::string name = store->GetString("DEBUG_user_name");
    // Clears both the twenty saved scores and the name that is still pending. What is set after
    // this call must survive the save.
    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(store->GetInt("PUZZLE_SCORE_TAG_3", -1), -1);
    store->SetString("DEBUG_user_name", name);
    ASSERT_TRUE(store->Save().ok());
  }
  auto store = OpenStore();
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"DEBUG_user_name"});
  EXPECT_EQ(store->GetString("DEBUG_user_name"), "tess");
}

// Save is never called: the end of the scope destroys the store, and that must write the changes.
// They have to take effect in call order, so the first write is dropped by DeleteAll and the last
// one stays.
TEST_F(KeyValueStoreTest, ClosingSavesPendingChanges) {
  {
    auto store = OpenStore();
    store->SetInt("rate_us_event_count", 2);
    store->DeleteAll();
    store->SetInt("LOCALIZATION_JSON_VERSION", 5);
  }
  auto store = OpenStore();
  EXPECT_EQ(store->Keys(), std::vector<std::string>{"LOCALIZATION_JSON_VERSION"});
  EXPECT_EQ(store->GetInt("LOCALIZATION_JSON_VERSION", -1), 5);
}

// Another process writes, saves and is killed without closing anything; what
// it saved must be there, what it had not saved must not.
TEST_F(KeyValueStoreTest, SavedValuesSurviveAKilledProcess) {
  const std::filesystem::path folder = folder_.path();
  // The child opens its own store, and the parent opens one only after the child is dead. An
  // SQLite connection must not be carried across a fork.
  ASSERT_TRUE(RunInChildThenKill([folder] {
    auto opened = KeyValueStore::Open(folder);
    if (!opened.ok()) return false;
    KeyValueStore& store = **opened;
    // Scores run 1, 2, 3 and repeat: index 0 gives 1, and index 199 gives 199 % 3 + 1 = 2.
    for (int i = 0; i < 200; ++i) store.SetInt("PUZZLE_SCORE_TAG_" + std::to_string(i), i % 3 + 1);
    store.SetString("COMPLETED_CHALLENGES_ID_TAG", "11,12");
    if (!store.Save().ok()) return false;
    store.SetInt("unsaved", 1);
    store.DeleteKey("PUZZLE_SCORE_TAG_0");
    // Without the release, returning would destroy the store, and closing it would save the two
    // pending changes that must be lost.
    opened->release();  // never closed: the kill comes first
    return true;
  }));

  auto store = OpenStore();
  // The count is still 200 because the delete of index 0 was never saved.
  EXPECT_EQ(store->Keys("PUZZLE_SCORE_TAG_").size(), 200u);
  EXPECT_EQ(store->GetInt("PUZZLE_SCORE_TAG_0"), 1);
  EXPECT_EQ(store->GetInt("PUZZLE_SCORE_TAG_199"), 199 % 3 + 1);
  EXPECT_EQ(store->GetString("COMPLETED_CHALLENGES_ID_TAG"), "11,12");
  EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(KeyValueStoreTest, FailedSaveKeepsChangesForTheNextSave) {
  auto store = OpenStore();
  store->SetInt("is_music_on_count", 1);
  // With no wait, Save gives up at once. Waiting would be useless here, since the lock is released
  // further down on this same thread.
  store->SetLockWait(std::chrono::milliseconds(0));

  // Another writer (a second copy of the game) holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store->filePath().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away; a plain BEGIN would take none until the first
  // statement that needs it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Status blocked = store->Save();
  EXPECT_FALSE(blocked.ok());
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("is_music_on_count"), 1);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  ASSERT_TRUE(store->Save().ok());
  // Closes the store first, so the value below is read from the file by a new one.
  store.reset();
  EXPECT_EQ(OpenStore()->GetInt("is_music_on_count"), 1);
}

// Damaged or foreign files are set aside so that the game still starts.
TEST_F(KeyValueStoreTest, DamagedFileIsSetAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const Case cases[] = {
      {"not a database", [](const auto& path) { WriteRaw(path, std::string(3000, 'G')); }},
      {"cut in half",
       [](const auto& path) {
         {
           // The inner scope closes this store, which saves its keys, before the file is measured
           // and cut.
           auto opened = KeyValueStore::Open(path.parent_path());
           ASSERT_TRUE(opened.ok());
           for (int i = 0; i < 2000; ++i)
             (*opened)->SetString("key" + std::to_string(i), std::string(100, 'v'));
         }
         const auto size = std::filesystem::file_size(path);
         // The start of the file, with the SQLite header, stays intact. The file still looks like
         // a database, but half of its pages are gone.
         std::filesystem::resize_file(path, size / 2);
       }},
      {"someone else's table",
       [](const auto& path) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         // A sound database, but with a table of another shape under the file name the store uses.
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, score REAL)", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       }},
      {"a newer store version",
       [](const auto& path) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         // SQLite keeps user_version in the file header for the application's own use, so the file
         // is valid and only this number sets it apart.
         ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the count of files set aside below starts from zero.
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    c.damage(path);
    // Taken before the open, to prove later that the file was moved aside byte for byte.
    const std::string damaged = ReadRaw(path);
    Log::ClearHistory();

    auto opened = KeyValueStore::Open(folder.path());
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE((*opened)->Keys().empty());
    EXPECT_TRUE(Log::HistoryContains("was damaged"));

    std::vector<std::string> aside;
    for (const auto& name : EntriesIn(folder.path())) {
      // A write-ahead log moved along with the database ends in "-wal" and is not counted as a
      // second copy.
      if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal")) aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadRaw(folder / aside[0]) == damaged) << "the damaged file was changed";

    // The fresh store works and is not set aside again.
    (*opened)->SetInt("UNLOCKED_CATEGORIES_TAG", 8);
    ASSERT_TRUE((*opened)->Save().ok());
    // Closes the store before the folder is opened again, so the second open reads a finished
    // file.
    opened->reset();
    Log::ClearHistory();
    auto reopened = KeyValueStore::Open(folder.path());
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ((*reopened)->GetInt("UNLOCKED_CATEGORIES_TAG"), 8);
    EXPECT_FALSE(Log::HistoryContains("was damaged"));
  }
}

TEST_F(KeyValueStoreTest, EmptyFileIsAnEmptyStoreNotDamage) {
  // SQLite treats a file of zero bytes as a new, empty database.
  WriteRaw(folder_ / "prefs.sqlite", "");
  Log::ClearHistory();
  auto store = OpenStore();
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_FALSE(Log::HistoryContains("was damaged"));
  // Names are sorted, so "prefs.sqlite" comes before longer names that begin with it, such as a
  // write-ahead log.
  EXPECT_EQ(EntriesIn(folder_.path()).front(), "prefs.sqlite");
}

TEST_F(KeyValueStoreTest, UnusableLocationIsAnErrorAndTouchesNothing) {
  WriteRaw(folder_ / "blocker", "a file where the folder should be");
  // The parent of the requested folder is a regular file, so the folder cannot be created. The
  // error has to name the path.
  auto underFile = KeyValueStore::Open(folder_ / "blocker" / "prefs");
  ASSERT_FALSE(underFile.ok());
  EXPECT_NE(underFile.error().find("blocker"), std::string::npos);

  // A folder where the database should be is not "damage": nothing is moved.
  std::filesystem::create_directories(folder_ / "prefs" / "prefs.sqlite");
  auto blocked = KeyValueStore::Open(folder_ / "prefs");
  ASSERT_FALSE(blocked.ok());
  // The exact list also rules out a "corrupt-" copy beside the folder.
  EXPECT_EQ(EntriesIn(folder_ / "prefs"), std::vector<std::string>{"prefs.sqlite"});
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "prefs" / "prefs.sqlite"));
}

TEST_F(KeyValueStoreTest, SharedStoreCanBeReopenedElsewhere) {
  TempFolder other;
  // The shared store belongs to the whole process and not to the fixture, so this test has to
  // close it itself.
  ASSERT_TRUE(KeyValueStore::OpenShared(folder_.path()).ok());
  KeyValueStore::Shared().SetInt("COHORT_KEY", 2);
  // Reopening saves the previous store first.
  ASSERT_TRUE(KeyValueStore::OpenShared(other.path()).ok());
  EXPECT_FALSE(KeyValueStore::Shared().HasKey("COHORT_KEY"));
  EXPECT_EQ(KeyValueStore::Shared().filePath(), other / "prefs.sqlite");
  KeyValueStore::CloseShared();
  // No Save was called on the first store, so the value can only have arrived through the
  // reopening.
  EXPECT_EQ(OpenStore()->GetInt("COHORT_KEY"), 2);

  // Before it is opened, the shared store still works for the run.
  Log::ClearHistory();
  KeyValueStore::Shared().SetInt("COHORT_KEY", 3);
  EXPECT_EQ(KeyValueStore::Shared().GetInt("COHORT_KEY"), 3);
  EXPECT_TRUE(KeyValueStore::Shared().filePath().empty());
  EXPECT_TRUE(Log::HistoryContains("before it was opened"));
  KeyValueStore::CloseShared();
}

TEST_F(KeyValueStoreTest, InMemoryStoreKeepsValuesWithoutAFile) {
  auto store = KeyValueStore::CreateInMemory();
  store->SetFloat("volume", 0.5f);
  EXPECT_EQ(store->GetFloat("volume"), 0.5f);
  // Save reports success even though there is no file to write.
  EXPECT_TRUE(store->Save().ok());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

}  // namespace
}  // namespace sw
