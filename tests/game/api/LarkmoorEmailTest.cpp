// The address rule as a table (Unicode word characters, the dotted quad, the
// top-level name of 2 to 4 letters, whole-text matching), and the collected
// flag surviving a restart.

#include "game/api/LarkmoorEmail.h"

#include <gtest/gtest.h>

#include <string>

#include "game/foundation/CustomPlayerPrefs.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using LarkmoorSDK::LarkmoorEmail;

TEST(LarkmoorEmailRule, Table) {
  struct Case {
    std::string email;
    bool valid;
  };
  const Case cases[] = {
      {"anna@example.com", true},
      {"anna.maria@mail.example.info", true},
      {"anna@example.museu", false},  // five-letter top-level name
      {"anna@example.c", false},
      {"anna@192.168.0.1", true},
      {"anna@255.255.255.255", true},
      {"anna@192.168.256.1", false},
      {"a@example.com", true},   // one letter
      {"7@example.com", false},  // one digit
      {"77@example.com", true},
      {"an_na-b@example.com", true},
      {"josé@example.com", true},  // a letter beyond ASCII
      {"niño.ñu@example.es", true},
      {"e\xCC\x81t\xC3\xA9@example.com", true},  // e + combining acute: a non-spacing mark
      {"用户@example.com", true},
      {"anna@exämple.com", true},  // a label starts with an ASCII letter, then any W
      {"anna@äxample.com", false},
      {"anna@e.com", false},  // a label of one character
      {"anna@1example.com", false},
      {"", false},
      {"anna", false},
      {"anna@", false},
      {"@example.com", false},
      {"anna@example.com\n", false},  // the whole text, no trailing newline
      {" anna@example.com", false},
      {"anna@@example.com", false},
      {"an na@example.com", false},
      {"ANNA@EXAMPLE.COM", true},
      {"anna@example.com.", false},
      {"\xFF\xFE@example.com", false},  // not UTF-8
      {std::string(300, 'a') + "@example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LarkmoorEmail::IsEmailValid(c.email), c.valid) << c.email;
}

TEST(LarkmoorEmailRule, LongHostileTextEndsQuickly) {
  // Many dots and no "@": the matcher gives up within its bound.
  std::string text;
  for (int i = 0; i < 120; ++i) text += "a.";
  EXPECT_FALSE(LarkmoorEmail::IsEmailValid(text));
}

class LarkmoorEmailTest : public testing::GameTest {};

TEST_F(LarkmoorEmailTest, TheCollectedFlagSurvivesARestart) {
  EXPECT_FALSE(LarkmoorEmail::GetInstance().IsEmailAlreadyCollected());
  LarkmoorEmail::GetInstance().RegisterEmail("anna@example.com", "email_capture_banner");
  RestartStore();
  sw::Engine::Reset();
  EXPECT_TRUE(LarkmoorEmail::GetInstance().IsEmailAlreadyCollected());
  EXPECT_EQ(CustomPlayerPrefs::GetInt("EMAIL_COLLECTION_TAG"), 1);
  // Neither the address nor the source is kept on the device.
  EXPECT_FALSE(CustomPlayerPrefs::HasKey("anna@example.com"));
  LarkmoorEmail::GetInstance().ResetCollectedEmail();
  EXPECT_FALSE(LarkmoorEmail::GetInstance().IsEmailAlreadyCollected());
}

}  // namespace
}  // namespace sprig
