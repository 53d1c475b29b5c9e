// Daily challenges, the monthly puzzle and seasons, the countdown, the star
// carry-over of the navigation bar, and the daily request against the real
// reference server.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <mutex>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "game/api/LoginManager.h"
#include "game/content/AccountProgress.h"
#include "game/content/DailyChallengesManager.h"
#include "game/content/SeasonalContent.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/GameClock.h"
#include "game/loader/BundleFetch.h"
#include "game/menu/DailyCountdown.h"
#include "game/menu/NavigationBar.h"
#include "game/progression/StarSystemManager.h"
#include "server/Server.h"
#include "tests/game/content/ContentTestSupport.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using Challenge = DailyChallengePuzzleDefinition;

Challenge Make(int32_t id, const std::string& date, int32_t score = 0) {
  return Challenge(id, std::string("classic"), std::string("https://cdn.example/d"), score,
                   *PuzzleDefinitionFactory::ParseDateTime(date));
}

bool LogHas(const std::string& text) {
  return sw::Log::HistoryContains(text);
}

class DailyTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    DailyChallengesManager::ResetForTests();
  }
  void TearDown() override {
    DailyChallengesManager::ResetForTests();
    GameTest::TearDown();
  }
};

TEST(DailyDateTest, RoundTripFormKeepsTheOffset) {
  struct Case {
    LocalDateTime t;
    const char* text;
  } cases[] = {
      {{2024, 3, 5, 14, 7, 9, 123456, 60}, "2024-03-05T14:07:09.1234560+01:00"},
      {{2024, 12, 31, 23, 59, 59, 999999, -330}, "2024-12-31T23:59:59.9999990-05:30"},
      {{2025, 1, 1, 0, 0, 0, 0, 0}, "2025-01-01T00:00:00.0000000+00:00"},
      {{2027, 6, 1, 9, 30, 0, 0, 765}, "2027-06-01T09:30:00.0000000+12:45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameClock::RoundTripText(c.t), c.text);
    // What the backend reads back is the same instant and offset.
    auto back = GameClock::ParseIso8601(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->offsetMinutes, c.t.offsetMinutes);
  }
}

TEST(DailyCountdownTest, CountsToTheNextMidnightAndEndsOnceReached) {
  struct Case {
    LocalDateTime start, now;
    const char* hours;
    const char* minutes;
    bool reached;
  } cases[] = {
      // 22:05:30 shows 01:54.
      {{2027, 3, 1, 22, 5, 30, 0, 60}, {2027, 3, 1, 22, 5, 30, 0, 60}, "01", "54", false},
      {{2027, 3, 1, 20, 33, 0, 0, 60}, {2027, 3, 1, 20, 33, 0, 0, 60}, "03", "27", false},
      // Half a second before midnight: not yet.
      {{2027, 3, 1, 23, 59, 0, 0, 60}, {2027, 3, 1, 23, 59, 59, 500000, 60}, "00", "00", false},
      // The exact tick, a late frame, a resume the morning after.
      {{2027, 3, 1, 23, 59, 0, 0, 60}, {2027, 3, 2, 0, 0, 0, 0, 60}, "00", "00", true},
      {{2027, 3, 1, 23, 59, 0, 0, 60}, {2027, 3, 2, 0, 0, 1, 300000, 60}, "00", "00", true},
      {{2027, 3, 1, 23, 59, 0, 0, 60}, {2027, 3, 2, 8, 15, 0, 0, 60}, "00", "00", true},
      // Across a month and a year end.
      {{2027, 2, 28, 12, 0, 0, 0, 60}, {2027, 2, 28, 12, 0, 0, 0, 60}, "12", "00", false},
      {{2027, 12, 31, 23, 0, 0, 0, 60}, {2028, 1, 1, 0, 0, 0, 0, 60}, "00", "00", true},
      // Daylight saving: spring forward (01:00 +01:00 is followed by 03:00 +02:00) on the day
      // after; autumn: the clock goes back from 23:30 +02:00 to 22:30 +01:00 on the wall.
      {{2027, 3, 27, 23, 30, 0, 0, 60}, {2027, 3, 28, 0, 30, 0, 0, 120}, "00", "00", true},
      {{2027, 10, 30, 23, 30, 0, 0, 120}, {2027, 10, 30, 22, 30, 0, 0, 60}, "01", "30", false},
  };
  for (const Case& c : cases) {
    const DailyCountdown countdown = DailyCountdown::Towards(c.start, DailyChallengesManager::DELIVERY_HOUR);
    const DailyCountdown::Left left = countdown.LeftAt(c.now);
    EXPECT_EQ(left.HoursText(), c.hours) << GameClock::RoundTripText(c.now);
    EXPECT_EQ(left.MinutesText(), c.minutes) << GameClock::RoundTripText(c.now);
    EXPECT_EQ(left.reached, c.reached) << GameClock::RoundTripText(c.now);
  }
  // A delivery hour later in the day is today's when the hour is below it.
  const DailyCountdown six = DailyCountdown::Towards({2027, 3, 1, 5, 0, 0, 0, 0}, 6);
  EXPECT_EQ(six.target.day, 1);
  EXPECT_EQ(six.target.hour, 6);
}

TEST_F(DailyTest, ScoresKeepTheBestAndOneChallengePerDate) {
  ChallengesSet set;
  set.Upsert(Make(7, "2027-03-01", 2));
  set.Upsert(Make(7, "2027-03-01", 3));
  set.Upsert(Make(7, "2027-03-01", 1));
  set.Upsert(Make(9, "2027-03-01", 1));  // the first one recorded for the date stays
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->first.id, 7);
  EXPECT_EQ(set.begin()->second, 3);
  set.Add(Make(8, "2027-02-28", 1));
  EXPECT_EQ(set.begin()->first.id, 8);  // earliest first
}

