// Scores, the daily challenge by local date, and the e-mail capture.

#include <map>
#include <mutex>
#include <thread>

#include "ServerFixture.h"

namespace sprig::server::testing {
namespace {

// Joins the uid without escaping it, so a test can pass an empty one, giving
// "/api/v1/users//scores.json", or one that already holds percent codes.
std::string ScoresPath(const std::string& uid) {
  return "/api/v1/users/" + uid + "/scores.json";
}

TEST_P(ServerTest, ScoresAreKeptPerAccountAtTheirBest) {
  const Session guest = Guest();
  auto c = Client();
  auto post = [&](const Json& gameId, const Json& value) {
    return c.Post(ScoresPath(guest.uid), Bearer(guest.access),
                  Envelope("scores", {{"gameId", gameId}, {"value", value}}), "application/json");
  };
  auto r = c.Get(ScoresPath(guest.uid), Bearer(guest.access));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Json::parse(r->body), Json::parse(R"({"data": []})"));

  EXPECT_EQ(post("00012", 2)->status, 201);  // a text id, as the game holds catalogue ids
  EXPECT_EQ(post(12, 3)->status, 201);       // the same puzzle as a number
  EXPECT_EQ(post("00012", 1)->status, 201);  // a worse result keeps the best
  EXPECT_EQ(post("00007", 1)->status, 201);
  EXPECT_EQ(post(0, 0)->status, 201);  // the placeholder of a play the server lacked
  for (const auto& [id, value] : std::vector<std::pair<Json, Json>>{{"12a", 1},
                                                                    {"", 1},
                                                                    {-1, 1},
                                                                    {Json(), 1},
                                                                    {1.5, 1},
                                                                    {"00003", -1},
                                                                    {"00003", "3"},
                                                                    {"00003", 2000000},
                                                                    // no such puzzle in the content
                                                                    {"00099", 1},
                                                                    {99, 1}}) {
    EXPECT_EQ(post(id, value)->status, 422) << id.dump() << " " << value.dump();
  }

  r = c.Get(ScoresPath(guest.uid), Bearer(guest.access));
  ASSERT_TRUE(r);
  const auto data = Json::parse(r->body)["data"];
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0]["attributes"], Json::parse(R"({"playableId": 7, "value": 1})"));
  EXPECT_EQ(data[1]["attributes"], Json::parse(R"({"playableId": 12, "value": 3})"));
  // Every accepted post is a play.
  auto session = c.Get("/api/v1/user/session", Bearer(guest.access));
  EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"], 5);
}

TEST_P(ServerTest, ScoresCanOnlyBeReadAndWrittenByTheirOwnAccount) {
  const Session alice = Guest();
  const Session bob = Guest();
  auto c = Client();
  const std::string body = Envelope("scores", {{"gameId", "00001"}, {"value", 3}});
  struct Case {
    std::string path;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {ScoresPath(alice.uid), Bearer(bob.access), 403},
      {ScoresPath(alice.uid), {}, 401},
      {ScoresPath(alice.uid), Bearer("x"), 401},
      {ScoresPath(""), Bearer(alice.access), 403},  // no uid stored: an empty segment
      {ScoresPath(alice.uid + "%27%20OR%201=1"), Bearer(alice.access), 403},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.Get(k.path, k.headers)->status, k.status) << k.path;
    EXPECT_EQ(c.Post(k.path, k.headers, body, "application/json")->status, k.status) << k.path;
  }
  EXPECT_EQ(Json::parse(c.Get(ScoresPath(alice.uid), Bearer(alice.access))->body)["data"].size(), 0u);
}

