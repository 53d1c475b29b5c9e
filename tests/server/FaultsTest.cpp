// The --fault rules: each one on a live server, and the rule syntax.

#include "ServerFixture.h"
#include "server/Faults.h"

namespace sprig::server::testing {
namespace {

TEST(FaultRuleTest, ParsesEveryKindAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    FaultRule::Kind kind;
    // Holds the milliseconds for a slow rule and the status for the other kinds, which is 0 where
    // the rule names none.
    int number;
    const char* path;
    bool prefix;
  } cases[] = {
      {"500:/api/v1/guest_user", true, FaultRule::Kind::Status, 500, "/api/v1/guest_user", false},
      {"404:/ios/*", true, FaultRule::Kind::Status, 404, "/ios/", true},
      {"hang:/content.json", true, FaultRule::Kind::Hang, 0, "/content.json", false},
      {"garbage:/documents/*", true, FaultRule::Kind::Garbage, 0, "/documents/", true},
      {"slow:/ios/puzzles/puzzle00001:250", true, FaultRule::Kind::Slow, 250, "/ios/puzzles/puzzle00001",
       false},
      {"close:/api/v1/user/session", true, FaultRule::Kind::Close, 0, "/api/v1/user/session", false},
      {"600:/x", false, {}, 0, "", false},
      {"explode:/x", false, {}, 0, "", false},
      {"500", false, {}, 0, "", false},
      {"500:relative", false, {}, 0, "", false},
      {"slow:/x", false, {}, 0, "", false},
      {"slow:/x:-5", false, {}, 0, "", false},
      {"slow:/x:soon", false, {}, 0, "", false},
  };
  for (const auto& k : cases) {
    std::string error;
    const auto rule = ParseFaultRule(k.text, &error);
    // Past this line an empty rule means that the refusal was expected, so the branch below needs
    // to check only that a reason was given.
    ASSERT_EQ(rule.has_value(), k.ok) << k.text;
    if (!rule) {
      EXPECT_FALSE(error.empty()) << k.text;
      continue;
    }
    EXPECT_EQ(rule->kind, k.kind) << k.text;
    EXPECT_EQ(rule->kind == FaultRule::Kind::Slow ? rule->milliseconds : rule->status, k.number) << k.text;
    EXPECT_EQ(rule->path, k.path) << k.text;
    EXPECT_EQ(rule->prefix, k.prefix) << k.text;
  }
}

TEST_P(ServerTest, EachFaultRuleActsOnItsPathOnly) {
  // Several rules are paired with a request to a similar path that no rule covers, to show that a
  // fault does not spread to the other base or platform.
  Start([](ServerOptions& o) {
    o.faults = {"500:/api/v1/guest_user",
                "423:/ios/*",
                "garbage:/documents/sw_configuration.json",
                "slow:/test-content/content.json:400",
                "hang:/api/v1/user/session",
                "close:/content.json"};
  });
  auto c = Client();
  auto status = c.Post("/api/v1/guest_user", "{}", "application/json");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, 500);
  EXPECT_EQ(Json::parse(status->body)["errors"][0]["code"], "FAULT");
  EXPECT_EQ(c.Post("/staging/api/v1/guest_user", "{}", "application/json")->status, 201);  // another path

  EXPECT_EQ(c.Get("/ios/puzzles/puzzle00001")->status, 423);
  EXPECT_EQ(c.Get("/android/puzzles/puzzle00001")->status, 200);

  auto garbage = c.Get("/documents/sw_configuration.json");
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->status, 200);
  // The status is still 200, so only the body reveals this fault; accept tests the text without
  // throwing.
  EXPECT_FALSE(Json::accept(garbage->body));
  EXPECT_EQ(c.Get("/test-content/documents/sw_configuration.json")->status, 200);

  // Slow: a client that waits less gives up; one that waits gets the usual answer.
  httplib::Client impatient("127.0.0.1", server_->Port());
  // The arguments are seconds and microseconds: 100 ms, well below the 400 ms of the slow rule.
  impatient.set_read_timeout(0, 100 * 1000);
  EXPECT_FALSE(impatient.Get("/test-content/content.json"));
  auto slow = Client().Get("/test-content/content.json");
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->status, 200);
  EXPECT_TRUE(Json::parse(slow->body).contains("daily_challenges"));

  // Hang: no answer comes; stopping the server still ends at once.
  httplib::Client waiting("127.0.0.1", server_->Port());
  // The 300 ms limit ends the wait on the client's side, since this path never answers.
  waiting.set_read_timeout(0, 300 * 1000);
  auto hung = waiting.Get("/api/v1/user/session");
  EXPECT_FALSE(hung);

  // Close: the connection ends without a status line.
  auto closed = Client().Get("/content.json");
  ASSERT_FALSE(closed);
  // Error::Read means the connection was made but no response could be read, which tells this
  // fault from a refused connection.
  EXPECT_EQ(closed.error(), httplib::Error::Read);

  // Nothing measures the time here: a Stop that waited for the hung request would show up as a
  // test that does not finish.
  server_->Stop();
}

}  // namespace
}  // namespace sprig::server::testing
