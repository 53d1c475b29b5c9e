// Guests, registration, login, the session, refresh and password reset, as the
// game's client sends them.

#include <algorithm>
#include <thread>

#include <sqlite3.h>

#include "ServerFixture.h"
#include "server/Crypto.h"
#include "server/Database.h"

namespace sprig::server::testing {
namespace {

// Takes the "errors" array out of an error answer. The body is parsed afresh on each call and the
// array is returned by value, since a reference would point into a parse result that is gone when
// the function returns. The result must hold a response, so callers assert that first.
Json Errors(const httplib::Result& r) {
  return Json::parse(r->body)["errors"];
}

// (pointer field, code) of every error, in order.
std::vector<std::pair<std::string, std::string>> FieldCodes(const httplib::Result& r) {
  // A list of pairs and not a map, because one field can carry two errors: the password "abc"
  // gives TOO_SHORT and then MUST_CONTAIN_NUMBER under one pointer. Comparing lists checks the
  // order as well.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : Errors(r)) {
    // get<std::string>() throws on a missing or non-text member, so an error object of the wrong
    // shape fails the test instead of being compared as an empty string.
    out.emplace_back(e["source"]["pointer"].get<std::string>(), e["code"].get<std::string>());
  }
  return out;
}

TEST_P(ServerTest, GuestRegistersAndLogsInWithTheJwtHeader) {
  const Session guest = Guest();
  EXPECT_FALSE(guest.uid.empty());
  EXPECT_FALSE(guest.access.empty());

  auto c = Client();
  auto r = c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access),
                 Envelope("guestUser", {{"email", "Ada@Example.org"},
                                        {"password", "sprig2024"},
                                        {"password_confirmation", "sprig2024"},
                                        {"first_name", "Ad\u00e9la"},
                                        {"last_name", "Lark"},
                                        {"marketing_consent", false}}),
                 "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const auto registered = Json::parse(r->body)["data"]["attributes"];
  EXPECT_EQ(registered["uid"], guest.uid);  // the guest account is upgraded, not replaced
  EXPECT_EQ(registered["email"], "Ada@Example.org");
  EXPECT_FALSE(registered["refreshToken"].get<std::string>().empty());
  EXPECT_FALSE(r->get_header_value("jwt").empty());  // header names compare without case

  // The password never comes back in any answer.
  EXPECT_EQ(r->body.find("sprig2024"), std::string::npos);

  // Login by the address in another case.
  auto login = Login("ada@example.org", "sprig2024");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200) << login->body;
  const auto a = Json::parse(login->body)["data"]["attributes"];
  EXPECT_EQ(a["uid"], guest.uid);
  EXPECT_EQ(a["email"], "Ada@Example.org");
  EXPECT_NE(a["refreshToken"], registered["refreshToken"]);
  const std::string jwt = login->get_header_value("JWT");
  ASSERT_FALSE(jwt.empty());

  auto session = c.Get("/api/v1/user/session", Bearer(jwt));
  ASSERT_TRUE(session);
  ASSERT_EQ(session->status, 200);
  EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"], 0);
  EXPECT_FALSE(session->get_header_value("JWT").empty());

  // The staging base reaches the same accounts.
  EXPECT_EQ(c.Get("/staging/api/v1/user/session", Bearer(jwt))->status, 200);
}

