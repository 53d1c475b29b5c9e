/*
 * Exercises the typed preference calls and the key registry against a real key-value store kept in
 * a temporary folder. Values are written through the static Prefs calls, then read back through
 * them, through the shared store or through a second store opened on the same folder. The registry
 * tests walk its entries, turn each one into a concrete key and check both its default and its
 * lookup. Durability is checked by closing and reopening the store, which leaves only what reached
 * the file.
 */
#include "game/foundation/CustomPlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/foundation/PrefKeys.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using Prefs = CustomPlayerPrefs;

// The base fixture sets up a new data folder for each test, so a key written by one test is
// missing in the next. The tests on missing keys rely on this.
class CustomPlayerPrefsTest : public testing::GameTest {};

TEST_F(CustomPlayerPrefsTest, BooleansAreStoredAsTheTextsTrueAndFalse) {
  Prefs::SetBool("is_music_on", false);
  Prefs::SetBool("is_sound_on", true);
  auto& store = sw::KeyValueStore::Shared();
  EXPECT_EQ(store.TypeOf("is_music_on"), sw::KeyValueStore::Type::String);
  EXPECT_EQ(store.GetString("is_music_on"), "false");
  EXPECT_EQ(store.GetString("is_sound_on"), "true");
  // Each default is the opposite of the stored value, so a read that fell back to the default
  // would fail.
  EXPECT_FALSE(Prefs::GetBool("is_music_on", true));
  EXPECT_TRUE(Prefs::GetBool("is_sound_on", false));
}

TEST_F(CustomPlayerPrefsTest, OnlyTheExactTextTrueReadsAsTrue) {
  struct Case {
    const char* stored;
    bool expected;
  };
  const Case cases[] = {{"true", true},   {"True", false},  {"TRUE", false},  {"1", false},
                        {"yes", false},   {" true", false}, {"true ", false}, {"", false},
                        {"false", false}, {"truex", false}};
  for (const Case& c : cases) {
    // Written with SetString because SetBool stores just the two exact texts, while this table
    // needs near misses such as "True" and "true " as well.
    Prefs::SetString("DEBUG_unlock_worlds", c.stored);
    // The caller's default plays no part once a text is stored.
    EXPECT_EQ(Prefs::GetBool("DEBUG_unlock_worlds", true), c.expected) << '"' << c.stored << '"';
    EXPECT_EQ(Prefs::GetBool("DEBUG_unlock_worlds", false), c.expected) << '"' << c.stored << '"';
  }
}

