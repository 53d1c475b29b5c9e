// The device language: parsed from locale names, detected from the environment with
// POSIX precedence, and overridden by the program's --lang.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Locale.h"

namespace sw {
namespace {

struct ParseCase {
  const char* locale;
  std::optional<std::string> language;
  friend void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.locale << "\" -> " << c.language.value_or("nothing");
  }
};

class LanguageFromLocaleTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LanguageFromLocaleTest, TakesTheTwoLetterLanguage) {
  EXPECT_EQ(LanguageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageFromLocaleTest,
    ::testing::Values(ParseCase{"es_ES.UTF-8", "es"}, ParseCase{"en_GB", "en"}, ParseCase{"de", "de"},
                      ParseCase{"pt-BR", "pt"},  // platform style, with a hyphen
                      ParseCase{"FR_fr", "fr"},  // lower-cased
                      ParseCase{"ca_ES@valencia", "ca"}, ParseCase{"it.UTF-8", "it"}, ParseCase{"C", "en"},
                      ParseCase{"C.UTF-8", "en"}, ParseCase{"POSIX", "en"}, ParseCase{"", std::nullopt},
                      ParseCase{"fil_PH", std::nullopt},  // not two letters
                      ParseCase{"e", std::nullopt}, ParseCase{"e1_US", std::nullopt},
                      ParseCase{"_ES", std::nullopt}, ParseCase{"spanish", std::nullopt}));

// The locale variables, set as each case says and restored afterwards.
class LanguageEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 4> kVariables = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

  void SetUp() override {
    Log::SetEchoToStderr(false);
    for (size_t i = 0; i < kVariables.size(); ++i) {
      if (const char* value = std::getenv(kVariables[i])) saved_[i] = value;
    }
    Clear();
  }
  void Clear() {
    for (const char* variable : kVariables) unsetenv(variable);
  }
  void TearDown() override {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  // Sets the four variables in the order of kVariables; nullptr leaves one unset.
  void Set(std::array<const char*, 4> values) {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      if (values[i]) setenv(kVariables[i], values[i], 1);
    }
  }

  std::array<std::optional<std::string>, 4> saved_;
};

TEST_F(LanguageEnvironmentTest, FollowsThePosixOrderOfTheVariables) {
  struct Case {
    std::array<const char*, 4> env;  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    const char* language;
  };
  const Case cases[] = {
      {{nullptr, nullptr, "es_ES.UTF-8", nullptr}, "es"},
      {{nullptr, nullptr, "C", nullptr}, "en"},
      {{"fr_FR.UTF-8", "it_IT", "es_ES.UTF-8", nullptr}, "fr"},  // LC_ALL wins
      {{nullptr, "it_IT", "es_ES.UTF-8", nullptr}, "it"},        // then LC_MESSAGES
      {{"", "", "de_DE", nullptr}, "de"},                        // empty is as good as unset
      {{"C", nullptr, "es_ES", nullptr}, "en"},                  // the C locale is a real choice
      {{nullptr, nullptr, nullptr, nullptr}, "en"},              // nothing at all
      {{nullptr, nullptr, "tlh_QO", "pt_BR:en"}, "pt"},          // unusable LANG: the platform's list
  };
  for (const Case& c : cases) {
    Clear();
    Set(c.env);
    EXPECT_EQ(DetectLanguage(), c.language) << "LANG=" << (c.env[2] ? c.env[2] : "(unset)");
    EXPECT_EQ(Device().Language(), c.language);
  }
}

TEST_F(LanguageEnvironmentTest, TheProgramsLanguageOverridesTheEnvironment) {
  Set({nullptr, nullptr, "es_ES.UTF-8", nullptr});
  EXPECT_EQ(Device(DeviceOptions{.language = "fr"}).Language(), "fr");
  EXPECT_EQ(Device(DeviceOptions{.language = "de_AT"}).Language(), "de");
  // A --lang that names no language keeps the environment's.
  EXPECT_EQ(Device(DeviceOptions{.language = "klingon"}).Language(), "es");

  Device device;
  EXPECT_TRUE(device.SetLanguage("EN").ok());
  EXPECT_EQ(device.Language(), "en");
  Status refused = device.SetLanguage("12");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(device.Language(), "en");
}

}  // namespace
}  // namespace sw
