// Labels that translate themselves: plain keys, texts that are no keys,
// upper-casing, and cohort-dependent keys with the control cohort's fallback.

#include "game/localization/LocalizableLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Checks what a text element shows once a translating label is added to it. The fixture writes an
// English table below the test's root, and Shown puts a key into a Text, adds the label type under
// test and reads the result. Cohort labels also depend on the shared LabelCohorts, which is set
// before the labels are made and reset in TearDown.
class LocalizableLabelTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directories(root() / "package" / "Text");
    // The j in the raw string's delimiter is needed: the text contains a closing bracket followed
    // by a quote, after "control", which would end a plain raw string.
    std::ofstream(root() / "package" / "Text" / "localization_en.json") << R"j({
      "song": "canción de año",
      "title": "Daily challenge", "title_1_0": "Daily challenge (control)", "title_5_2": "Puzzle of the day",
      "banner_1_0": "Only the control text", "tag": "<b>New</b>", "tag_5_2": "<b>Fresh</b>"})j";
  }
  void TearDown() override {
    LabelCohorts::Reset();
    GameTest::TearDown();
  }
  template <typename Label, typename... Args>
  static std::string Shown(const char* key, Args... args) {
    sw::Object* o = sw::Object::CreateRect("Label");
    // The key goes in before the label is added, because the result is read right afterwards
    // without running a frame.
    o->AddComponent<sw::Text>()->SetText(key);
    o->AddComponent<Label>(args...);
    return o->GetComponent<sw::Text>()->text();
  }
};

TEST_F(LocalizableLabelTest, PlainLabels) {
  EXPECT_EQ(Shown<LocalizableLabel>("title"), "Daily challenge");
  EXPECT_EQ(Shown<LocalizableLabel>("Not a key at all"), "Not a key at all");
  // Upper-casing has to cover letters beyond ASCII, here ó and ñ.
  EXPECT_EQ(Shown<LocalizableLabel>("song", true, false), "CANCIÓN DE AÑO");
  EXPECT_EQ(Shown<LocalizableTextMesh>("tag"), "<b>New</b>");
}

TEST_F(LocalizableLabelTest, CohortLabelsUseTheirCohortThenTheControlCohort) {
  struct Case {
    std::optional<Cohort> cohort;
    const char* key;
    const char* label;     // LocalizableLabel
    const char* textMesh;  // LocalizableTextMesh: no fallback
  };
  // The cohort is appended to the key, so title becomes title_5_2. For _7_0 there is no such
  // entry: LocalizableLabel falls back to title_1_0, while LocalizableTextMesh shows title_7_0
  // itself.
  for (const Case& c : {
           Case{Cohort::_5_2, "title", "Puzzle of the day", "Puzzle of the day"},
           Case{Cohort::_7_0, "title", "Daily challenge (control)", "title_7_0"},
           Case{Cohort::OFFLINE, "title", "Daily challenge (control)", "Daily challenge (control)"},
           Case{std::nullopt, "banner", "Only the control text", "Only the control text"},
           Case{Cohort::_5_2, "tag", "<b>Fresh</b>", "<b>Fresh</b>"},
           // Neither cohort text exists: the plain key's text, not the key with a cohort glued on.
           Case{Cohort::_5_2, "song", "canción de año", "song_5_2"},
       }) {
    LabelCohorts::Set(c.cohort, Cohort::_1_0);
    EXPECT_EQ(Shown<LocalizableLabel>(c.key, false, true), c.label) << c.key;
    EXPECT_EQ(Shown<LocalizableTextMesh>(c.key, true), c.textMesh) << c.key;
  }
}

}  // namespace
}  // namespace sprig
