// The connection check against a loopback server that answers, fails, refuses
// or hangs, counted in frame time on the fixed step; the automated-test switch;
// and the alert of the one-argument form.

#include "game/foundation/ConnectionUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/CustomGlobals.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "tests/game/localization/LoopbackHttpServer.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Points the connection check at a local server whose path decides the outcome, starts a check,
// and steps frames until the callback reports. The report arrives while frames run, so tests wait
// with FramesUntil and measure in frame time instead of wall time. Teardown aborts open requests
// before it stops the server, and resets the shared configuration before the base fixture goes
// down.
class ConnectionUtilsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    // Keeps a proxy set in the environment from taking the loopback requests. Both spellings are
    // set because programs differ in which one they read.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    GameTest::SetUp();
    ASSERT_TRUE(server_.Start());
    sw::SceneManager::RegisterScene("ConnectionTestScene",
                                    [](sw::Scene&) { sw::Object::Create("Anything"); });
    sw::SceneManager::LoadSceneImmediate("ConnectionTestScene");
  }
  void TearDown() override {
    // Hanging requests may still be open here, so they are aborted before their server goes away.
    sw::HttpClient::Shared().AbortAll();
    server_.Stop();
    AppConfig::Reset();
    GameTest::TearDown();
  }

  // Replaces the whole configuration with the defaults plus this one address. Call it before
  // starting a check: one already started keeps the address it began with, as the side-by-side
  // test shows.
  void CheckAddress(const std::string& url) {
    AppConfig config = AppConfig::Defaults();
    config.connectionCheckUrl = url;
    AppConfig::Set(config);
  }

  // Starts a check and returns where its outcome and the frame time of its report go.
  void StartCheck() {
    ConnectionUtils& checker = ConnectionUtils::GetInstance();
    started_ = sw::Time::time();
    // The callback writes to the fixture's own fields, so it must not run once the fixture is
    // gone. It counts its calls, so that a second report would show up.
    checker.StartRoutine(checker.CheckInternetConnection([this](bool connected) {
      ++reports_;
      connected_ = connected;
      reportedAfter_ = sw::Time::time() - started_;
    }));
  }

  // The path alone picks the answer. "/hang" has no branch of its own: it falls through to the
  // last line, where the third field makes the server hold the request open.
  test::LoopbackHttpServer server_{[](const std::string& target) {
    if (target == "/ok") return test::HttpAnswer{200, "{}"};
    if (target == "/broken") return test::HttpAnswer{503, "down"};
    return test::HttpAnswer{200, "", true};  // everything else hangs
  }};
  // Empty means no report yet, which is different from a report of false.
  std::optional<bool> connected_;
  int reports_ = 0;
  double started_ = 0;
  double reportedAfter_ = -1;
};

// The address is a function because the cases are built before any fixture exists. The test calls
// it once its own server is running.
struct AnswerCase {
  const char* name;
  std::string (*url)(test::LoopbackHttpServer&);
  bool connected;
};

class ConnectionAnswerTest : public ConnectionUtilsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConnectionAnswerTest, ReportsAsSoonAsTheRequestEnds) {
  CheckAddress(GetParam().url(server_));
  StartCheck();
  ASSERT_TRUE(test::FramesUntil([&] { return connected_.has_value(); }));
  EXPECT_EQ(*connected_, GetParam().connected);
  EXPECT_LT(reportedAfter_, 1.0) << "long before the 6 s limit";
  // The condition is never true, so this simply runs 30 more frames, enough for a wrong second
  // report to be counted below.
  test::FramesUntil([] { return false; }, 30);
  EXPECT_EQ(reports_, 1);
}

// A 503 counts as not connected although the server was reached. The refusing case ignores the
// running server and takes an address where nothing accepts the connection.
INSTANTIATE_TEST_SUITE_P(
    Server, ConnectionAnswerTest,
    ::testing::Values(
        AnswerCase{"Answers", [](test::LoopbackHttpServer& s) { return s.Url("/ok"); }, true},
        AnswerCase{"FailsWithStatus", [](test::LoopbackHttpServer& s) { return s.Url("/broken"); }, false},
        AnswerCase{"Refuses",
                   [](test::LoopbackHttpServer&) { return test::LoopbackHttpServer::RefusingUrl("/ok"); },
                   false}),
    [](const ::testing::TestParamInfo<AnswerCase>& p) { return std::string(p.param.name); });