TEST_P(ServerTest, RegistrationRefusalsNameFieldsAndCodes) {
  Register("taken@example.org");
  struct Case {
    const char* what;
    Json attributes;
    std::vector<std::pair<std::string, std::string>> errors;
  };
  const std::string p = "/data/attributes/";
  const Case cases[] = {
      {"all blank",
       {{"email", ""},
        {"password", ""},
        {"password_confirmation", ""},
        {"first_name", " "},
        {"last_name", ""}},
       {{p + "email", "CANT_BE_BLANK"},
        {p + "password", "CANT_BE_BLANK"},
        {p + "passwordConfirmation", "CANT_BE_BLANK"},
        {p + "firstName", "CANT_BE_BLANK"},
        {p + "lastName", "CANT_BE_BLANK"}}},
      {"short without a number",
       {{"email", "a@b.org"},
        {"password", "abc"},
        {"password_confirmation", "abc"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "password", "TOO_SHORT"}, {p + "password", "MUST_CONTAIN_NUMBER"}}},
      {"long enough without a number",
       {{"email", "a@b.org"},
        {"password", "abcdefgh"},
        {"password_confirmation", "abcdefgh"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "password", "MUST_CONTAIN_NUMBER"}}},
      {"bad address, confirmation differs",
       {{"email", "not an address"},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg2"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "email", "INVALID"}, {p + "passwordConfirmation", "DOESNT_MATCH"}}},
      {"fields missing or of another type",
       {{"email", 42},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg1"},
        {"first_name", "A\nB"},
        {"marketing_consent", "yes"}},
       {{p + "email", "CANT_BE_BLANK"},
        {p + "firstName", "INVALID"},
        {p + "lastName", "CANT_BE_BLANK"},
        {p + "marketingConsent", "INVALID"}}},
      {"address taken (in another case)",
       {{"email", "TAKEN@example.org"},
        {"password", "abcdefg1"},
        {"password_confirmation", "abcdefg1"},
        {"first_name", "A"},
        {"last_name", "B"}},
       {{p + "email", "TAKEN"}}},
  };
  auto c = Client();
  for (const auto& k : cases) {
    const Session guest = Guest();
    auto r = c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), Envelope("guestUser", k.attributes),
                   "application/json");
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, 422) << k.what;
    EXPECT_EQ(FieldCodes(r), k.errors) << k.what;
  }
}

TEST_P(ServerTest, RegistrationNeedsAGuestToken) {
  const Session guest = Guest();
  const std::string body = Envelope("guestUser", {{"email", "x@example.org"},
                                                  {"password", "abcdefg1"},
                                                  {"password_confirmation", "abcdefg1"},
                                                  {"first_name", "A"},
                                                  {"last_name", "B"}});
  auto c = Client();
  // No token, an empty one, a forged one (signature changed), another server's.
  std::string forged = guest.access;
  forged.back() = forged.back() == 'A' ? 'B' : 'A';
  for (const httplib::Headers& h : {httplib::Headers{}, Bearer(""), Bearer(forged), Bearer("a.b.c")}) {
    auto r = c.Put("/api/v1/guest_user/upgrade", h, body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(Errors(r)[0]["code"], "UNAUTHORIZED");
  }
  auto registered = c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), body, "application/json");
  ASSERT_TRUE(registered);
  ASSERT_EQ(registered->status, 200);
  // The guest's token ends with the registration: the answer's token is the account's.
  const std::string account = registered->get_header_value("JWT");
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(guest.access))->status, 401);
  EXPECT_EQ(c.Get("/api/v1/users/" + guest.uid + "/scores.json", Bearer(guest.access))->status, 401);
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(account))->status, 200);
  // A registered account is not upgraded twice.
  EXPECT_EQ(c.Put("/api/v1/guest_user/upgrade", Bearer(account), body, "application/json")->status, 409);
}

TEST_P(ServerTest, RepeatedFailedLoginsLockTheAccountWith423) {
  Register("lock@example.org", "right1234");
  for (int i = 0; i < 5; ++i) {
    auto r = Login("lock@example.org", "wrong1234");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << "attempt " << i;
  }
  // Locked: even the right password is refused.
  auto locked = Login("lock@example.org", "right1234");
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->status, 423);
  EXPECT_EQ(Errors(locked)[0]["code"], "LOCKED");
  // The lock ends after its time; a success clears the count.
  now_ += 15 * 60;
  EXPECT_EQ(Login("lock@example.org", "right1234")->status, 200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Login("lock@example.org", "wrong1234")->status, 401);
  EXPECT_EQ(Login("lock@example.org", "right1234")->status, 200);
  // An unknown address is refused like a wrong password, never locked.
  EXPECT_EQ(Login("nobody@example.org", "right1234")->status, 401);
}