TEST_F(DailyTest, AWonChallengeStaysWonAcrossARestartAndANewDay) {
  DailyChallengesManager::CurrentChallenge = Make(1001, "2027-03-01T00:00:00+01:00");
  DailyChallengesManager::SetCurrentChallengeAsCompleted(2);
  DailyChallengesManager::SetCurrentChallengeAsCompleted(3);
  EXPECT_TRUE(DailyChallengesManager::IsCurrentChallengeCompleted());
  EXPECT_EQ(DailyChallengesManager::GetChallengeSource(Make(1001, "2027-03-01")), "daily");

  // A new run: nothing in memory, the store read again from its file.
  DailyChallengesManager::ResetForTests();
  RestartStore();
  DailyChallengesManager::LoadCompletedChallenges();
  // The next day's challenge is not won; the one before still is, with its best score.
  DailyChallengesManager::CurrentChallenge = Make(1002, "2027-03-02T00:00:00+01:00");
  EXPECT_FALSE(DailyChallengesManager::IsCurrentChallengeCompleted());
  EXPECT_TRUE(DailyChallengesManager::IsChallengeCompleted(Make(1001, "2027-03-01")));
  auto won = DailyChallengesManager::GetCompletedPuzzlesOfType(Challenge::PuzzleType::Classic);
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0].score, 3);
  EXPECT_EQ(DailyChallengesManager::GetChallengeSource(won[0]), "past");
  // A garbled record is skipped with a logged error, never a crash.
  CustomPlayerPrefs::SetString(DailyChallengesManager::COMPLETED_CHALLENGES_TAG, "[1, {\"id\": \"x\"}");
  DailyChallengesManager::ResetForTests();
  DailyChallengesManager::LoadCompletedChallenges();
  EXPECT_TRUE(DailyChallengesManager::CompletedChallenges.empty());
  EXPECT_TRUE(LogHas("brask error:"));
}

