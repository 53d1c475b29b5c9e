// The configuration of outside addresses: the shipped file, partial files, and
// files that must be refused whole.

#include "game/foundation/AppConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Loads JSON documents into the configuration and checks what Get() returns afterwards, the
// returned status and the lines left in the log. An accepted document replaces only the entries it
// names, while a refused one must change nothing. The configuration and the log history are shared
// by the whole process, so each test starts from the built-in values and an empty history, and the
// configuration is reset again at the end.
class AppConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw::Log::SetEchoToStderr(false);
    sw::Log::ClearHistory();
    AppConfig::Reset();
  }
  void TearDown() override { AppConfig::Reset(); }
};

TEST_F(AppConfigTest, ShippedFileHoldsTheBuiltInValues) {
  ASSERT_TRUE(AppConfig::Load(std::string(SW_SOURCE_DIR) + "/config/config.json").ok());
  // The secret room's access code lives in the file only: none is built in.
  EXPECT_TRUE(AppConfig::Defaults().secretRoomAccessCode.empty());
  EXPECT_FALSE(AppConfig::Get().secretRoomAccessCode.empty());
  // The one field meant to differ is blanked in a copy, so the rest can be compared with the
  // defaults in one step. An address edited in the file but not in the code, or the other way
  // round, fails here.
  AppConfig addresses = AppConfig::Get();
  addresses.secretRoomAccessCode.clear();
  EXPECT_EQ(addresses, AppConfig::Defaults());
  // An entry the loader does not know would leave a line in the log, so the history has to be
  // empty. front() is evaluated only when the check fails, and then there is a line to show.
  EXPECT_TRUE(sw::Log::History().empty()) << sw::Log::History().front();
}

TEST_F(AppConfigTest, AccessCodeIsAnyPlainTextAndNeverLogged) {
  ASSERT_TRUE(AppConfig::LoadFromText(R"({"SECRET_ROOM_ACCESS_CODE": "open sesame 42"})", "test").ok());
  EXPECT_EQ(AppConfig::Get().secretRoomAccessCode, "open sesame 42");
  // In the raw string the backslash and the t stay two characters. The JSON parser turns them into
  // a real tab, and that is the control character the loader refuses.
  sw::Status refused = AppConfig::LoadFromText(R"({"SECRET_ROOM_ACCESS_CODE": "tab\there"})", "test");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("SECRET_ROOM_ACCESS_CODE: holds a control character"), std::string::npos);
  // The refused load leaves the code from the earlier, accepted one in place.
  EXPECT_EQ(AppConfig::Get().secretRoomAccessCode, "open sesame 42");
  for (const std::string& line : sw::Log::History()) EXPECT_EQ(line.find("there"), std::string::npos) << line;
}

TEST_F(AppConfigTest, EntriesOfTheFileReplaceTheBuiltInOnesAndTheRestStay) {
  // Three known entries and one unknown. The unknown one is only logged, so a file with extra
  // entries still loads.
  ASSERT_TRUE(AppConfig::LoadFromText(R"({
      "PROD_AWS_S3": "https://content.example.org/bundles/",
      "PROD_SW_LOCALIZATION_JSON": "https://docs.example.org/words.json?versionId=",
      "SUPPORT_PAGE_URL": "mailto:help@example.org",
      "SOMETHING_NEW": "x"})",
                                      "test")
                  .ok());
  const AppConfig& c = AppConfig::Get();
  EXPECT_EQ(c.prodAwsS3, "https://content.example.org/bundles/");
  EXPECT_EQ(c.prodSwLocalizationJson, "https://docs.example.org/words.json?versionId=");
  EXPECT_EQ(c.supportPageUrl, "mailto:help@example.org");
  EXPECT_EQ(c.apiBaseProduction, AppConfig::Defaults().apiBaseProduction);
  EXPECT_EQ(c.devAwsS3, AppConfig::Defaults().devAwsS3);
  EXPECT_TRUE(sw::Log::HistoryContains("unknown entry \"SOMETHING_NEW\""));
  // The connection check follows the content server unless it is given its own address.
  EXPECT_EQ(c.ConnectionCheckUrl(), "https://content.example.org/bundles/content.json");
  ASSERT_TRUE(
      AppConfig::LoadFromText(R"({"CONNECTION_CHECK_URL": "https://ping.example.org/"})", "test").ok());
  EXPECT_EQ(AppConfig::Get().ConnectionCheckUrl(), "https://ping.example.org/");
}

// One document that must be refused. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct RefusedCase {
  const char* name;
  const char* document;
  const char* reason;  // part of the error text
};