TEST_P(ServerTest, WrongPasswordsAtOnceGetExactlyFiveChecksBeforeTheLock) {
  Start([](ServerOptions& o) {
    o.threads = 96;
    o.limits.login = {1000, 60};
    o.limits.hashingQueue = 64;
  });
  Register("race@example.org", "right1234");
  constexpr int kGuesses = 40;
  std::vector<int> statuses(kGuesses);
  std::vector<std::thread> guesses;
  auto clients = Connected(kGuesses);
  for (int i = 0; i < kGuesses; ++i)
    guesses.emplace_back([&, i] {
      auto r = clients[static_cast<std::size_t>(i)]->Post(
          "/api/v1/user/session",
          Envelope("user_session",
                   {{"email", "race@example.org"}, {"password", "wrong" + std::to_string(1000 + i)}}),
          "application/json");
      statuses[static_cast<std::size_t>(i)] = r ? r->status : -1;
    });
  // Meanwhile another player's scores answer.
  const Session player = Guest();
  auto scores = Client().Get("/api/v1/users/" + player.uid + "/scores.json", Bearer(player.access));
  ASSERT_TRUE(scores);
  EXPECT_EQ(scores->status, 200);
  for (auto& t : guesses) t.join();
  std::string seen;
  for (const int status : statuses) seen += std::to_string(status) + " ";
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5) << seen;
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 423), kGuesses - 5) << seen;
  EXPECT_EQ(Login("race@example.org", "right1234")->status, 423);
}

TEST_P(ServerTest, AnOverlongPasswordIsRefusedAlikeForEveryAddressAndLocksNothing) {
  Start([](ServerOptions& o) { o.limits.login = {100, 60}; });
  Register("long@example.org", "right1234");
  const ServerLimits limits;
  const std::string longest(limits.maxPasswordBytes, 'x');
  const std::string tooLong = longest + "1";
  for (const char* email : {"long@example.org", "nobody@example.org"}) {
    for (int i = 0; i < 2 * limits.maxFailedLogins; ++i) {
      auto r = Login(email, tooLong);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 401) << email;
      EXPECT_EQ(Errors(r)[0]["code"], "INVALID_CREDENTIALS");
    }
  }
  // None of them counted: the account is not locked, and a password of the longest length
  // allowed is still checked (and counted).
  EXPECT_EQ(Login("long@example.org", "right1234")->status, 200);
  for (int i = 0; i < limits.maxFailedLogins; ++i) EXPECT_EQ(Login("long@example.org", longest)->status, 401);
  EXPECT_EQ(Login("long@example.org", "right1234")->status, 423);
}

TEST_P(ServerTest, AFloodOfLoginsIsTurnedAwayWith503WhileScoresAreServed) {
  constexpr int kFlood = 24;
  Start([](ServerOptions& o) {
    o.threads = 32;
    o.limits.login = {kFlood, 60};  // the whole flood comes from one address
    o.limits.hashingThreads = 1;
    o.limits.hashingQueue = 1;
    o.limits.passwordCost = {2, 8 * 1024 * 1024};
  });
  const Session player = Guest();
  ResetPeakResident();
  const std::size_t before = ResidentBytes();
  std::vector<int> statuses(kFlood);
  std::vector<std::string> retryAfter(statuses.size()), bodies(statuses.size());
  std::vector<std::thread> flood;
  auto clients = Connected(statuses.size());
  for (std::size_t i = 0; i < statuses.size(); ++i)
    flood.emplace_back([&, i] {
      auto r = clients[i]->Post(
          "/api/v1/user/session",
          Envelope("user_session",
                   {{"email", "flood" + std::to_string(i) + "@example.org"}, {"password", "guess1234"}}),
          "application/json");
      statuses[i] = r ? r->status : -1;
      if (r) retryAfter[i] = r->get_header_value("Retry-After");
      if (r) bodies[i] = r->body;
    });
  // Meanwhile another player's scores answer.
  auto c = Client();
  auto scores = c.Get("/api/v1/users/" + player.uid + "/scores.json", Bearer(player.access));
  ASSERT_TRUE(scores);
  EXPECT_EQ(scores->status, 200);
  for (auto& t : flood) t.join();
  int refused = 0;
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    EXPECT_TRUE(statuses[i] == 401 || statuses[i] == 503) << statuses[i] << " " << bodies[i];
    if (statuses[i] == 503) {
      ++refused;
      EXPECT_EQ(retryAfter[i], "1");
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, static_cast<int>(statuses.size()));
  // One hash of 8 MiB at a time: 24 at once would have taken 192 MiB.
  EXPECT_LT(ResidentBytes(true), before + 48 * 1024 * 1024);
  // The logins turned away never reached the database, not even the address's count: it still
  // has as many logins left as were refused.
  for (int i = 0; i < refused; ++i)
    EXPECT_EQ(Login("flood0@example.org", "guess1234")->status, 401) << "login " << i << " after the flood";
  EXPECT_EQ(Login("flood0@example.org", "guess1234")->status, 429);
}