// The won challenge is the leaving account's progress: the next account on the
// device finds today's challenge to play, also after a restart.
TEST_F(DailyTest, AnAccountChangeForgetsTheWonChallenges) {
  DailyChallengesManager::CurrentChallenge = Make(1001, "2027-03-01T00:00:00+01:00");
  DailyChallengesManager::SetCurrentChallengeAsCompleted(3);
  ASSERT_TRUE(DailyChallengesManager::IsCurrentChallengeCompleted());
  AccountProgress::Forget();
  EXPECT_FALSE(DailyChallengesManager::IsCurrentChallengeCompleted());
  DailyChallengesManager::ResetForTests();
  RestartStore();
  DailyChallengesManager::LoadCompletedChallenges();
  DailyChallengesManager::CurrentChallenge = Make(1001, "2027-03-01T00:00:00+01:00");
  EXPECT_FALSE(DailyChallengesManager::IsCurrentChallengeCompleted());
}

TEST_F(DailyTest, SeasonsAndTheMonthlyPuzzleFollowTheConfiguration) {
  using S = SeasonalContentManager::Season;
  EXPECT_EQ(SeasonalContentManager::CurrentSeason(), S::Summer);
  EXPECT_EQ(MonthlyPuzzleManager::MonthlyPuzzleId(), "");
  struct Case {
    const char* document;
    S season;
    const char* monthly;
  } cases[] = {
      {R"({"season": "Winter", "monthly_puzzle": "202501"})", S::Winter, "202501"},
      {R"({"season": "Spring"})", S::Spring, "202501"},  // no member: kept
      {R"({"season": "winter", "monthly_puzzle": ""})", S::Fall, ""},
      {R"({"season": "Summer", "monthly_puzzle": "202502"})", S::Summer, "202502"},
      {R"({"season": 3, "monthly_puzzle": null})", S::Fall, ""},
      {R"({"season": "Winter", "monthly_puzzle": 7})", S::Winter, ""},
      {R"({})", S::Winter, ""},
  };
  for (const Case& c : cases) {
    const auto json = nlohmann::json::parse(c.document);
    MonthlyPuzzleManager::GetMonthlyPuzzleFromRemote(json);
    SeasonalContentManager::GetSeasonFromRemote(json);
    EXPECT_EQ(SeasonalContentManager::CurrentSeason(), c.season) << c.document;
    EXPECT_EQ(MonthlyPuzzleManager::MonthlyPuzzleId(), c.monthly) << c.document;
  }
  CustomPlayerPrefs::SetString(SeasonalContentManager::CurrentSeasonTag, "Monsoon");
  EXPECT_EQ(SeasonalContentManager::CurrentSeason(), S::Summer);
  // Only letters and digits become a file name or a server path.
  for (const char* bad : {"", "../x", "2025/01", "a b", "x%2e", "202501-"})
    EXPECT_FALSE(MonthlyPuzzleManager::IsPlainMonthlyId(bad)) << bad;
  EXPECT_TRUE(MonthlyPuzzleManager::IsPlainMonthlyId("202501"));
}

TEST_F(DailyTest, OlderStarRecordsAreCarriedOverOnceAndNeverLost) {
  const auto legacy = [](const char* id, int v) {
    CustomPlayerPrefs::SetInt(std::string("PUZZLE_SCORE_TAG_Normal_") + id, v);
  };
  // The inputs: an older record only; both (the current one wins); the current one only;
  // neither; an older record of another kind; a zero older record.
  legacy("00001", 3);
  legacy("00002", 1);
  StarSystemManager::SetScore("00002", 2);
  StarSystemManager::SetScore("00003", 1);
  CustomPlayerPrefs::SetInt("PUZZLE_SCORE_TAG_Featured_00005", 2);
  legacy("00006", 0);
  std::vector<PuzzleEntry> entries;
  for (const char* id : {"00001", "00002", "00003", "00004", "00005", "00006"})
    entries.push_back({id, "", {}});
  std::map<std::string, int32_t> migrated;
  EXPECT_EQ(NavigationBarController::MigrateLegacyScores(PuzzleType::Normal, entries, migrated), 3u);
  EXPECT_EQ(migrated, (std::map<std::string, int32_t>{{"00001", 3}}));
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);
  EXPECT_EQ(StarSystemManager::GetScore("00002"), 2);
  EXPECT_EQ(StarSystemManager::GetScore("00005"), 0);
  // The older record stays; the next visit has nothing to carry over.
  EXPECT_EQ(StarSystemManager::GetScoreLegacy(PuzzleType::Normal, "00001"), 3);
  migrated.clear();
  EXPECT_EQ(NavigationBarController::MigrateLegacyScores(PuzzleType::Normal, entries, migrated), 3u);
  EXPECT_TRUE(migrated.empty());
}