// A token that ended (here a guest's, at its registration) reaches no scores: whatever its
// request holds, it hears 401, and nothing it sent is counted or kept.
TEST_P(ServerTest, AnEndedTokenNeitherReadsNorWritesScores) {
  const Session guest = Guest();
  auto c = Client();
  auto post = [&](const std::string& token, const std::string& body) {
    return c.Post(ScoresPath(guest.uid), Bearer(token), body, "application/json");
  };
  auto first = post(guest.access, Envelope("scores", {{"gameId", "00001"}, {"value", 3}}));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 201);
  auto upgraded = Upgrade(guest, "ended@example.org");
  ASSERT_TRUE(upgraded);
  ASSERT_EQ(upgraded->status, 200);
  const std::string account = upgraded->get_header_value("JWT");

  const std::pair<const char*, std::string> bodies[] = {
      {"a better score", Envelope("scores", {{"gameId", "00001"}, {"value", 9}})},
      {"another puzzle", Envelope("scores", {{"gameId", 7}, {"value", 1}})},
      {"the placeholder", Envelope("scores", {{"gameId", 0}, {"value", 0}})},
      {"not JSON", "nope"},
      {"no attributes", R"({"data":{"type":"scores"}})"},
      {"an unknown puzzle", Envelope("scores", {{"gameId", 99}, {"value", 1}})},
      {"a value out of range", Envelope("scores", {{"gameId", 1}, {"value", -1}})},
  };
  for (const auto& [what, body] : bodies) {
    auto r = post(guest.access, body);
    ASSERT_TRUE(r) << what;
    EXPECT_EQ(r->status, 401) << what;
    EXPECT_EQ(r->get_header_value("WWW-Authenticate"), "Bearer") << what;
    EXPECT_EQ(Json::parse(r->body)["errors"][0]["code"], "UNAUTHORIZED") << what;
  }
  EXPECT_EQ(c.Get(ScoresPath(guest.uid), Bearer(guest.access))->status, 401);

  // The account's own token: the first score alone, one play, and the best value answered.
  auto scores = c.Get(ScoresPath(guest.uid), Bearer(account));
  ASSERT_TRUE(scores);
  EXPECT_EQ(Json::parse(scores->body)["data"],
            Json::parse(R"([{"id": "1", "type": "scores", "attributes": {"playableId": 1, "value": 3}}])"));
  auto session = c.Get("/api/v1/user/session", Bearer(account));
  EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"], 1);
  auto worse = post(account, Envelope("scores", {{"gameId", "00001"}, {"value", 2}}));
  ASSERT_TRUE(worse);
  EXPECT_EQ(worse->status, 201);
  EXPECT_EQ(Json::parse(worse->body)["data"]["attributes"], Json::parse(R"({"playableId": 1, "value": 3})"));
  auto placeholder = post(account, Envelope("scores", {{"gameId", 0}, {"value", 4}}));
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->status, 201);
  EXPECT_EQ(Json::parse(placeholder->body)["data"]["attributes"],
            Json::parse(R"({"playableId": 0, "value": 4})"));
}