TEST_P(ServerTest, AccessTokensExpire) {
  const ServerLimits limits;
  const Session guest = Guest();
  const Session user = Register("clock@example.org");
  auto c = Client();
  auto status = [&](const Session& s) { return c.Get("/api/v1/user/session", Bearer(s.access))->status; };
  // The session answer hands back the token it was asked with: only a refresh token renews one.
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(user.access))->get_header_value("JWT"), user.access);
  now_ += limits.accessTokenSeconds - 1;
  EXPECT_EQ(status(user), 200);
  now_ += 1;
  EXPECT_EQ(status(user), 401);
  // Nothing in the game renews a guest's token, so it lasts far longer, but not for ever.
  EXPECT_EQ(status(guest), 200);
  now_ += limits.guestTokenSeconds - limits.accessTokenSeconds;
  EXPECT_EQ(status(guest), 401);
}

TEST_P(ServerTest, RefreshTokensRotate) {
  const Session user = Register("rotate@example.org");
  auto c = Client();
  auto refresh = [&](const std::string& token) {
    return c.Post("/api/v1/user/session/refresh", Json{{"refreshToken", token}}.dump(), "application/json");
  };
  const ServerLimits limits;
  now_ += limits.accessTokenSeconds;  // the access token has expired; the refresh token still works
  auto r = refresh(user.refresh);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string next = Json::parse(r->body)["data"]["attributes"]["refreshToken"];
  EXPECT_NE(next, user.refresh);
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(r->get_header_value("JWT")))->status, 200);
  // Its successor works once too.
  r = refresh(next);
  ASSERT_EQ(r->status, 200);
  const std::string third = Json::parse(r->body)["data"]["attributes"]["refreshToken"];
  // A token used again means someone holds a copy: it fails, and so does the whole chain.
  const Session sibling = Register("rotate-sibling@example.org");
  EXPECT_EQ(refresh(user.refresh)->status, 401);
  EXPECT_EQ(refresh(third)->status, 401);
  EXPECT_EQ(refresh(sibling.refresh)->status, 200);  // another login's chain is not touched
  for (const char* bad : {"", "not-a-token"}) EXPECT_EQ(refresh(bad)->status, 401);
  EXPECT_EQ(c.Post("/api/v1/user/session/refresh", "{}", "application/json")->status, 401);
  // Refresh tokens expire as well.
  const Session other = Register("rotate2@example.org");
  now_ += limits.refreshTokenSeconds;
  EXPECT_EQ(refresh(other.refresh)->status, 401);
}