// The banners keep a download only once it opens as a bundle, atomically, and give up on a
// server that stops sending.
TEST_F(DailyTest, BannerDownloadsFollowTheLoadersRules) {
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  const std::vector<uint8_t> bundle = contenttest::TinyBundle("monthly202501");
  test::LoopbackHttpServer server([&](const std::string& target) {
    if (target == "/good") return test::HttpAnswer{200, contenttest::AsText(bundle)};
    if (target == "/garbage") return test::HttpAnswer{200, "<html>captive portal</html>"};
    return test::HttpAnswer{200, "", true};  // hangs
  });
  ASSERT_TRUE(server.Start());
  sw::SceneManager::RegisterScene("FetchScene", [](sw::Scene&) { sw::Object::Create("Runner"); });
  sw::SceneManager::LoadSceneImmediate("FetchScene");
  sw::Object* runner = sw::Object::Find("Runner");
  auto* holder = runner->AddComponent<DailyChallengesManager>();
  const std::filesystem::path kept = AppServices::Folders().documentsFolder() / "monthly202501";
  const auto run = [&](const std::string& address, int frames = 3000) {
    auto fetch = std::make_shared<BundleFetch>();
    sw::RoutineHandle h = holder->StartRoutine(fetch->Run(kept.string(), address));
    EXPECT_TRUE(test::FramesUntil([&] { return h->finished(); }, frames, std::chrono::seconds(30)));
    return fetch;
  };
  // Not a bundle: nothing kept. A local address: refused.
  EXPECT_FALSE(run(server.Url("/garbage"))->bundle);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_FALSE(run("file:///etc/hostname")->bundle);
  EXPECT_TRUE(LogHas("brask error: monthly202501 cannot be downloaded"));
  // A stalled server is given up after the loader's 20 s without a byte.
  auto stalled = run(server.Url("/hang"), 60 * 25);
  EXPECT_FALSE(stalled->bundle);
  EXPECT_TRUE(LogHas("no data for 20 s"));
  // A good one is kept, with no temporary file beside it, and read from there next time.
  auto good = run(server.Url("/good"));
  ASSERT_TRUE(good->bundle);
  EXPECT_EQ(good->source, BundleFetch::Source::Server);
  good->bundle->Release(false);
  EXPECT_TRUE(std::filesystem::exists(kept));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(kept.parent_path()))
    if (e.path().filename().string().rfind("monthly", 0) == 0) ++files;
  EXPECT_EQ(files, 1u);
  auto again = run(server.Url("/garbage"));
  ASSERT_TRUE(again->bundle);
  EXPECT_EQ(again->source, BundleFetch::Source::Documents);
  again->bundle->Release(false);
  // A kept copy that no longer opens is deleted.
  contenttest::WriteText(kept, "truncated");
  EXPECT_FALSE(run(server.Url("/garbage"))->bundle);
  EXPECT_FALSE(std::filesystem::exists(kept));
}