// Posts at once from many threads, several of them for one account and one puzzle (so one
// write may carry the same row more than once), beside reads of the same accounts and an ended
// token's posts and reads: every accepted post is counted once, the best value is what is kept
// and what each answer says is at least its own, a read sees each account's own scores only and
// never one going down, and the ended token's requests change nothing.
TEST_P(ServerTest, ScoreRequestsAtOnceAreEachCountedAndKeepTheBest) {
  constexpr int kAccounts = 4, kThreadsPerAccount = 4, kPosts = 25;
  std::vector<Session> players;
  for (int i = 0; i < kAccounts; ++i) players.push_back(Guest());
  const Session ended = Guest();
  {
    auto c = Client();
    ASSERT_EQ(c.Post(ScoresPath(ended.uid), Bearer(ended.access),
                     Envelope("scores", {{"gameId", 4}, {"value", 5}}), "application/json")
                  ->status,
              201);
    auto upgraded = Upgrade(ended, "batch@example.org");
    ASSERT_TRUE(upgraded);
    ASSERT_EQ(upgraded->status, 200);
  }
  std::mutex mutex;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    faults.push_back(what);
  };
  std::vector<std::thread> threads;
  for (int a = 0; a < kAccounts; ++a) {
    for (int t = 0; t < kThreadsPerAccount; ++t) {
      threads.emplace_back([&, a, t] {
        auto c = Client();
        for (int k = 0; k < kPosts; ++k) {
          // Values interleave across the account's threads (its best is known in advance), and
          // each account's thousand is its own.
          const int value = a * 1000 + k * kThreadsPerAccount + t;
          const Json gameId = k % 2 ? Json(12) : Json("00003");
          auto r = c.Post(ScoresPath(players[a].uid), Bearer(players[a].access),
                          Envelope("scores", {{"gameId", gameId}, {"value", value}}), "application/json");
          if (!r || r->status != 201) {
            fault("post " + std::to_string(value) + " answered " +
                  (r ? std::to_string(r->status) : "nothing"));
            continue;
          }
          if (Json::parse(r->body)["data"]["attributes"]["value"].get<int>() < value)
            fault("an answer below its own value: " + r->body);
        }
      });
    }
  }
  threads.emplace_back([&] {
    auto c = Client();
    for (int k = 0; k < kPosts; ++k) {
      auto r = c.Post(ScoresPath(ended.uid), Bearer(ended.access),
                      Envelope("scores", {{"gameId", 4}, {"value", 100 + k}}), "application/json");
      if (!r || r->status != 401)
        fault("the ended token's post answered " + (r ? std::to_string(r->status) : "nothing"));
      auto read = c.Get(ScoresPath(ended.uid), Bearer(ended.access));
      if (!read || read->status != 401)
        fault("the ended token's read answered " + (read ? std::to_string(read->status) : "nothing"));
    }
  });
  for (int reader = 0; reader < kAccounts * kThreadsPerAccount; ++reader) {
    threads.emplace_back([&, a = reader % kAccounts] {
      auto c = Client();
      std::map<int, int> seen;  // puzzle -> the best read so far
      for (int k = 0; k < kPosts; ++k) {
        auto r = c.Get(ScoresPath(players[a].uid), Bearer(players[a].access));
        if (!r || r->status != 200) {
          fault("a read answered " + (r ? std::to_string(r->status) : "nothing"));
          continue;
        }
        for (const auto& item : Json::parse(r->body)["data"]) {
          const int id = item["attributes"]["playableId"], value = item["attributes"]["value"];
          if (id != 3 && id != 12) fault("a read saw another puzzle: " + r->body);
          if (value / 1000 != a) fault("a read saw another account's score: " + r->body);
          if (value < seen[id]) fault("a read saw a score go down: " + r->body);
          seen[id] = value;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();

  auto c = Client();
  const int last = (kPosts - 1) * kThreadsPerAccount + kThreadsPerAccount - 1;     // k = 24 (puzzle 3)
  const int lastOdd = (kPosts - 2) * kThreadsPerAccount + kThreadsPerAccount - 1;  // k = 23 (puzzle 12)
  for (int a = 0; a < kAccounts; ++a) {
    const Session& p = players[a];
    auto scores = c.Get(ScoresPath(p.uid), Bearer(p.access));
    ASSERT_TRUE(scores);
    EXPECT_EQ(
        Json::parse(scores->body)["data"],
        Json::parse("[{\"id\": \"3\", \"type\": \"scores\", \"attributes\": {\"playableId\": 3, \"value\": " +
                    std::to_string(a * 1000 + last) +
                    "}}, {\"id\": \"12\", \"type\": \"scores\", \"attributes\": "
                    "{\"playableId\": 12, \"value\": " +
                    std::to_string(a * 1000 + lastOdd) + "}}]"));
    auto session = c.Get("/api/v1/user/session", Bearer(p.access));
    EXPECT_EQ(Json::parse(session->body)["data"]["attributes"]["gamesPlayedCount"],
              kThreadsPerAccount * kPosts);
  }
  const auto login = Login("batch@example.org", "sprig2024");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200);
  const std::string account = login->get_header_value("JWT");
  EXPECT_EQ(Json::parse(c.Get(ScoresPath(ended.uid), Bearer(account))->body)["data"][0]["attributes"],
            Json::parse(R"({"playableId": 4, "value": 5})"));
  EXPECT_EQ(
      Json::parse(
          c.Get("/api/v1/user/session", Bearer(account))->body)["data"]["attributes"]["gamesPlayedCount"],
      1);
}

TEST_P(ServerTest, DailyChallengeFollowsTheDevicesLocalDate) {
  auto c = Client();
  auto get = [&](const std::string& date) {
    return c.Get("/api/v1/daily_challenges/current.json?date=" + date);
  };
  // One instant (23:30 UTC) on two sides of midnight: the device's own calendar day
  // counts, so the "+" of an offset must stay a plus (never a blank) to give the right day.
  auto east = get("2024-03-06T00:30:00.1234567+01:00");
  auto west = get("2024-03-05T22:30:00.1234567-01:00");
  ASSERT_TRUE(east && west);
  ASSERT_EQ(east->status, 200) << east->body;
  ASSERT_EQ(west->status, 200) << west->body;
  const auto e = Json::parse(east->body)["data"];
  const auto w = Json::parse(west->body)["data"];
  EXPECT_EQ(e["attributes"]["challengeDate"], "2024-03-06T00:00:00.0000000+01:00");
  EXPECT_EQ(w["attributes"]["challengeDate"], "2024-03-05T00:00:00.0000000-01:00");
  EXPECT_NE(e["id"], w["id"]);  // the two challenges of the index, one day each in turn
  const auto later = Json::parse(get("2024-03-06T23:59:59.9999999+01:00")->body)["data"];
  EXPECT_EQ(later["id"], e["id"]);
  const int id = e["id"];
  const std::string file = "/daily_challenges/daily" + std::to_string(id);
  EXPECT_EQ(e["attributes"]["kind"], "classic");
  EXPECT_EQ(e["attributes"]["iosBundleUrl"], server_->PublicUrl() + "/ios" + file);
  EXPECT_EQ(e["attributes"]["androidBundleUrl"], server_->PublicUrl() + "/android" + file);
  EXPECT_EQ(get("2024-03-06T00:30:00.1234567%2B01:00")->body, east->body);  // an escaped "+" reads the same

  for (const std::string bad : {"", "2024-03-05T23:30:00.1234567%2001:00",
                                "2024-03-05T23:30:00.1234567 01:00", "2024-02-30T10:00:00.0000000+01:00",
                                "2024-03-05", "2024-03-05T23:30:00.12345678+01:00", "yesterday"}) {
    auto r = get(bad);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << bad;
  }
  EXPECT_EQ(c.Get("/api/v1/daily_challenges/current.json")->status, 400);
}

TEST_P(ServerTest, DailyFileNamesChallengesByDate) {
  WriteText(root_ / "daily.json", R"({"challenges": [
      {"date": "2025-01-05", "id": 77, "kind": "classic", "path": "daily_challenges/daily1001"},
      {"date": "2025-01-06", "id": 78, "kind": "sticker", "iosBundleUrl": "http://cdn.example/i78",
       "androidBundleUrl": "http://cdn.example/a78"}]})");
  Start([&](ServerOptions& o) { o.dailyFile = root_ / "daily.json"; });
  auto c = Client();
  auto first =
      Json::parse(c.Get("/api/v1/daily_challenges/current.json?date=2025-01-05T08:00:00.0000000Z")->body);
  EXPECT_EQ(first["data"]["id"], 77);
  EXPECT_EQ(first["data"]["attributes"]["challengeDate"], "2025-01-05T00:00:00.0000000+00:00");
  auto second =
      Json::parse(c.Get("/api/v1/daily_challenges/current.json?date=2025-01-06T08:00:00.0000000Z")->body);
  EXPECT_EQ(second["data"]["attributes"]["kind"], "sticker");
  EXPECT_EQ(second["data"]["attributes"]["iosBundleUrl"], "http://cdn.example/i78");
  EXPECT_EQ(c.Get("/api/v1/daily_challenges/current.json?date=2025-01-07T08:00:00.0000000Z")->status, 404);

  for (const char* bad : {R"({"challenges": [{"date": "2025-13-01", "id": 1, "path": "x"}]})",
                          R"({"challenges": [{"date": "2025-01-01", "id": 1, "path": "../../etc/passwd"}]})",
                          R"({"challenges": [{"date": "2025-01-01", "id": "1", "path": "x"}]})", "[]"}) {
    WriteText(root_ / "bad.json", bad);
    ServerOptions o;
    o.port = 0;
    o.dataDir = root_ / "data2";
    o.dailyFile = root_ / "bad.json";
    Server s(o);
    EXPECT_NE(s.Start(), "") << bad;
  }
}

TEST_P(ServerTest, EmailCaptureKeepsWellFormedAddresses) {
  auto c = Client();
  auto post = [&](const Json& attributes, const httplib::Headers& h = {}) {
    return c.Post("/api/v1/users/email", h, Envelope("email", attributes), "application/json");
  };
  auto r = post({{"email", "parent@example.org"}, {"source", "email_capture_banner"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 201);
  EXPECT_EQ(Json::parse(r->body)["data"]["attributes"]["source"], "email_capture_banner");
  EXPECT_EQ(post({{"email", "p@example.org"}}, Bearer(Guest().access))->status, 201);
  for (const Json& bad : {Json{{"email", ""}}, Json{{"email", "no-at-sign"}}, Json{{"email", "a@b"}},
                          Json{{"email", "a b@example.org"}}, Json{{"email", 5}},
                          Json{{"email", "p@example.org"}, {"source", std::string(65, 's')}}}) {
    EXPECT_EQ(post(bad)->status, 422) << bad.dump();
  }
}

// Tests of what only a database server does, on PostgreSQL alone.
class PostgresServerTest : public ServerTest {};

TEST_P(PostgresServerTest, ADatabaseThatRestartsIsUsedAgainAtOnce) {
  const Session guest = Guest();
  auto c = Client();
  auto post = [&](int id) {
    return c
        .Post(ScoresPath(guest.uid), Bearer(guest.access), Envelope("scores", {{"gameId", id}, {"value", 2}}),
              "application/json")
        ->status;
  };
  EXPECT_EQ(post(3), 201);
  // Its connections' processes end (an immediate shutdown, as in a crash): while it is away a
  // post is refused as not kept; once it is back the pool finds the closed connections before it
  // sends a statement on them, and connects again.
  ASSERT_TRUE(cluster_->Stop());
  auto away = c.Post(ScoresPath(guest.uid), Bearer(guest.access),
                     Envelope("scores", {{"gameId", 12}, {"value", 2}}), "application/json");
  ASSERT_TRUE(away);
  EXPECT_EQ(away->status, 503);
  EXPECT_EQ(away->get_header_value("Retry-After"), "5");
  ASSERT_TRUE(cluster_->Restart());
  EXPECT_EQ(post(4), 201);
  EXPECT_EQ(post(7), 201);
  auto r = c.Get(ScoresPath(guest.uid), Bearer(guest.access));
  ASSERT_TRUE(r);
  EXPECT_EQ(Json::parse(r->body)["data"].size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Store, PostgresServerTest, ::testing::Values(StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace sprig::server::testing