// The server's database, opened beside it.
std::unique_ptr<Database> OpenDatabase(const std::string& databaseUrl, const std::filesystem::path& dataDir) {
  std::string error;
  auto db = databaseUrl.empty() ? OpenSqlite(dataDir / "sprigwells.sqlite3", 1, &error)
                                : OpenPostgres(databaseUrl, 1, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// The refresh tokens `column` = `value` picks that would still work (unused; the test's clock
// aside), read from the store itself: a token handed out cannot be tried without using it.
std::int64_t UnusedRefreshTokens(Database* db, const std::string& column, const Value& value) {
  if (!db) return -1;
  return db->Run("SELECT count(*) FROM refresh_tokens WHERE used_at = 0 AND " + column + " = $1", {value})
      .Int(0, 0);
}

std::optional<std::string> RefreshTokenOf(const httplib::Result& r) {
  if (!r || r->status != 200) return std::nullopt;
  return Json::parse(r->body)["data"]["attributes"]["refreshToken"].get<std::string>();
}

// A refresh whose answer the network lost leaves the device with the token it sent: asked again
// soon, while nobody used the lost successor, the server answers again. Any other second use
// still ends the chain.
TEST_P(ServerTest, ARefreshAskedAgainAfterALostAnswerIsAnsweredAgain) {
  // Each step sends one of the tokens seen so far (0: the login's; n: the one the n-th answered
  // step carried) `wait` seconds after the step before.
  struct Step {
    std::size_t token;
    int wait;
    int status;
  };
  struct Case {
    const char* name;
    int retrySeconds;
    std::vector<Step> steps;
    std::int64_t live;  // tokens of the account that still work at the end
  };
  const std::vector<Case> cases = {
      {"asked again soon: a new successor that keeps working",
       60,
       {{0, 0, 200}, {0, 30, 200}, {2, 1, 200}, {3, 1, 200}},
       1},
      {"the lost answer turns up after all: its successor ends the chain",
       60,
       {{0, 0, 200}, {0, 30, 200}, {1, 1, 401}, {2, 0, 401}},
       0},
      {"answers lost twice", 60, {{0, 0, 200}, {0, 20, 200}, {0, 20, 200}, {3, 1, 200}}, 1},
      {"the last second of the window", 60, {{0, 0, 200}, {0, 60, 200}, {2, 0, 200}}, 1},
      {"the window runs from the first use, not from the retries",
       60,
       {{0, 0, 200}, {0, 40, 200}, {0, 40, 401}, {2, 0, 401}},
       0},
      {"asked again after the successor was used: the chain ends",
       60,
       {{0, 0, 200}, {1, 1, 200}, {0, 1, 401}, {2, 0, 401}},
       0},
      {"asked again after the window: the chain ends", 60, {{0, 0, 200}, {0, 61, 401}, {1, 0, 401}}, 0},
      {"no window: every second use ends the chain", 0, {{0, 0, 200}, {0, 0, 401}, {1, 0, 401}}, 0},
  };
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Start([&](ServerOptions& o) { o.limits.refreshRetrySeconds = test.retrySeconds; });
    const Session user = Register("retry" + std::to_string(++n) + "@example.org");
    auto c = Client();
    std::vector<std::string> tokens = {user.refresh};
    for (std::size_t i = 0; i < test.steps.size(); ++i) {
      const Step& step = test.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      ASSERT_LT(step.token, tokens.size());
      now_ += step.wait;
      auto r = c.Post("/api/v1/user/session/refresh", Json{{"refreshToken", tokens[step.token]}}.dump(),
                      "application/json");
      ASSERT_TRUE(r);
      ASSERT_EQ(r->status, step.status) << r->body;
      if (r->status != 200) continue;
      // Every answer is a whole session: its access token works.
      EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(r->get_header_value("JWT")))->status, 200);
      tokens.push_back(*RefreshTokenOf(r));
    }
    EXPECT_EQ(UnusedRefreshTokens(OpenDatabase(databaseUrl_, root_ / "data").get(), "uid", user.uid),
              test.live);
  }
}

// Uses of one token that arrive together: however they interleave, at most one successor stays
// live, and a retry that races the use of its successor ends the chain.
TEST_P(ServerTest, ConcurrentUsesOfARefreshTokenLeaveAtMostOneLiveSuccessor) {
  Start([](ServerOptions& o) { o.threads = 32; });
  constexpr std::size_t kAtOnce = 8;
  struct Case {
    const char* name;
    bool usedOnceBefore;  // the token was used once already (its answer lost)
    bool withSuccessor;   // half of the requests send that first use's successor instead
    std::int64_t live;
  };
  const Case cases[] = {
      {"first uses", false, false, 1},
      {"retries of a lost answer", true, false, 1},
      {"retries racing the use of the lost successor", true, true, 0},
  };
  int n = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Session user = Register("together" + std::to_string(++n) + "@example.org");
    std::string successor;
    if (test.usedOnceBefore) {
      auto first = Client().Post("/api/v1/user/session/refresh", Json{{"refreshToken", user.refresh}}.dump(),
                                 "application/json");
      ASSERT_TRUE(RefreshTokenOf(first));
      successor = *RefreshTokenOf(first);
    }
    auto clients = Connected(kAtOnce);
    std::vector<int> statuses(kAtOnce, -1);
    std::vector<std::optional<std::string>> handedOut(kAtOnce);
    std::vector<std::thread> uses;
    for (std::size_t i = 0; i < kAtOnce; ++i)
      uses.emplace_back([&, i] {
        const std::string& token = test.withSuccessor && i % 2 == 1 ? successor : user.refresh;
        auto r = clients[i]->Post("/api/v1/user/session/refresh", Json{{"refreshToken", token}}.dump(),
                                  "application/json");
        if (r) statuses[i] = r->status;
        handedOut[i] = RefreshTokenOf(r);
      });
    for (auto& t : uses) t.join();
    for (const int status : statuses) EXPECT_TRUE(status == 200 || status == 401) << status;
    const auto db = OpenDatabase(databaseUrl_, root_ / "data");
    EXPECT_EQ(UnusedRefreshTokens(db.get(), "uid", user.uid), test.live);
    if (test.live == 0) continue;
    // The live one is one of the answers', and it works.
    std::vector<std::string> live;
    for (const auto& t : handedOut) {
      if (t && UnusedRefreshTokens(db.get(), "digest", Bytes{Sha256(*t)}) == 1) live.push_back(*t);
    }
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(RefreshTokenOf(Client().Post("/api/v1/user/session/refresh",
                                             Json{{"refreshToken", live[0]}}.dump(), "application/json")));
  }
}

