// The driver's script parser: words and quotes, comments, argument checks.

#include <gtest/gtest.h>

#include "engine/driver/Driver.h"

namespace sw {
namespace {

TEST(SplitArguments, WordsQuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Runs of blanks and tabs separate words once and are dropped at both ends. Quotes keep their
  // blanks, and an empty pair still counts as a word.
  const Case cases[] = {
      {"tap 10 20", {"tap", "10", "20"}},
      {"  expect-text   Label\t\"Hello world\" ", {"expect-text", "Label", "Hello world"}},
      {R"(type Field "say \"hi\"")", {"type", "Field", "say \"hi\""}},
      {"press apple#1", {"press", "apple#1"}},  // '#' inside a line is text
      {R"(expect-text A "")", {"expect-text", "A", ""}},
  };
  for (const auto& c : cases) {
    auto words = SplitArguments(c.line);
    ASSERT_TRUE(words.ok()) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  // A quote must be closed, and a closing quote must be followed by a separator: "x"y is refused
  // rather than joined into xy.
  EXPECT_FALSE(SplitArguments(R"(type A "open)").ok());
  EXPECT_FALSE(SplitArguments(R"(type A "x"y)").ok());
}

TEST(DriverParse, ChecksCommandsAndNumbersBeforeAnythingRuns) {
  // The scripts below use these commands by name, so they are registered before the first parse.
  RegisterStandardDriverCommands();
  struct Case {
    const char* script;
    const char* error;  // empty: parses
  };
  const Case cases[] = {
      {"# a comment\n\n   # indented comment\nwait 1.5\nframes 3\n", ""},
      {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
      {"tap 10 abc\n", "line 1: Y of 'tap' must be a number, not 'abc'"},
      {"frames 2.5\n", "line 1: N of 'frames' must be a whole number, not '2.5'"},
      {"tap 10\n", "line 1: 'tap' takes tap X Y"},
      {"wait 1 2\n", "line 1: 'wait' takes wait SECONDS"},
      {"wait nan\n", "line 1: SECONDS of 'wait' must be a number, not 'nan'"},
      {"\n\nexpect-text A \"unclosed\n", "line 3: unterminated quote"},
  };
  for (const auto& c : cases) {
    auto parsed = Driver::Parse(c.script);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(parsed.ok()) << c.script << ": " << (parsed.ok() ? "" : parsed.error());
    } else {
      ASSERT_FALSE(parsed.ok()) << c.script;
      EXPECT_EQ(parsed.error(), c.error);
    }
  }
  auto parsed = Driver::Parse("# skip\nwait 2\n  tap 1 2\n");
  ASSERT_TRUE(parsed.ok());
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[1].line, 3);
  EXPECT_EQ((*parsed)[1].name, "tap");
  // Argument 0 is the first word after the command's name.
  EXPECT_DOUBLE_EQ((*parsed)[0].Number(0), 2.0);
}

}  // namespace
}  // namespace sw