// A banner fetches the small bundle beside the puzzle's and keeps nothing; a
// server without one sends the whole puzzle (kept, as before); a kept puzzle
// gives the banner without a request.
TEST_F(DailyTest, ABannerFetchesItsSmallBundleNotTheWholePuzzle) {
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  const std::vector<uint8_t> whole = contenttest::TinyBundle("monthly202501");
  const std::vector<uint8_t> small = contenttest::TinyBundle("monthly202501_banner");
  std::vector<std::string> asked;
  std::mutex askedLock;
  test::LoopbackHttpServer server([&](const std::string& target) {
    {
      std::lock_guard<std::mutex> hold(askedLock);
      asked.push_back(target);
    }
    if (target == "/with/monthly202501") return test::HttpAnswer{200, contenttest::AsText(whole)};
    if (target == "/with/monthly202501_banner") return test::HttpAnswer{200, contenttest::AsText(small)};
    if (target == "/without/monthly202501") return test::HttpAnswer{200, contenttest::AsText(whole)};
    return test::HttpAnswer{404, "not found"};
  });
  ASSERT_TRUE(server.Start());
  sw::SceneManager::RegisterScene("FetchScene", [](sw::Scene&) { sw::Object::Create("Runner"); });
  sw::SceneManager::LoadSceneImmediate("FetchScene");
  auto* holder = sw::Object::Find("Runner")->AddComponent<DailyChallengesManager>();
  const std::filesystem::path kept = AppServices::Folders().documentsFolder() / "monthly202501";
  const auto run = [&](const std::string& address) {
    {
      std::lock_guard<std::mutex> hold(askedLock);
      asked.clear();
    }
    auto fetch = std::make_shared<BannerFetch>();
    sw::RoutineHandle h = holder->StartRoutine(fetch->Run(kept.string(), address));
    EXPECT_TRUE(test::FramesUntil([&] { return h->finished(); }, 3000, std::chrono::seconds(30)));
    if (fetch->bundle) fetch->bundle->Release(false);
    std::lock_guard<std::mutex> hold(askedLock);
    return std::make_pair(fetch, asked);
  };
  const struct {
    const char* address;
    bool small;
    std::vector<std::string> asked;
    bool keptAfter;
  } cases[] = {
      {"/with/monthly202501", true, {"/with/monthly202501_banner"}, false},
      {"/without/monthly202501", false, {"/without/monthly202501_banner", "/without/monthly202501"}, true},
      // Kept now: read from the documents folder, nothing asked.
      {"/with/monthly202501", false, {}, true},
  };
  for (const auto& c : cases) {
    const auto [fetch, seen] = run(server.Url(c.address));
    ASSERT_TRUE(fetch->bundle) << c.address;
    EXPECT_EQ(fetch->small, c.small) << c.address;
    EXPECT_EQ(seen, c.asked) << c.address;
    EXPECT_EQ(std::filesystem::exists(kept), c.keptAfter) << c.address;
  }
  const struct {
    const char* address;
    const char* banner;
  } addresses[] = {
      {"https://cdn.example.org/ios/daily_challenges/daily1001",
       "https://cdn.example.org/ios/daily_challenges/daily1001_banner"},
      {"https://cdn.example.org/daily1001?signature=abc", ""},
      {"https://cdn.example.org/daily1001#x", ""},
      {"file:///documents/daily1001", ""},
      {"", ""},
  };
  for (const auto& a : addresses) EXPECT_EQ(BannerFetch::BannerAddress(a.address), a.banner) << a.address;
}

// The game's request against the reference server: the date goes in as it is,
// "+" included, and the server reads it literally.
class DailyServerTest : public DailyTest {
 protected:
  void SetUp() override {
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    DailyTest::SetUp();
    const auto dir = root() / "server";
    std::filesystem::create_directories(dir / "content/ios/daily_challenges");
    std::ofstream(dir / "content/content.json") << R"({"daily_challenges": [], "monthly_puzzles": []})";
    std::ofstream(dir / "daily.json") << R"({"challenges": [
      {"date": "2027-03-01", "id": 77, "kind": "classic", "path": "daily_challenges/daily1001"},
      {"date": "2027-03-02", "id": 78, "kind": "classic", "path": "daily_challenges/daily1002"},
      {"date": "2027-03-03", "id": 79, "kind": "classic", "iosBundleUrl": "file:///etc/passwd",
       "androidBundleUrl": "file:///etc/passwd"}]})";
    sprig::server::ServerOptions o;
    o.port = 0;
    o.dataDir = dir / "data";
    o.contentDir = dir / "content";
    o.dailyFile = dir / "daily.json";
    o.threads = 4;
    server_ = std::make_unique<sprig::server::Server>(o);
    ASSERT_EQ(server_->Start(), "");
    AppConfig config = AppConfig::Defaults();
    config.apiBaseProduction = server_->PublicUrl() + "/api/v1";
    AppConfig::Set(config);
    sw::SceneManager::RegisterScene("DailyTestScene", [](sw::Scene&) {
      sw::Object::Create("Daily")->AddComponent<DailyChallengesManager>();
    });
    sw::SceneManager::LoadSceneImmediate("DailyTestScene");
    Frames(1);
    ASSERT_TRUE(DailyChallengesManager::sharedInstance);
  }
  void TearDown() override {
    sw::HttpClient::Shared().AbortAll();
    server_.reset();
    AppConfig::Reset();
    GameClock::UseSystemClock();
    DailyTest::TearDown();
  }
  // Fetches at `now`; whether a challenge arrived (else an error was raised).
  bool FetchAt(const char* now) {
    EXPECT_TRUE(GameClock::StartAt(now));
    int updated = 0, errors = 0;
    DailyChallengesManager::onChallengeUpdated.Add([&] { ++updated; });
    DailyChallengesManager::onError.Add([&] { ++errors; });
    DailyChallengesManager* m = DailyChallengesManager::sharedInstance.get();
    m->StartRoutine(m->GetDailyChallengeFromRemote());
    EXPECT_TRUE(test::FramesUntil([&] { return updated + errors > 0; }, 2000));
    DailyChallengesManager::onChallengeUpdated.Clear();
    DailyChallengesManager::onError.Clear();
    return updated == 1;
  }
  std::unique_ptr<sprig::server::Server> server_;
};