TEST_P(ServerTest, PasswordResetAnswers201AndMailsATokenThatSetsANewPassword) {
  const Session user = Register("reset@example.org", "first1234");
  auto c = Client();
  auto ask = [&](const Json& email) {
    return c.Post("/api/v1/user/passwords", Envelope("UserPassword", {{"email", email}}), "application/json");
  };
  EXPECT_EQ(ask("reset@example.org")->status, 201);
  EXPECT_EQ(ask("reset@example.org")->status, 201);
  // An address without an account gets the same answer, and no mail.
  EXPECT_EQ(ask("unknown@example.org")->status, 201);
  EXPECT_EQ(ask("")->status, 422);
  EXPECT_EQ(ask("not an address")->status, 422);

  std::vector<std::string> tokens;
  for (const auto& f : std::filesystem::directory_iterator(root_ / "data/outbox")) {
    const std::string mail = ReadText(f.path());
    EXPECT_NE(mail.find("To: reset@example.org"), std::string::npos);
    tokens.push_back(mail.substr(mail.rfind(":\n") + 2, mail.size() - mail.rfind(":\n") - 3));
  }
  ASSERT_EQ(tokens.size(), 2u);
  const std::string token = tokens[0];

  auto set = [&](const std::string& t, const std::string& password) {
    return c.Put(
        "/api/v1/user/passwords",
        Envelope("UserPassword", {{"token", t}, {"password", password}, {"password_confirmation", password}}),
        "application/json");
  };
  EXPECT_EQ(set(token, "short")->status, 422);
  EXPECT_EQ(set("forged", "second1234")->status, 422);
  EXPECT_EQ(set(token, "second1234")->status, 200);
  EXPECT_EQ(set(token, "third12345")->status, 422);      // one use only
  EXPECT_EQ(set(tokens[1], "third12345")->status, 422);  // and the other mail's token ended with it
  EXPECT_EQ(Login("reset@example.org", "first1234")->status, 401);
  EXPECT_EQ(Login("reset@example.org", "second1234")->status, 200);
  // The new password ends the old tokens.
  EXPECT_EQ(c.Get("/api/v1/user/session", Bearer(user.access))->status, 401);
  EXPECT_EQ(
      c.Post("/api/v1/user/session/refresh", Json{{"refreshToken", user.refresh}}.dump(), "application/json")
          ->status,
      401);
}