TEST_F(ConnectionUtilsTest, RequestsTheConfiguredAddress) {
  CheckAddress(server_.Url("/ok"));
  StartCheck();
  ASSERT_TRUE(test::FramesUntil([&] { return connected_.has_value(); }));
  // Exactly one request is expected. The assert also guards the index on the next line.
  ASSERT_EQ(server_.Targets().size(), 1u);
  EXPECT_EQ(server_.Targets()[0], "/ok");
}

TEST_F(ConnectionUtilsTest, AHangingRequestIsNotConnectedAfterSixSecondsOfFrameTime) {
  CheckAddress(server_.Url("/hang"));
  StartCheck();
  // Runs to just short of the limit and expects silence. The cap of 400 frames is enough as long
  // as a frame lasts at least 5.9 / 400 = 0.01475 s.
  ASSERT_TRUE(test::FramesUntil([&] { return sw::Time::time() - started_ >= 5.9; }, 400));
  EXPECT_FALSE(connected_.has_value()) << "reported after " << reportedAfter_ << " s";
  ASSERT_TRUE(test::FramesUntil([&] { return connected_.has_value(); }, 60));
  EXPECT_FALSE(*connected_);
  // The report must fall between 6.0 and 6.1 s, so the limit has to be passed but only by a few
  // frames.
  EXPECT_GT(reportedAfter_, 6.0);
  EXPECT_LT(reportedAfter_, 6.1);
  EXPECT_EQ(sw::HttpClient::Shared().PendingCount(), 0u) << "the abandoned request's transfer is cancelled";
}

TEST_F(ConnectionUtilsTest, ACallerThatGoesBeforeTheAnswerHearsNothingAndItsRequestIsCancelled) {
  struct Case {
    const char* name;
    bool withAlert;
  };
  for (const Case& c : {Case{"two callbacks", false}, Case{"the alert form", true}}) {
    SCOPED_TRACE(c.name);
    CheckAddress(server_.Url("/hang"));
    sw::Object* screen = sw::Object::Create("Screen");
    // A bare component is enough as the caller: what matters is that it dies with its object.
    auto* caller = screen->AddComponent<sw::Component>();
    int done = 0, failed = 0;
    if (c.withAlert) {
      ConnectionUtils::PerformWithConnection(*caller, [&] { ++done; });
    } else {
      ConnectionUtils::PerformWithConnection(
          *caller, [&] { ++done; }, [&] { ++failed; });
    }
    test::FramesUntil([] { return false; }, 30);
    // Proves there is a request in flight, so that the zero after the destruction means it was
    // cancelled and not that it never began.
    ASSERT_EQ(sw::HttpClient::Shared().PendingCount(), 1u);
    sw::Object::Destroy(screen);
    // One frame is all the cancellation may take after the object is destroyed.
    test::FramesUntil([] { return false; }, 1);
    EXPECT_EQ(sw::HttpClient::Shared().PendingCount(), 0u) << "its request went with it";
    test::FramesUntil([] { return false; }, 420);  // well past the time limit
    // The alert form has no failure callback to count, so for that form the closed dialog on the
    // next line is the real check.
    EXPECT_EQ(done + failed, 0);
    EXPECT_FALSE(AlertDialog::IsOpen());
  }
}

TEST_F(ConnectionUtilsTest, TheLimitCountsRealFrameTimeWhileTheGameIsPaused) {
  CheckAddress(server_.Url("/hang"));
  // With the scale at zero, scaled time stands still. A limit counted in scaled time would never
  // pass, and the wait below would run out of its 400 frames.
  sw::Time::SetTimeScale(0);
  StartCheck();
  ASSERT_TRUE(test::FramesUntil([&] { return connected_.has_value(); }, 400));
  EXPECT_FALSE(*connected_);
}

TEST_F(ConnectionUtilsTest, ACheckAddressThatIsNotOnTheWebIsNotAConnection) {
  const std::filesystem::path local = root() / "content.json";
  // The file exists and can be read, so the false below comes from the kind of address and not
  // from a missing file.
  std::ofstream(local) << "{}";
  CheckAddress("file://" + local.string());
  StartCheck();
  ASSERT_TRUE(test::FramesUntil([&] { return connected_.has_value(); }));
  EXPECT_FALSE(*connected_);
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: a request to an address that is not http or https"));
}

