// Analytics services append one JSON object per line to the logs folder's file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Opens the file in binary mode so that a stray carriage return stays visible. getline drops each
// newline, so a file ending in one gives no extra empty entry, and a missing file gives an empty
// list.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test a folder of its own, removed before and after, so the lines a test counts are
// the ones it wrote itself.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
    // The process id keeps parallel runs apart and the test name keeps the tests of one process
    // apart.
    root_ = fs::temp_directory_path() / ("sw_device_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left. The folder is not created here: tests start
    // without it.
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(AnalyticsTest, TwoServicesWriteTypedEventsAsJsonLines) {
  // The logs folder does not exist yet: the first event creates it.
  Device device(DeviceOptions{.headless = true, .logsFolder = root_ / "data" / "logs"});
  // The clock captures this variable by reference, so assigning 13 below moves the device's time
  // for the second event.
  double now = 12.5;
  device.SetClock([&] { return now; });
  AnalyticsService& production = device.Analytics(kProductionAnalytics);
  AnalyticsService& development = device.Analytics(kDevelopmentAnalytics);
  EXPECT_EQ(&device.Analytics("production"), &production);  // one instance per name

  // One parameter of each kind: text, whole number, fraction and flag. The puzzle is the text "12"
  // and must not come back as the number 12.
  EXPECT_TRUE(production.LogEvent(
      "puzzle_won",
      {{"puzzle", std::string("12")}, {"stars", std::int64_t{3}}, {"seconds", 81.5}, {"first_time", true}}));
  now = 13;
  EXPECT_TRUE(development.LogEvent("menu_opened"));

  ASSERT_EQ(device.AnalyticsFile(), root_ / "data" / "logs" / "analytics.jsonl");
  auto lines = ReadLines(device.AnalyticsFile());
  ASSERT_EQ(lines.size(), 2u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["service"], "production");
  EXPECT_EQ(first["event"], "puzzle_won");
  EXPECT_EQ(first["time"], 12.5);
  EXPECT_EQ(first["params"],
            nlohmann::json({{"puzzle", "12"}, {"stars", 3}, {"seconds", 81.5}, {"first_time", true}}));
  // The JSON library treats 3 and 3.0 as equal, so the comparison above would accept either; this
  // line pins the stored kind.
  EXPECT_TRUE(first["params"]["stars"].is_number_integer());
  // The wall clock cannot be predicted, so only the length of the stamp is compared, 20
  // characters.
  EXPECT_EQ(first["utc"].get<std::string>().size(), std::string("2026-05-01T10:00:00Z").size());
  auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["service"], "development");
  EXPECT_EQ(second["time"], 13.0);
  // An event without parameters still carries an empty object; a missing key would read as null
  // and fail here.
  EXPECT_EQ(second["params"], nlohmann::json::object());
}

TEST_F(AnalyticsTest, AwkwardTextStaysOnOneLine) {
  Device device(DeviceOptions{.headless = true, .logsFolder = root_});
  AnalyticsService& service = device.Analytics(kProductionAnalytics);
  // The byte C3 opens a two-byte UTF-8 sequence whose second byte is absent. The JSON library's
  // dump throws on such text by default.
  const std::string invalidUtf8 = "caf\xC3";
  // Written unescaped, these line breaks would split one record over several lines, and the count
  // of three below would fail.
  ASSERT_TRUE(service.LogEvent("line\nbreak", {{"quote", std::string("say \"hi\"\r\n")}}));
  ASSERT_TRUE(service.LogEvent(invalidUtf8, {{invalidUtf8, invalidUtf8}}));
  ASSERT_TRUE(service.LogEvent("niño", {{"ñ", std::string("¿qué?")}}));

  auto lines = ReadLines(device.AnalyticsFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "line\nbreak");
  EXPECT_EQ(nlohmann::json::parse(lines[0])["params"]["quote"], "say \"hi\"\r\n");
  // Only asks that the line parses; what stands in for the broken byte is left open.
  EXPECT_NO_THROW(nlohmann::json::parse(lines[1]));
  EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["ñ"], "¿qué?");
}

TEST_F(AnalyticsTest, DisabledServiceWritesNothing) {
  Device device(DeviceOptions{.headless = true, .logsFolder = root_});
  AnalyticsService& production = device.Analytics(kProductionAnalytics);
  AnalyticsService& development = device.Analytics(kDevelopmentAnalytics);
  // The switch belongs to one service: the other keeps writing to the same file.
  production.SetEnabled(false);
  EXPECT_FALSE(production.LogEvent("dropped"));
  EXPECT_TRUE(development.LogEvent("kept"));
  auto lines = ReadLines(device.AnalyticsFile());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "kept");
}

TEST_F(AnalyticsTest, ServicesFollowTheLogsFolderSetLater) {
  Device device(DeviceOptions{.headless = true});
  // This reference is taken before there is a folder and used again after one is set, so callers
  // may keep it across the change.
  AnalyticsService& service = device.Analytics(kProductionAnalytics);
  // No folder yet: dropped, with one warning.
  EXPECT_FALSE(service.LogEvent("early"));
  EXPECT_FALSE(service.LogEvent("early again"));
  int warnings = 0;
  // Each comparison adds 0 or 1, so two dropped events with a single warning give 1.
  for (const auto& line : Log::History())
    warnings += line.find("Analytics 'production'") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  device.SetLogsFolder(root_ / "logs");
  EXPECT_TRUE(service.LogEvent("later"));
  EXPECT_TRUE(device.Analytics("new").LogEvent("new service"));
  auto lines = ReadLines(root_ / "logs" / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "later");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["service"], "new");
}

TEST_F(AnalyticsTest, UnwritableFileIsAWarningNotACrash) {
  // Opening a folder for writing fails even for a privileged user, whom permission bits would not
  // stop.
  fs::create_directories(root_ / "analytics.jsonl");  // a folder where the file should be
  Device device(DeviceOptions{.headless = true, .logsFolder = root_});
  EXPECT_FALSE(device.Analytics(kProductionAnalytics).LogEvent("lost"));
  EXPECT_FALSE(device.Analytics(kProductionAnalytics).LogEvent("lost again"));
  EXPECT_TRUE(Log::HistoryContains("cannot write"));
}

}  // namespace
}  // namespace sw