class AppConfigRefusedTest : public AppConfigTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AppConfigRefusedTest, RefusesTheWholeFileAndKeepsTheConfiguration) {
  AppConfig before = AppConfig::Defaults();
  // One address is moved off its default, so a refused load that fell back to the built-in values
  // would be told apart from one that left the configuration alone.
  before.prodAwsS3 = "https://earlier.example.org/";
  AppConfig::Set(before);
  sw::Status status = AppConfig::LoadFromText(GetParam().document, "test");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find(GetParam().reason), std::string::npos) << status.error();
  EXPECT_EQ(AppConfig::Get(), before);
  // The refusal is logged as well as returned, and the line carries the source name given to
  // LoadFromText, here "test".
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: configuration test"));
}

// The first two documents fail as a whole, the others on a single entry. ScriptPage uses the
// delimiter j because its text contains a closing parenthesis followed by a quote, which would end
// a plain raw string early. The lambda at the end names each test after its case instead of its
// index.
INSTANTIATE_TEST_SUITE_P(
    Documents, AppConfigRefusedTest,
    ::testing::Values(
        RefusedCase{"NotJson", "{\"PROD_AWS_S3\": ", "not a JSON document"},
        RefusedCase{"NotAnObject", "[\"https://a.example/\"]", "not a JSON object"},
        RefusedCase{"NotAText", R"({"PROD_AWS_S3": 42})", "PROD_AWS_S3: not a text"},
        RefusedCase{"FileScheme", R"({"PROD_AWS_S3": "file:///etc/"})", "not an http or https address"},
        RefusedCase{"ScriptPage", R"j({"SUPPORT_PAGE_URL": "javascript:alert(1)"})j",
                    "not an http, https or mailto"},
        RefusedCase{"MailToForAServer", R"({"PROD_AWS_S3": "mailto:a@b.example"})", "not an http or https"},
        RefusedCase{"NoHost", R"({"PROD_SW_CONFIGURATION_JSON": "https:///config.json"})", "not an http"},
        RefusedCase{"Blank", R"({"PROD_SW_CONFIGURATION_JSON": "https://a.example/my config.json"})",
                    "not an http"},
        RefusedCase{"BaseWithoutSlash", R"({"DEV_AWS_S3": "https://a.example/bundles"})", "end with \"/\""},
        RefusedCase{"ApiBase", R"({"API_BASE_STAGING": "https://a.example/api/v2"})", "\"/api/v1\""},
        RefusedCase{"WordListWithoutQuery", R"({"DEV_SW_LOCALIZATION_JSON": "https://a.example/w.json"})",
                    "\"?versionId=\""},
        RefusedCase{"InfoPage", R"({"INFO_AND_TIPS_IOS_URL": "https://a.example/info_android.html"})",
                    "info_and_tips/info_ios.html"},
        // One bad entry spoils the good ones before it.
        RefusedCase{"GoodThenBad", R"({"PROD_AWS_S3": "https://new.example/", "STORE_IOS": "itms://x"})",
                    "STORE_IOS"}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return std::string(p.param.name); });

TEST_F(AppConfigTest, MissingFileIsAnErrorAndKeepsTheConfiguration) {
  // A fresh temporary directory makes sure that no absent.json exists.
  testing::TempDir dir;
  sw::Status status = AppConfig::Load(dir.path() / "absent.json");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(AppConfig::Get(), AppConfig::Defaults());
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: configuration"));
}

}  // namespace
}  // namespace sprig