TEST_F(CustomPlayerPrefsTest, MissingKeysReadAsTheCallersDefaults) {
  EXPECT_TRUE(Prefs::GetBool("is_music_on", true));
  EXPECT_FALSE(Prefs::GetBool("is_music_on", false));
  EXPECT_EQ(Prefs::GetInt("UNLOCKED_CATEGORIES_TAG"), 0);
  EXPECT_EQ(Prefs::GetInt("UNLOCKED_CATEGORIES_TAG", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("some_volume"), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("some_volume", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("CurrentSeasonTag"), "");
  EXPECT_EQ(Prefs::GetString("CurrentSeasonTag", "Summer"), "Summer");
  // The two reads above passed through a default, and this shows that reading doesn't store it.
  EXPECT_FALSE(Prefs::HasKey("CurrentSeasonTag"));
}

TEST_F(CustomPlayerPrefsTest, IncrementStartsFromZeroAndWrapsAroundIn32Bits) {
  Prefs::IncrementInt("rate_us_event_count", 1);
  EXPECT_EQ(Prefs::GetInt("rate_us_event_count"), 1);
  Prefs::IncrementInt("rate_us_event_count", 4);
  EXPECT_EQ(Prefs::GetInt("rate_us_event_count"), 5);
  // Nothing clamps the count at zero: 5 - 7 gives -2.
  Prefs::IncrementInt("rate_us_event_count", -7);
  EXPECT_EQ(Prefs::GetInt("rate_us_event_count"), -2);

  Prefs::SetInt("CollectedKeysKey", std::numeric_limits<int32_t>::max());
  // 2147483647 + 1 must come out as -2147483648. Plain signed overflow is undefined in C++, so the
  // addition has to be done in a way that wraps.
  Prefs::IncrementInt("CollectedKeysKey", 1);
  EXPECT_EQ(Prefs::GetInt("CollectedKeysKey"), std::numeric_limits<int32_t>::min());
}

// A sample stored key for every registry entry (prefix entries get a puzzle id).
std::string SampleKey(const PrefKeyInfo& e) {
  // An exact entry is already a whole key. A prefix entry needs something after it, and with
  // legacyTypedForm set a type name comes before the id, as in "Normal_00042".
  if (e.form == PrefKeyForm::Exact) return std::string(e.key);
  return std::string(e.key) + (e.legacyTypedForm ? "Normal_00042" : "00042");
}

TEST_F(CustomPlayerPrefsTest, AfterDeleteAllEveryRegisteredKeyReadsAsItsDefault) {
  for (const PrefKeyInfo& e : PrefKeyRegistry::Entries()) {
    switch (e.kind) {
      case PrefKind::Int:
        Prefs::SetInt(SampleKey(e), 12345);
        break;
      case PrefKind::Float:
        Prefs::SetFloat(SampleKey(e), 2.5f);
        break;
      case PrefKind::Text:
        Prefs::SetString(SampleKey(e), "written");
        break;
      case PrefKind::Bool:
        // This text is neither "true" nor "false". If it outlived the deletion it would read as
        // false, which shows up for entries whose default is true; HasKey covers the others.
        Prefs::SetString(SampleKey(e), "neither");
        break;
    }
  }
  // Saving first puts the values in the file, so the deletion has to remove stored data and not
  // just pending writes.
  Prefs::Save();
  Prefs::DeleteAll();
  RestartStore();  // the deletion is durable too

  for (const PrefKeyInfo& e : PrefKeyRegistry::Entries()) {
    const std::string key = SampleKey(e);
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    auto def = PrefKeyRegistry::DefaultText(e);
    // An entry without a default text has nothing to compare, so the HasKey check is all it gets.
    if (!def) continue;
    switch (e.kind) {
      case PrefKind::Int:
        // The registry's default is passed in by the caller. Getting it back shows that no stored
        // value took its place.
        EXPECT_EQ(Prefs::GetInt(key, std::stoi(*def)), std::stoi(*def)) << key;
        break;
      case PrefKind::Float:
        EXPECT_EQ(Prefs::GetFloat(key, std::stof(*def)), std::stof(*def)) << key;
        break;
      case PrefKind::Text:
        EXPECT_EQ(Prefs::GetString(key, *def), *def) << key;
        break;
      case PrefKind::Bool:
        EXPECT_EQ(Prefs::GetBool(key, *def == "true"), *def == "true") << key;
        break;
    }
  }
}

TEST_F(CustomPlayerPrefsTest, RegistryHoldsTheDefaultsThatDescribeAFreshStart) {
  struct Case {
    std::string_view key;
    const char* expected;
  };
  const Case cases[] = {
      {PrefKeys::KEY_MUSIC, "true"},
      {PrefKeys::KEY_SOUND, "true"},
      {PrefKeys::UNLOCKED_CATEGORIES_TAG, "7"},
      {PrefKeys::PUZZLES_TO_UNLOCK_TAG, "5"},
      {PrefKeys::SHOULD_UNLOCK_CATEGORY_TAG, "false"},
      {PrefKeys::KEY_LOCALIZATION_JSON_VERSION, "-1"},
      {PrefKeys::CURRENT_SEASON_TAG, "Summer"},
      {PrefKeys::DEBUG_FORCE_COHORT, "UNSET"},
      {PrefKeys::COLLECTED_KEYS_KEY, "0"},
      {PrefKeys::MONTHLY_PUZZLE_TAG, ""},
  };
  for (const Case& c : cases) {
    const PrefKeyInfo* e = PrefKeyRegistry::Find(c.key);
    ASSERT_NE(e, nullptr) << c.key;
    // An entry with no default compares unequal to any text, even an empty one, so this also
    // proves that a default exists.
    EXPECT_EQ(PrefKeyRegistry::DefaultText(*e), c.expected) << c.key;
  }
  const PrefKeyInfo* written = PrefKeyRegistry::Find(PrefKeys::CURRENT_WORLD_INDEX_TAG);
  ASSERT_NE(written, nullptr);
  // A registered key may have no default at all, which is different from having an empty one.
  EXPECT_FALSE(PrefKeyRegistry::DefaultText(*written).has_value());
}

TEST_F(CustomPlayerPrefsTest, NoTwoRegisteredKeysCollide) {
  std::set<std::string_view> exact;
  for (const PrefKeyInfo& e : PrefKeyRegistry::Entries()) {
    if (e.form == PrefKeyForm::Exact) {
      // insert reports false in second when the key is already in the set, which is how a
      // duplicate is caught.
      EXPECT_TRUE(exact.insert(e.key).second) << "listed twice: " << e.key;
      // An exact key must not look like a key of a prefix entry.
      EXPECT_EQ(PrefKeyRegistry::Find(e.key), &e) << e.key;
    }
    EXPECT_FALSE(e.owner.empty()) << e.key;
  }
  for (const PrefKeyInfo& e : PrefKeyRegistry::Entries()) {
    // Addresses are compared, so Find must return the very element that Entries holds, not a copy.
    // A prefix that also matched another entry's sample key could make Find return the wrong one.
    EXPECT_EQ(PrefKeyRegistry::Find(SampleKey(e)), &e) << SampleKey(e);
  }
  // Neither a key that stops where the id would begin nor one cut short of its ending finds an
  // entry.
  EXPECT_EQ(PrefKeyRegistry::Find("PUZZLE_SCORE_TAG_"), nullptr);
  EXPECT_EQ(PrefKeyRegistry::Find("UNLOCKED_CATEGORIES"), nullptr);
  // Only the exact spelling is a registered key: keys are case-sensitive.
  EXPECT_EQ(PrefKeyRegistry::Find("is_Music_on"), nullptr);
}

TEST_F(CustomPlayerPrefsTest, DebugKeysAndCredentialsAreMarked) {
  for (const PrefKeyInfo& e : PrefKeyRegistry::Entries()) {
    // The rule runs one way: a DEBUG_ key must belong to "app", but "app" may own other keys too.
    if (e.key.starts_with("DEBUG_")) {
      EXPECT_EQ(e.owner, "app") << e.key;
    }
  }
  EXPECT_TRUE(PrefKeyRegistry::Find("AccessTokenTag")->credential);
  EXPECT_TRUE(PrefKeyRegistry::Find("RefreshTokenTag")->credential);
  EXPECT_TRUE(PrefKeyRegistry::Find("UidTag")->credential);
}

TEST_F(CustomPlayerPrefsTest, SaveIsDurableAtOnceAndUnsavedWritesSurviveAClose) {
  Prefs::SetInt("PUZZLE_SCORE_TAG_00042", 3);
  Prefs::Save();
  {
    // A second reader of the same file sees the saved value while the game still runs.
    auto other = sw::KeyValueStore::Open(prefsFolder());
    // Stops the test here if opening failed, since the next line dereferences the result.
    ASSERT_TRUE(other.ok()) << other.error();
    EXPECT_EQ((*other)->GetInt("PUZZLE_SCORE_TAG_00042"), 3);
  }
  Prefs::SetString("MONTHLY_PUZZLE_TAG", "00107");  // not saved explicitly
  EXPECT_EQ(Prefs::GetString("MONTHLY_PUZZLE_TAG"), "00107");
  // Closing the shared store writes what is pending, so the text set without Save is still there
  // after reopening.
  RestartStore();
  EXPECT_EQ(Prefs::GetString("MONTHLY_PUZZLE_TAG"), "00107");
  EXPECT_EQ(Prefs::GetInt("PUZZLE_SCORE_TAG_00042"), 3);

  Prefs::DeleteKey("MONTHLY_PUZZLE_TAG");
  EXPECT_FALSE(Prefs::HasKey("MONTHLY_PUZZLE_TAG"));
  // Deleting one key leaves the others in place.
  EXPECT_TRUE(Prefs::HasKey("PUZZLE_SCORE_TAG_00042"));
}

}  // namespace
}  // namespace sprig
