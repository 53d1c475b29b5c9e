// The backend client against the fake backend over real HTTP: the session's
// life (guest, refresh, restart), the score download and uploads, the "JWT"
// header rules, answers without the fields read, time limits, the staging
// switch, and no token in the log.

#include "game/api/ApiManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "game/api/ApiConfig.h"
#include "game/api/LoginManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/progression/ProgressionUtils.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig {
namespace {

using test::Behaviour;

class ApiManagerTest : public testing::BackendTest {
 protected:
  static ApiManager& Api() { return ApiManager::GetInstance(); }
  void ExpectNoSecretInLog() {
    for (const auto& account : backend_.Accounts()) {
      for (const std::string& line : sw::Log::History()) {
        EXPECT_EQ(line.find(account.accessToken), std::string::npos) << line;
        EXPECT_EQ(line.find(account.refreshToken), std::string::npos) << line;
      }
    }
  }
};

TEST_F(ApiManagerTest, GuestRefreshAndRestart) {
  ASSERT_TRUE(Run(Api().CreateGuestUser()));
  ASSERT_EQ(backend_.Accounts().size(), 1u);
  const auto guest = backend_.Accounts()[0];
  EXPECT_EQ(LoginManager::Uid(), guest.uid);
  EXPECT_EQ(LoginManager::AccessToken(), guest.accessToken);
  EXPECT_FALSE(LoginManager::IsUserLogged());
  const auto sent = backend_.Requests().back();
  EXPECT_EQ(sent.body, "{}");
  EXPECT_EQ(sent.contentType, "application/json");
  EXPECT_EQ(sent.authorization, "");

  // A registered session elsewhere: refresh exchanges both tokens.
  const auto account = backend_.AddAccount();
  LoginManager::IsUserLogged(true);
  LoginManager::Uid(account.uid);
  LoginManager::AccessToken(account.accessToken);
  LoginManager::RefreshToken(account.refreshToken);
  ASSERT_TRUE(Run(Api().RefreshSession()));
  EXPECT_EQ(backend_.Requests().back().body, R"({"refreshToken":")" + account.refreshToken + R"("})");
  std::string newAccess, newRefresh;
  for (const auto& a : backend_.Accounts())
    if (a.uid == account.uid) newAccess = a.accessToken, newRefresh = a.refreshToken;
  EXPECT_NE(newAccess, account.accessToken);
  EXPECT_EQ(LoginManager::AccessToken(), newAccess);
  EXPECT_EQ(LoginManager::RefreshToken(), newRefresh);

  Restart();
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::AccessToken(), newAccess);
  ASSERT_TRUE(Run(Api().RefreshSession()));
  EXPECT_NE(LoginManager::AccessToken(), newAccess);
  ExpectNoSecretInLog();
}

TEST_F(ApiManagerTest, FailedOrIncompleteAnswersStoreNothingAndNeverStall) {
  struct Case {
    Behaviour behaviour;
    const char* logged;
  };
  for (Case c :
       {Case{Behaviour::ServerError, "brask error: HTTP 500"}, Case{Behaviour::NoJwt, "lacks the \"JWT\""},
        Case{Behaviour::Garbage, "lacks the \"JWT\""}}) {
    sw::Log::ClearHistory();
    LoginManager::Uid("kept-uid");
    LoginManager::AccessToken("kept-token");
    backend_.api = c.behaviour;
    ASSERT_TRUE(Run(Api().CreateGuestUser()));
    EXPECT_TRUE(sw::Log::HistoryContains(c.logged)) << c.logged;
    EXPECT_EQ(LoginManager::Uid(), "kept-uid");
    EXPECT_EQ(LoginManager::AccessToken(), "kept-token");
  }
  // A refresh answered without "JWT" keeps the access token and takes the new refresh token.
  backend_.api = Behaviour::NoJwt;
  const auto account = backend_.AddAccount();
  LoginManager::AccessToken("kept-token");
  LoginManager::RefreshToken(account.refreshToken);
  ASSERT_TRUE(Run(Api().RefreshSession()));
  EXPECT_EQ(LoginManager::AccessToken(), "kept-token");
  EXPECT_NE(LoginManager::RefreshToken(), account.refreshToken);
  EXPECT_FALSE(LoginManager::RefreshToken().empty());
}