TEST_F(DailyServerTest, TheDayOfTheDevicesOwnCalendarAndOffset) {
  ASSERT_TRUE(GameClock::StartAt("2027-03-01T23:30:00+01:00"));
  EXPECT_EQ(
      DailyChallengesManager::RequestAddress(),
      server_->PublicUrl() + "/api/v1/daily_challenges/current.json?date=2027-03-01T23:30:00.0000000+01:00");
  ASSERT_TRUE(FetchAt("2027-03-01T23:30:00+01:00"));
  EXPECT_EQ(DailyChallengesManager::CurrentChallenge->id, 77);
  // The same instant in another offset is already the next day there.
  ASSERT_TRUE(FetchAt("2027-03-02T00:30:00+02:00"));
  EXPECT_EQ(DailyChallengesManager::CurrentChallenge->id, 78);
  // And an instant already on March 2 in UTC is still March 1 five hours west.
  ASSERT_TRUE(FetchAt("2027-03-01T20:00:00-05:00"));
  EXPECT_EQ(DailyChallengesManager::CurrentChallenge->id, 77);
}

// A backend that never answers: the request gives up within its limit and the banner hears of
// the failure (its error panel, with the retry button), instead of waiting for ever.
TEST_F(DailyServerTest, AServerThatNeverAnswersFailsTheRequestInTime) {
  test::LoopbackHttpServer silent([](const std::string&) { return test::HttpAnswer{.hang = true}; });
  ASSERT_TRUE(silent.Start());
  AppConfig config = AppConfig::Get();
  config.apiBaseProduction = silent.Url("/api/v1");
  AppConfig::Set(config);
  const double start = sw::Time::unscaledTime();
  EXPECT_FALSE(FetchAt("2027-03-02T10:00:00+01:00"));
  EXPECT_LE(sw::Time::unscaledTime() - start, DailyChallengesManager::REQUEST_TIME_LIMIT + 0.5);
  EXPECT_TRUE(LogHas("API Error: no answer within 15 s"));
  silent.Stop();
}

TEST_F(DailyServerTest, ABundleAddressThatIsNoWebAddressFailsTheRequest) {
  ASSERT_TRUE(FetchAt("2027-03-02T10:00:00+01:00"));
  EXPECT_FALSE(FetchAt("2027-03-03T10:00:00+01:00"));
  EXPECT_TRUE(LogHas("brask error: the daily challenge 79"));
  EXPECT_EQ(DailyChallengesManager::CurrentChallenge->id, 78);  // the one before stays
  // A day without a challenge is a failed request too.
  EXPECT_FALSE(FetchAt("2027-03-09T10:00:00+01:00"));
  EXPECT_TRUE(LogHas("API Error: "));
}

}  // namespace
}  // namespace sprig