TEST_P(ServerTest, EveryRateLimitedRequestHasABucketOfItsOwnPerAddress) {
  Start([](ServerOptions& o) {
    for (RateLimit* l :
         {&o.limits.login, &o.limits.registration, &o.limits.passwordReset, &o.limits.guest, &o.limits.email})
      *l = {2, 60};
  });
  const Session guest = Guest();  // the guest bucket starts with one request counted
  struct Bucket {
    const char* name;
    int free;  // requests it still takes
    std::function<httplib::Result(httplib::Client&)> send;
  };
  const std::string wrongLogin =
      Envelope("user_session", {{"email", "a@example.org"}, {"password", "x1234567"}, {"ip_address", ""}});
  const std::string reset = Envelope("UserPassword", {{"email", "a@example.org"}});
  const std::string completion = Envelope(
      "UserPassword", {{"token", "t"}, {"password", "new12345"}, {"password_confirmation", "new12345"}});
  const std::string registration = Envelope("guestUser", {{"email", "not an address"}});
  const std::string email = Envelope("email", {{"email", "parent@example.org"}});
  const Bucket buckets[] = {
      {"login", 2,
       [&](httplib::Client& c) { return c.Post("/api/v1/user/session", wrongLogin, "application/json"); }},
      {"registration", 2,
       [&](httplib::Client& c) {
         return c.Put("/api/v1/guest_user/upgrade", Bearer(guest.access), registration, "application/json");
       }},
      {"reset", 2,
       [&](httplib::Client& c) { return c.Post("/api/v1/user/passwords", reset, "application/json"); }},
      {"reset completion", 2,
       [&](httplib::Client& c) { return c.Put("/api/v1/user/passwords", completion, "application/json"); }},
      {"guest", 1,
       [&](httplib::Client& c) { return c.Post("/api/v1/guest_user", "{}", "application/json"); }},
      {"e-mail", 2,
       [&](httplib::Client& c) { return c.Post("/api/v1/users/email", email, "application/json"); }},
  };
  auto c = Client();
  // One after another, each past its limit: a bucket spent earlier holds up none of the later ones.
  for (const auto& b : buckets) {
    for (int i = 0; i < b.free; ++i) {
      auto r = b.send(c);
      ASSERT_TRUE(r) << b.name;
      EXPECT_NE(r->status, 429) << b.name << " request " << i;
    }
    auto limited = b.send(c);
    ASSERT_TRUE(limited) << b.name;
    EXPECT_EQ(limited->status, 429) << b.name;
    EXPECT_EQ(limited->get_header_value("Retry-After"), "60") << b.name;
  }
  now_ += 60;
  for (const auto& b : buckets) EXPECT_NE(b.send(c)->status, 429) << b.name << " after the window";
}

TEST_P(ServerTest, BehindATrustedProxyTheLimitsCountTheAddressItForwards) {
  auto login = [&](const std::string& forwarded) {
    httplib::Headers h;
    if (!forwarded.empty()) h.emplace("X-Forwarded-For", forwarded);
    return Client()
        .Post("/api/v1/user/session", h,
              Envelope("user_session", {{"email", "a@example.org"}, {"password", "x1234567"}}),
              "application/json")
        ->status;
  };
  // Without a trusted proxy the header is anyone's to write: it is ignored.
  Start([](ServerOptions& o) { o.limits.login = {1, 60}; });
  EXPECT_EQ(login("192.0.2.1"), 401);
  EXPECT_EQ(login("192.0.2.2"), 429);
  // Through a trusted proxy: the entry it appended (the last) is the client.
  Start([](ServerOptions& o) {
    o.limits.login = {1, 60};
    o.trustedProxies = {"127.0.0.1"};
  });
  now_ += 60;
  EXPECT_EQ(login("192.0.2.1"), 401);
  EXPECT_EQ(login("192.0.2.2"), 401);
  EXPECT_EQ(login("192.0.2.1"), 429);
  EXPECT_EQ(login("198.51.100.7, 192.0.2.2"), 429);  // a first entry the client wrote changes nothing
  EXPECT_EQ(login("::ffff:192.0.2.2"), 429);         // the same client, as an IPv6 socket sees it
  EXPECT_EQ(login(""), 401);                         // the proxy's own request: its address
  EXPECT_EQ(login("not-an-address"), 429);           // nothing usable: the proxy's address again
}

