// The puzzle definition reader: orientation, skipped elements, the border,
// rotation, names and labels, lenient and strict reads.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "game/board/ExerciseDefinition.h"

namespace sprig {
namespace {

using Objects = std::vector<HiddenObjectDefinition>;

// One document and what reading it must give. When the orientation is empty the read has to fail,
// and the expected objects are then not looked at.
struct ReadCase {
  const char* title;
  const char* json;
  // Leniency covers text that does not parse and a top level that is not an object: both then give
  // a portrait puzzle with no objects. A null orientation, a missing hidden_objects or a kept
  // element without y fails even in a lenient read.
  bool lenient;
  // Nothing: the read must fail.
  std::optional<Orientation> orientation;
  // These are the values after reading, in file order: 5 is taken off x and y, and the rotation
  // changes sign. An element at 105, 40 with rotation 30 is expected as 100, 35 with -30. Elements
  // named bgd, swimage or iso, in upper or lower case, are dropped before their other fields are
  // read.
  Objects objects;
};

class DefinitionReadTest : public testing::TestWithParam<ReadCase> {};

// Runs one row through the reader and takes one of two paths, chosen by whether the row names an
// orientation. A failed read must also carry a message, so an empty error text fails the test.
TEST_P(DefinitionReadTest, ReadsAsExpected) {
  const ReadCase& c = GetParam();
  auto got = SprigwellsUtils::GetExerciseDefinitionFromJson(c.json, c.lenient);
  if (!c.orientation) {
    ASSERT_FALSE(got.ok()) << "read should fail";
    EXPECT_FALSE(got.error().empty());
    // The return keeps the failure path away from the lines below, which dereference both the
    // result and the expected orientation.
    return;
  }
  ASSERT_TRUE(got.ok()) << got.error();
  // A missing key means landscape, and so does the word landscape in any letter case. Other
  // values, such as an empty text, the number 1 or the word with a leading blank, read as
  // portrait. Null is the exception and fails the read.
  EXPECT_EQ(got->orientation, *c.orientation);
  // Comparing whole vectors checks the number of objects and their order as well as their
  // contents, so a skipped element that slipped through would show up here.
  EXPECT_EQ(got->hiddenObjects, c.objects);
}

// What an element named a at x 105, y 40 reads as: 105 - 5 = 100 and 40 - 5 = 35, with rotation 0
// because the key is absent. This and kB must stay above kReadCases, since globals in one source
// file are initialised from top to bottom and the table copies them.
const HiddenObjectDefinition kA{{100, 35}, "a", 0};
// An element at 5, 5 lands exactly on the corner. Smaller coordinates go negative and are not
// clamped: x 0 becomes -5.
const HiddenObjectDefinition kB{{0, 0}, "b", 0};

// clang-format off
const ReadCase kReadCases[] = {
  // Orientation.
  {"no orientation is landscape", R"({"hidden_objects": []})", false, Orientation::LANDSCAPE, {}},
  {"Landscape", R"({"orientation": "Landscape", "hidden_objects": []})", false, Orientation::LANDSCAPE, {}},
  {"LANDSCAPE", R"({"orientation": "LANDSCAPE", "hidden_objects": []})", false, Orientation::LANDSCAPE, {}},
  {"portrait", R"({"orientation": "portrait", "hidden_objects": []})", false, Orientation::PORTRAIT, {}},
  {"empty orientation", R"({"orientation": "", "hidden_objects": []})", false, Orientation::PORTRAIT, {}},
  {"numeric orientation", R"({"orientation": 1, "hidden_objects": []})", false, Orientation::PORTRAIT, {}},
  {"landscape with blanks", R"({"orientation": " landscape", "hidden_objects": []})", false,
   Orientation::PORTRAIT, {}},
  {"null orientation fails", R"({"orientation": null, "hidden_objects": []})", false, std::nullopt, {}},
  {"null orientation fails leniently too", R"({"orientation": null, "hidden_objects": []})", true,
   std::nullopt, {}},

  // The border, rotation and number forms.
  {"border and rotation",
   R"({"orientation": "portrait", "hidden_objects": [{"name": "red apple#2", "x": 105, "y": 40, "rotation": 30}]})",
   false, Orientation::PORTRAIT, {{{100, 35}, "red apple#2", -30}}},
  {"x 5 y 5 is the corner, x 0 is -5",
   R"({"hidden_objects": [{"name": "b", "x": 5, "y": 5}, {"name": "c", "x": 0, "y": 5}]})",
   false, Orientation::LANDSCAPE, {{{0, 0}, "b", 0}, {{-5, 0}, "c", 0}}},
  {"rotation 90 turns to -90",
   R"({"hidden_objects": [{"name": "b", "x": 5, "y": 5, "rotation": 90}]})",
   false, Orientation::LANDSCAPE, {{{0, 0}, "b", -90}}},
  {"decimals and texts holding numbers",
   R"({"hidden_objects": [{"name": "b", "x": "7.5", "y": 5.25, "rotation": " -12 "}]})",
   false, Orientation::LANDSCAPE, {{{2.5f, 0.25f}, "b", 12}}},
  {"other keys are ignored",
   R"({"extra": [1], "hidden_objects": [{"name": "a", "x": 105, "y": 40, "w": 3, "colour": "red"}]})",
   false, Orientation::LANDSCAPE, {kA}},

  // Skipped elements and order.
  {"skipped names in any case, unread",
   R"({"hidden_objects": [{"name": "BGD"}, {"name": "SWImage"}, {"name": "iso", "x": "no"},
                          {"name": "a", "x": 105, "y": 40}, {"name": "Bgd", "x": 1, "y": 1}]})",
   false, Orientation::LANDSCAPE, {kA}},
  {"file order kept",
   R"({"hidden_objects": [{"name": "b", "x": 5, "y": 5}, {"name": "bgd"}, {"name": "a", "x": 105, "y": 40}]})",
   false, Orientation::LANDSCAPE, {kB, kA}},
  {"duplicate names and boxes outside pass",
   R"({"hidden_objects": [{"name": "b", "x": 5, "y": 5}, {"name": "b", "x": -1000, "y": 99999}]})",
   false, Orientation::LANDSCAPE, {kB, {{-1005, 99994}, "b", 0}}},
  {"a numeric name is its digits",
   R"({"hidden_objects": [{"name": 7, "x": 5, "y": 5}]})",
   false, Orientation::LANDSCAPE, {{{0, 0}, "7", 0}}},

  // Not JSON, and not an object.
  {"not JSON, lenient", "not json at all", true, Orientation::PORTRAIT, {}},
  {"not JSON, strict", "not json at all", false, std::nullopt, {}},
  {"a list, lenient", R"([{"name": "a"}])", true, Orientation::PORTRAIT, {}},
  {"a list, strict", R"([{"name": "a"}])", false, std::nullopt, {}},
  {"empty text, strict", "", false, std::nullopt, {}},
  {"truncated document, lenient", R"({"hidden_objects": [{"name": "a", "x": 1)", true,
   Orientation::PORTRAIT, {}},

  // Failures in both modes.
  {"no hidden_objects", R"({"orientation": "portrait"})", true, std::nullopt, {}},
  {"hidden_objects not a list", R"({"hidden_objects": {"name": "a"}})", true, std::nullopt, {}},
  {"element not an object", R"({"hidden_objects": [{"name": "a", "x": 5, "y": 5}, 3]})", false,
   std::nullopt, {}},
  {"element without name", R"({"hidden_objects": [{"x": 5, "y": 5}]})", false, std::nullopt, {}},
  {"null name", R"({"hidden_objects": [{"name": null, "x": 5, "y": 5}]})", false, std::nullopt, {}},
  {"kept element without y", R"({"hidden_objects": [{"name": "a", "x": 5}]})", true, std::nullopt, {}},
  {"x not a number", R"({"hidden_objects": [{"name": "a", "x": "left", "y": 5}]})", false,
   std::nullopt, {}},
  {"x a boolean", R"({"hidden_objects": [{"name": "a", "x": true, "y": 5}]})", false, std::nullopt, {}},
  {"rotation null", R"({"hidden_objects": [{"name": "a", "x": 5, "y": 5, "rotation": null}]})", false,
   std::nullopt, {}},
  {"rotation a list", R"({"hidden_objects": [{"name": "a", "x": 5, "y": 5, "rotation": [1]}]})", false,
   std::nullopt, {}},
  {"x beyond a float", R"({"hidden_objects": [{"name": "a", "x": 1e300, "y": 5}]})", false,
   std::nullopt, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Documents, DefinitionReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& param) {
                           // The index in front keeps the names unique even if two titles become
                           // the same after the replacement below. GoogleTest needs unique names
                           // made of letters, digits and underscores. Row 10, for example, becomes
                           // 10_x_5_y_5_is_the_corner__x_0_is__5.
                           std::string name = std::to_string(param.index) + "_";
                           for (const char* p = param.param.title; *p; ++p) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold for bytes outside ASCII.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// A raw name from the definition, then the results expected from TrimSpaces and GetLabel.
struct NameCase {
  const char* text;
  const char* trimmed;
  const char* label;
};

// TrimSpaces replaces blanks one for one and removes nothing, so two blanks at an end become two
// underscores and the part from # on is kept. GetLabel cuts at the first # and leaves blanks
// alone: "a b#c#d" gives "a b", and "#3" gives an empty label.
TEST(HiddenObjectDefinitionTest, ImageNameAndLabel) {
  const NameCase cases[] = {
      {"apple pie#3", "apple_pie#3", "apple pie"},
      {"#3", "#3", ""},
      {"kite", "kite", "kite"},
      {"a b#c#d", "a_b#c#d", "a b"},
      {"tab\there", "tab\there", "tab\there"},  // only U+0020 becomes "_"
      {"  two  ", "__two__", "  two  "},
  };
  for (const NameCase& c : cases) {
    // The position and rotation are left at zero because both results are checked against the name
    // alone.
    HiddenObjectDefinition d{{}, c.text, 0};
    // The rows share one test, so the raw name is added to the message to tell which of them
    // failed.
    EXPECT_EQ(d.TrimSpaces(), c.trimmed) << c.text;
    EXPECT_EQ(d.GetLabel(), c.label) << c.text;
  }
}

}  // namespace
}  // namespace sprig
