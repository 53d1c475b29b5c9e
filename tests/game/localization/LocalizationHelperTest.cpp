// The packaged text tables: language choice with English for languages
// without a table, missing keys, placeholders, and one table per run.

#include "game/localization/LocalizationHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Checks how a key becomes text through a table file picked by the device language. SetUp writes
// an English and a Spanish table, Language changes the device, and the tests then ask
// LocalizationHelper. The helper picks its table at the first lookup and keeps it, so the language
// must be set before that; Engine::Reset or the helper's own Reset makes it pick again.
class LocalizationHelperTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The stars entry is left out of the Spanish table below, which shows whether English fills
    // single gaps.
    WriteTable(
        "en",
        R"({"greeting": "Hello", "level": "Level $1 of $2", "stars": 3, "loadingScreenCopy_1": "One"})");
    WriteTable("es", R"({"greeting": "Hola", "level": "Nivel $1 de $2"})");
  }
  void WriteTable(const std::string& language, const std::string& json) {
    std::filesystem::create_directories(root() / "package" / "Text");
    // Opening the stream truncates, so a second call replaces the table. The temporary closes at
    // the end of the statement, before a lookup reads the file.
    std::ofstream(root() / "package" / "Text" / ("localization_" + language + ".json")) << json;
  }
  // A refused language code fails here instead of surfacing later as a wrong text.
  static void Language(const char* code) { ASSERT_TRUE(AppServices::Device().SetLanguage(code).ok()); }
};

struct LookupCase {
  const char* language;
  const char* key;
  const char* text;
};

// Inherits the fixture, so both tables are written anew for each parameter.
class LocalizationLookupTest : public LocalizationHelperTest,
                               public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LocalizationLookupTest, FindsTheTextInTheDeviceLanguage) {
  Language(GetParam().language);
  EXPECT_EQ(LocalizationHelper::GetLocalizedString(GetParam().key), GetParam().text);
}

// English stands in for a whole missing table, not for a single key: stars in Spanish gives the
// key itself.
INSTANTIATE_TEST_SUITE_P(Tables, LocalizationLookupTest,
                         ::testing::Values(LookupCase{"en", "greeting", "Hello"},
                                           LookupCase{"es", "greeting", "Hola"},
                                           LookupCase{"fr", "greeting", "Hello"},  // no French table: English
                                           LookupCase{"es", "stars", "stars"},     // not in the Spanish table
                                           LookupCase{"en", "stars", "3"},         // any JSON value, as text
                                           LookupCase{"en", "Just a label", "Just a label"}));

TEST_F(LocalizationHelperTest, ResourceNamesUseEnglishForLanguagesWithoutATable) {
  Language("fr");
  // The reported language stays fr; English is used for the resource name alone.
  EXPECT_EQ(LocalizationHelper::GetLanguage(), "fr");
  EXPECT_EQ(LocalizationHelper::GetLocalizedResourceName("localization", "json"), "localization_en.json");
  // The region is dropped, so es_ES finds the es table. The name follows the new language at once,
  // unlike a loaded table.
  Language("es_ES");
  EXPECT_EQ(LocalizationHelper::GetLocalizedResourceName("localization", "json"), "localization_es.json");
  EXPECT_EQ(LocalizationHelper::GetLocalizedResourceName("intro", ""), "intro_es");
}

TEST_F(LocalizationHelperTest, PlaceholdersAreFilledInTurn) {
  EXPECT_EQ(LocalizationHelper::GetLocalizedStringWithPlaceholders("level", {"3", "7"}), "Level 3 of 7");
  EXPECT_EQ(LocalizationHelper::GetLocalizedStringWithPlaceholder("level", "3"), "Level 3 of $2");
  const std::string values[] = {"$2", "x"};
  // The first step gives "$2 and $2, $2", and the second turns each $2 into x.
  EXPECT_EQ(LocalizationHelper::FillPlaceholders("$1 and $1, $2", values), "x and x, x")
      << "each step works on the result of the one before";
  EXPECT_EQ(LocalizationHelper::FillPlaceholders("$1", std::span<const std::string>(values, 1)), "$2")
      << "a value is not filled again by its own placeholder";
}

TEST_F(LocalizationHelperTest, TheTableIsChosenOncePerRun) {
  // An empty name means that no table has been picked yet.
  EXPECT_EQ(LocalizationHelper::localizationFile(), "");
  EXPECT_EQ(LocalizationHelper::GetLocalizedString("greeting"), "Hello");
  EXPECT_EQ(LocalizationHelper::localizationFile(), "localization_en.json");
  Language("es");
  EXPECT_EQ(LocalizationHelper::GetLocalizedString("greeting"), "Hello");
  // The device keeps its Spanish setting through the reset, so the next lookup picks that table.
  sw::Engine::Reset();
  EXPECT_EQ(LocalizationHelper::GetLocalizedString("greeting"), "Hola");
}

TEST_F(LocalizationHelperTest, AMissingOrDamagedTableShowsEveryKey) {
  // The empty text stands for no file at all: the old one is removed and none is written.
  for (const char* table : {"", "[\"not\", \"an object\"]", "{\"greeting\": "}) {
    std::filesystem::remove(root() / "package" / "Text" / "localization_en.json");
    if (*table) WriteTable("en", table);
    // Without both resets a round could pass on the table or the log line of the round before.
    LocalizationHelper::Reset();
    sw::Log::ClearHistory();
    EXPECT_EQ(LocalizationHelper::GetLocalizedString("greeting"), "greeting") << table;
    EXPECT_TRUE(sw::Log::HistoryContains("brask error: text table localization_en.json")) << table;
  }
}

}  // namespace
}  // namespace sprig