TEST_F(ConnectionUtilsTest, SeveralChecksRunSideBySide) {
  ConnectionUtils& checker = ConnectionUtils::GetInstance();
  std::optional<bool> first, second;
  CheckAddress(server_.Url("/hang"));
  checker.StartRoutine(checker.CheckInternetConnection([&](bool c) { first = c; }));
  // The address changes while the first check is under way. The first must stay with "/hang", or
  // it would also report a connection.
  CheckAddress(server_.Url("/ok"));
  checker.StartRoutine(checker.CheckInternetConnection([&](bool c) { second = c; }));
  ASSERT_TRUE(test::FramesUntil([&] { return second.has_value(); }));
  EXPECT_TRUE(*second);
  EXPECT_FALSE(first.has_value());
  ASSERT_TRUE(test::FramesUntil([&] { return first.has_value(); }, 400));
  EXPECT_FALSE(*first);
}

TEST_F(ConnectionUtilsTest, SharedInstanceLivesOnAnObjectThatSurvivesSceneChanges) {
  ConnectionUtils& checker = ConnectionUtils::GetInstance();
  EXPECT_EQ(checker.object()->name(), "ConnectionUtils");
  EXPECT_EQ(&ConnectionUtils::GetInstance(), &checker);
  // A handle goes null when its object is destroyed, even if a new holder is later built at the
  // same address: only the very same object keeps it alive through the scene change.
  const sw::Ref<ConnectionUtils> kept(&checker);
  // Loading a scene would destroy ordinary objects of the old one. The two frames after it give
  // any delayed destruction time to happen.
  sw::SceneManager::LoadSceneImmediate("ConnectionTestScene");
  test::FramesUntil([] { return false; }, 2);
  ASSERT_TRUE(kept.alive()) << "the checker was destroyed with the scene";
  EXPECT_EQ(&ConnectionUtils::GetInstance(), kept.get());
}

TEST_F(ConnectionUtilsTest, PerformWithConnectionRunsOneOfTheTwoCallbacks) {
  struct Case {
    std::string url;
    bool connected;
  };
  for (const Case& c : {Case{server_.Url("/ok"), true}, Case{server_.Url("/broken"), false}}) {
    CheckAddress(c.url);
    int done = 0, failed = 0;
    ConnectionUtils::PerformWithConnection([&] { ++done; }, [&] { ++failed; });
    EXPECT_EQ(done + failed, 0) << "nothing runs before the answer";
    ASSERT_TRUE(test::FramesUntil([&] { return done + failed > 0; }));
    // Ten extra frames give the wrong callback, or a second call of the right one, time to show up
    // before the counts are compared.
    test::FramesUntil([] { return false; }, 10);
    EXPECT_EQ(done, c.connected ? 1 : 0) << c.url;
    EXPECT_EQ(failed, c.connected ? 0 : 1) << c.url;
    EXPECT_FALSE(AlertDialog::IsOpen()) << "the two-callback form shows nothing";
  }
}

TEST_F(ConnectionUtilsTest, OfflineTheOneCallbackFormShowsTheNoInternetAlert) {
  // Writes an English word list with just the text the alert needs, before anything opens the
  // dialog, so the message can be compared with a known string.
  std::filesystem::create_directories(root() / "package" / "Text");
  std::ofstream(root() / "package" / "Text" / "localization_en.json") << R"({"noInternet": "No internet!"})";
  RegisterMenuFurnitureScenes();
  CheckAddress(test::LoopbackHttpServer::RefusingUrl("/"));
  int done = 0;
  ConnectionUtils::PerformWithConnection([&] { ++done; });
  ASSERT_TRUE(test::FramesUntil([&] { return AlertDialog::IsOpen(); }));
  EXPECT_EQ(done, 0);
  sw::Object* message = AlertDialog::instance()->FindChild("Panel/ErrorMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<sw::Text>()->text(), "No internet!");
  EXPECT_TRUE(sw::Log::HistoryContains("Connection check failed"));
}

TEST_F(ConnectionUtilsTest, AutomatedTestSwitchRunsTheCallbackAtOnceWithoutARequest) {
  // Turns the switch on for this test only; the guard restores it at the end of the scope.
  CustomGlobals::ScopedBuildSwitch at(CustomGlobals::Configuration::AT_ENABLED, true);
  CheckAddress(server_.Url("/ok"));
  int done = 0, failed = 0;
  ConnectionUtils::PerformWithConnection([&] { ++done; }, [&] { ++failed; });
  ConnectionUtils::PerformWithConnection([&] { ++done; });
  // No frame has run yet, so both callbacks must have been called inside PerformWithConnection
  // itself, one by each form.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(sw::Log::HistoryContains("[AT] Performing callback like there was internet"));
  // Gives a request that was started by mistake time to reach the server before its list is
  // checked.
  test::FramesUntil([] { return false; }, 10);
  EXPECT_TRUE(server_.Targets().empty());
}

}  // namespace
}  // namespace sprig