TEST_F(ApiManagerTest, AHangingServerEndsAtTheTimeLimit) {
  backend_.api = Behaviour::Hang;
  LoginManager::AccessToken("kept-token");
  const double start = sw::Time::unscaledTime();
  ASSERT_TRUE(Run(Api().RefreshSession(ApiManager::START_UP_TIME_LIMIT)));
  const double took = sw::Time::unscaledTime() - start;
  EXPECT_GE(took, ApiManager::START_UP_TIME_LIMIT);
  EXPECT_LT(took, ApiManager::START_UP_TIME_LIMIT + 0.1);
  EXPECT_TRUE(sw::Log::HistoryContains("brask error no answer within 4 s"));
  EXPECT_EQ(LoginManager::AccessToken(), "kept-token");

  // A score post in the background is held to the same limit.
  LoginManager::Uid("some-uid");
  const double postStart = sw::Time::unscaledTime();
  ASSERT_TRUE(Run(Api().PostScore(PuzzleId("00001"), 3)));
  EXPECT_LT(sw::Time::unscaledTime() - postStart, ApiManager::START_UP_TIME_LIMIT + 0.1);
  EXPECT_TRUE(sw::Log::HistoryContains("API Error: no answer within 4 s"));
}

TEST_F(ApiManagerTest, ARefreshAnsweredAfterItsTimeLimitIsStillTaken) {
  // The backend used the token but answered after the start's limit: its answer holds the
  // session's only live successor, so the late answer is stored and nothing is sent again.
  const auto account = backend_.AddAccount();
  LoginManager::IsUserLogged(true);
  LoginManager::Uid(account.uid);
  LoginManager::AccessToken(account.accessToken);
  LoginManager::RefreshToken(account.refreshToken);
  backend_.api = Behaviour::Held;
  const double start = sw::Time::unscaledTime();
  ASSERT_TRUE(Run(Api().RefreshSession(ApiManager::START_UP_TIME_LIMIT)));
  EXPECT_LT(sw::Time::unscaledTime() - start, ApiManager::START_UP_TIME_LIMIT + 0.1);
  EXPECT_TRUE(sw::Log::HistoryContains("its answer is still taken if it comes"));
  EXPECT_EQ(LoginManager::RefreshToken(), account.refreshToken);
  // Meanwhile another refresh (a 401'd score post) waits for that one rather than resend the token.
  ASSERT_TRUE(Run(Api().RefreshSession(1.0)));
  EXPECT_EQ(backend_.Count("POST", "/user/session/refresh"), 1);

  backend_.ReleaseHeld();
  ASSERT_TRUE(test::FramesUntil([&] { return LoginManager::RefreshToken() != account.refreshToken; }));
  const auto now = backend_.Accounts()[0];
  EXPECT_EQ(LoginManager::RefreshToken(), now.refreshToken);
  EXPECT_EQ(LoginManager::AccessToken(), now.accessToken);
  EXPECT_EQ(backend_.Count("POST", "/user/session/refresh"), 1);
  ExpectNoSecretInLog();
}

TEST_F(ApiManagerTest, ScoresDownloadMergesAndUploadsWriteTheEnvelope) {
  const auto account = backend_.AddAccount({{1, 3}});
  LoginManager::Uid(account.uid);
  LoginManager::AccessToken(account.accessToken);
  ASSERT_TRUE(Run(Api().GetScores()));
  EXPECT_EQ(backend_.Requests().back().authorization, "Bearer " + account.accessToken);
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);

  // The seam the puzzle's victory uses: a text id goes as a JSON string.
  ASSERT_TRUE(StarSystemManager::scoreSender);
  ASSERT_TRUE(Run(StarSystemManager::scoreSender(PuzzleId("00002"), 2)));
  EXPECT_EQ(backend_.Requests().back().body,
            R"({"data":{"type":"scores","attributes":{"gameId":"00002","value":2}}})");
  EXPECT_EQ(backend_.Requests().back().path, "/api/v1/users/" + account.uid + "/scores.json");

  // Legacy scores, then the residual placeholders (gameId the number 0), one after the other.
  ProgressionUtils::ScoresToSend = 3;
  const size_t before = backend_.Requests().size();
  ASSERT_TRUE(Run(Api().PostLegacyScores({{PuzzleId(7), 1}})));
  const auto requests = backend_.Requests();
  ASSERT_EQ(requests.size(), before + 3);
  EXPECT_EQ(requests[before].body, R"({"data":{"type":"scores","attributes":{"gameId":7,"value":1}}})");
  EXPECT_EQ(requests[before + 2].body, R"({"data":{"type":"scores","attributes":{"gameId":0,"value":0}}})");
  EXPECT_TRUE(sw::Log::HistoryContains("post legacy score: 7 1"));
  EXPECT_TRUE(sw::Log::HistoryContains("post residual score"));
  // The backlog is paid: the next menu visit (another call) posts no placeholder again.
  EXPECT_EQ(ProgressionUtils::ScoresToSend, 0);
  ASSERT_TRUE(Run(Api().PostLegacyScores({})));
  EXPECT_EQ(backend_.Requests().size(), before + 3);

  // Without a uid (a first start before its guest user) neither request goes out; the
  // failure is only logged.
  LoginManager::Uid("");
  const size_t sentBefore = backend_.Requests().size();
  ASSERT_TRUE(Run(Api().GetScores()));
  ASSERT_TRUE(Run(Api().PostScore(PuzzleId("00002"), 1)));
  EXPECT_EQ(backend_.Requests().size(), sentBefore);
  EXPECT_TRUE(sw::Log::HistoryContains("API Error: no user yet; the scores request is not sent"));
  EXPECT_TRUE(sw::Log::HistoryContains("API Error: no user yet; the score post is not sent"));
  ExpectNoSecretInLog();
}