TEST_P(ServerTest, MalformedAndOversizedBodiesAreRefused) {
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"not JSON", "{\"data\":", 400},
      {"not an object", "[1,2]", 400},
      {"no data", R"({"attributes":{}})", 400},
      {"data not an object", R"({"data":"x"})", 400},
      {"wrong type", R"({"data":{"type":"scores","attributes":{"email":"a@b.org","password":"x"}}})", 400},
      {"no attributes", R"({"data":{"type":"user_session"}})", 400},
      {"invalid UTF-8", "{\"data\":{\"type\":\"user_session\",\"attributes\":{\"email\":\"\xff\xfe\"}}}",
       400},
      {"over 64 KiB", Envelope("user_session", {{"email", std::string(70 * 1024, 'a')}}), 413},
  };
  auto c = Client();
  for (const auto& k : cases) {
    auto r = c.Post("/api/v1/user/session", k.body, "application/json");
    ASSERT_TRUE(r) << k.what;
    EXPECT_EQ(r->status, k.status) << k.what;
  }
  // Guest creation wants a JSON object too (the game sends {}).
  EXPECT_EQ(c.Post("/api/v1/guest_user", "nope", "application/json")->status, 400);
  // A body just under the limit is read (and refused for what it says, not for its size).
  auto big = c.Post("/api/v1/user/session",
                    Envelope("user_session", {{"email", std::string(60 * 1024, 'a')}}), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 401);
}

// A data folder of the first servers (no schema steps counted, digests as BLOBs) keeps its
// accounts, passwords, refresh tokens and scores.
TEST_F(ServerTest, AnEarlierServersDatabaseFileKeepsItsAccountsAndTokens) {
  server_.reset();
  const auto file = root_ / "data/sprigwells.sqlite3";
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string uid(24, 'a');
  const auto hash = HashPassword("old12345", {1, 64 * 1024});
  ASSERT_TRUE(hash);
  const std::string schema = R"sql(
    CREATE TABLE accounts (uid TEXT PRIMARY KEY, email TEXT, password_hash TEXT NOT NULL DEFAULT '',
      first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',
      marketing_consent INTEGER NOT NULL DEFAULT 0, registered INTEGER NOT NULL DEFAULT 0,
      failed_logins INTEGER NOT NULL DEFAULT 0, locked_until INTEGER NOT NULL DEFAULT 0,
      token_version INTEGER NOT NULL DEFAULT 0, games_played INTEGER NOT NULL DEFAULT 0,
      created_at INTEGER NOT NULL);
    CREATE UNIQUE INDEX accounts_email ON accounts(lower(email)) WHERE email IS NOT NULL;
    CREATE TABLE refresh_tokens (digest BLOB PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL);
    CREATE TABLE reset_tokens (digest BLOB PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL);
    CREATE TABLE scores (uid TEXT NOT NULL, playable_id INTEGER NOT NULL, value INTEGER NOT NULL,
      updated_at INTEGER NOT NULL, PRIMARY KEY (uid, playable_id));
    CREATE TABLE emails (id INTEGER PRIMARY KEY, email TEXT NOT NULL, source TEXT NOT NULL, uid TEXT NOT NULL,
      created_at INTEGER NOT NULL);)sql";
  ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string rows =
      "INSERT INTO accounts (uid, email, password_hash, registered, games_played, created_at) "
      "VALUES ('" +
      uid + "', 'old@example.org', '" + *hash +
      "', 1, 4, 0);"
      "INSERT INTO scores VALUES ('" +
      uid + "', 7, 3, 0);";
  ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* token = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO refresh_tokens VALUES (?, ?, ?)", -1, &token, nullptr),
            SQLITE_OK);
  const std::string digest = Sha256("an-old-refresh-token");
  sqlite3_bind_blob(token, 1, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(token, 2, uid.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(token, 3, now_ + 3600);
  EXPECT_EQ(sqlite3_step(token), SQLITE_DONE);
  sqlite3_finalize(token);
  sqlite3_close(db);

  Start();
  auto c = Client();
  auto refreshed = c.Post("/api/v1/user/session/refresh",
                          Json{{"refreshToken", "an-old-refresh-token"}}.dump(), "application/json");
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->status, 200) << refreshed->body;
  auto login = Login("old@example.org", "old12345");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200);
  auto scores = c.Get("/api/v1/users/" + uid + "/scores.json", Bearer(login->get_header_value("JWT")));
  ASSERT_TRUE(scores);
  EXPECT_EQ(Json::parse(scores->body)["data"][0]["attributes"],
            Json::parse(R"({"playableId": 7, "value": 3})"));
  auto session = c.Get("/api/v1/user/session", Bearer(login->get_header_value("JWT")));
  EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"], 4);
}

}  // namespace

SW_SERVER_TEST_ON_BOTH_STORES();

}  // namespace sprig::server::testing