// Access tokens are short-lived: one that has run out is renewed once with the refresh token and
// the request sent again, so a game left open for days still posts its wins. A guest has no refresh
// token, and a refresh that fails leaves one refused request, never a loop.
TEST_F(ApiManagerTest, AnExpiredAccessTokenIsRenewedOnceAndTheRequestSentAgain) {
  struct Case {
    const char* what;
    bool logged;        // a registered player with a refresh token
    bool refreshWorks;  // the refresh token is still good
    size_t requests;    // requests the backend sees
    bool stored;        // the post reached the account
  };
  const Case cases[] = {
      {"registered", true, true, 3, true},
      {"registered, refresh refused", true, false, 2, false},
      {"guest", false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto account = backend_.AddAccount();
    LoginManager::IsUserLogged(c.logged);
    LoginManager::Uid(account.uid);
    LoginManager::AccessToken("run-out-token");
    LoginManager::RefreshToken(c.logged ? (c.refreshWorks ? account.refreshToken : "ended-refresh") : "");
    const size_t before = backend_.Requests().size();
    ASSERT_TRUE(Run(Api().PostScore(PuzzleId("00001"), 2)));
    EXPECT_EQ(backend_.Requests().size() - before, c.requests);
    int64_t stored = 0;
    for (const auto& a : backend_.Accounts())
      if (a.uid == account.uid && a.scores.count(1)) stored = a.scores.at(1);
    EXPECT_EQ(stored, c.stored ? 2 : 0);
    if (c.stored) {
      EXPECT_NE(LoginManager::AccessToken(), "run-out-token");
      EXPECT_EQ(backend_.Requests().back().authorization, "Bearer " + LoginManager::AccessToken());
      // The score read renews the same way.
      LoginManager::AccessToken("run-out-again");
      ASSERT_TRUE(Run(Api().GetScores()));
      EXPECT_EQ(StarSystemManager::GetScore("00001"), 2);
    }
  }
  ExpectNoSecretInLog();
}

// Score posts refused together (the access token ran out while the game was open) renew it with
// one refresh: the refresh token works once, and a second refresh beside the first would take the
// place of its successor (a backend may take it for a copy's and end the session).
TEST_F(ApiManagerTest, RequestsRefusedTogetherShareOneRefresh) {
  const auto account = backend_.AddAccount();
  LoginManager::IsUserLogged(true);
  LoginManager::Uid(account.uid);
  LoginManager::AccessToken("run-out-token");
  LoginManager::RefreshToken(account.refreshToken);
  std::vector<sw::RoutineHandle> running;
  for (int id = 1; id <= 3; ++id) running.push_back(Holder().StartRoutine(Api().PostScore(PuzzleId(id), id)));
  running.push_back(Holder().StartRoutine(Api().GetScores()));
  ASSERT_TRUE(test::FramesUntil(
      [&] {
        return std::all_of(running.begin(), running.end(), [](const auto& r) { return r->finished(); });
      },
      2000));
  EXPECT_EQ(backend_.Count("POST", "/user/session/refresh"), 1);
  const auto now = backend_.Accounts()[0];
  EXPECT_EQ(now.scores, (std::map<int64_t, int64_t>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(LoginManager::AccessToken(), now.accessToken);
  EXPECT_EQ(LoginManager::RefreshToken(), now.refreshToken);
  // The next refresh goes out again.
  ASSERT_TRUE(Run(Api().RefreshSession()));
  EXPECT_EQ(backend_.Count("POST", "/user/session/refresh"), 2);
  EXPECT_EQ(LoginManager::RefreshToken(), backend_.Accounts()[0].refreshToken);
}

TEST_F(ApiManagerTest, TheStagingSwitchAppliesFromTheNextRequest) {
  EXPECT_EQ(ApiConfig::EndPoints::Scores("u"), backend_.Url("/api/v1/users/u/scores.json"));
  CustomGlobals::Configuration::DEBUG_UseEdgeApis(true);
  EXPECT_EQ(ApiConfig::EndPoints::Session(), backend_.Url("/staging/api/v1/user/session"));
  EXPECT_EQ(ApiConfig::EndPoints::GetDailyChallenge(),
            backend_.Url("/staging/api/v1/daily_challenges/current.json?date={0}"));
  CustomGlobals::Configuration::DEBUG_UseEdgeApis(false);
  EXPECT_EQ(ApiConfig::EndPoints::CreateGuestUser(), backend_.Url("/api/v1/guest_user"));
}

}  // namespace
}  // namespace sprig
