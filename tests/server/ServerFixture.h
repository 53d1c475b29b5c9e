#pragma once
// A real sprigwells-server on a free loopback port, with its own data folder,
// a small content tree, a clock the test moves, and quick password hashing.
// A test written with TEST_P runs once on each store (SQLite and PostgreSQL,
// TestDatabase.h); one written with TEST_F runs on SQLite.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestDatabase.h"
#include "server/Server.h"

namespace sprig::server::testing {

using Json = nlohmann::json;

// Guest() leaves refresh empty; Register() fills all three.
struct Session {
  std::string uid, access, refresh;
};

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of the statement, so the text can be read back at once.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Resident memory of this process (the server runs in it), in bytes; with `peak`, the most it
// has been since the last ResetPeakResident().
inline std::size_t ResidentBytes(bool peak = false) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  std::size_t kib = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, peak ? "VmHWM: %zu kB" : "VmRSS: %zu kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib * 1024;
}
inline void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

class ServerTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (::testing::UnitTest::GetInstance()->current_test_info()->value_param() &&
        GetParam() == StoreKind::Postgres) {
      cluster_ = TestCluster::Shared();
      ASSERT_NE(cluster_, nullptr);
      database_ = TestDatabaseName();
      databaseUrl_ = cluster_->CreateDatabase(database_);
    }
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("sw-server-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    MakeContent(root_ / "content");
    Start();
  }
  void TearDown() override {
    server_.reset();
    if (cluster_) cluster_->DropDatabase(database_);
    std::filesystem::remove_all(root_);
  }
  bool OnPostgres() const { return cluster_ != nullptr; }

  static void MakeContent(const std::filesystem::path& c) {
    WriteText(c / "ios/puzzles/puzzle00001", "ios bundle 00001");
    for (const char* id : {"00003", "00004", "00007", "00012"})
      WriteText(c / "ios/puzzles" / (std::string("puzzle") + id), std::string("bundle ") + id);
    WriteText(c / "android/puzzles/puzzle00001", "android bundle 00001");
    WriteText(c / "ios/daily_challenges/daily1001", "daily 1001");
    WriteText(c / "content.json",
              R"({"daily_challenges": [{"id": 1001, "kind": "classic", "path": "daily_challenges/daily1001"},
                                      {"id": 1002, "kind": "classic", "path": "daily_challenges/daily1002"}],
                  "monthly_puzzles": [{"id": "202507", "path": "monthly_puzzles/monthly202507"}]})");
    WriteText(c / "documents/sw_localizations.json", R"({"version": 3, "words": {"owl": {"en": "owl"}}})");
  }

  // (Re)starts the server on a free port; `tweak` changes the options first.
  void Start(const std::function<void(ServerOptions&)>& tweak = {}) {
    server_.reset();
    ServerOptions o;
    o.port = 0;
    o.dataDir = root_ / "data";
    o.contentDir = root_ / "content";
    o.threads = 8;
    o.databaseUrl = databaseUrl_;
    o.databaseConnections = 4;
    o.limits.passwordCost = {1, 64 * 1024};
    o.clock = [this] { return now_.load(); };
    if (tweak) tweak(o);
    server_ = std::make_unique<Server>(o);
    const std::string error = server_->Start();
    ASSERT_EQ(error, "");
  }

  httplib::Client Client() {
    httplib::Client c("127.0.0.1", server_->Port());
    c.set_url_encode(false);  // targets go out byte for byte, "+" included
    c.set_read_timeout(10, 0);
    return c;
  }

  // `n` clients, each with its connection open already (keep-alive): requests sent from threads at
  // once then reach the server at once, not one accepted connection after another.
  std::vector<std::unique_ptr<httplib::Client>> Connected(std::size_t n) {
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (std::size_t i = 0; i < n; ++i) {
      auto c = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
      c->set_keep_alive(true);
      c->set_read_timeout(30, 0);
      EXPECT_TRUE(c->Get("/content.json"));
      clients.push_back(std::move(c));
    }
    return clients;
  }

  static httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

  // Envelope("scores", {{"value", 2}}) gives {"data":{"attributes":{"value":2},"type":"scores"}}.
  static std::string Envelope(const std::string& type, const Json& attributes) {
    return Json{{"data", {{"type", type}, {"attributes", attributes}}}}.dump();
  }

  Session Guest() {
    auto r = Client().Post("/api/v1/guest_user", "{}", "application/json");
    EXPECT_TRUE(r);
    // ASSERT macros need a void function, so a missing response is recorded by EXPECT and an empty
    // Session returned before r is dereferenced.
    if (!r) return {};
    EXPECT_EQ(r->status, 201);
    return {Json::parse(r->body)["data"]["attributes"]["uid"].get<std::string>(), r->get_header_value("JWT"),
            ""};
  }

  // The guest registers with `email` (its token ends; the answer's is the account's).
  httplib::Result Upgrade(const Session& guest, const std::string& email,
                          const std::string& password = "sprig2024") {
    return Client().Put("/api/v1/guest_user/upgrade", Bearer(guest.access),
                        Envelope("guestUser", {{"email", email},
                                               {"password", password},
                                               {"password_confirmation", password},
                                               {"first_name", "Ada"},
                                               {"last_name", "Lark"},
                                               {"marketing_consent", true}}),
                        "application/json");
  }

  Session Register(const std::string& email, const std::string& password = "sprig2024") {
    auto r = Upgrade(Guest(), email, password);
    EXPECT_TRUE(r);
    if (!r) return {};
    EXPECT_EQ(r->status, 200) << r->body;
    const auto a = Json::parse(r->body)["data"]["attributes"];
    return {a["uid"].get<std::string>(), r->get_header_value("JWT"), a["refreshToken"].get<std::string>()};
  }

  // Returns the raw result unchecked, so a test can also expect a refusal; check it for null
  // first.
  httplib::Result Login(const std::string& email, const std::string& password) {
    return Client().Post(
        "/api/v1/user/session",
        Envelope("user_session", {{"email", email}, {"password", password}, {"ip_address", ""}}),
        "application/json");
  }

  std::filesystem::path root_;
  TestCluster* cluster_ = nullptr;  // the PostgreSQL cluster, on that store
  std::string database_, databaseUrl_;
  // Atomic because the server may call the clock from its own threads. It is declared before
  // server_, so it is destroyed after the server that reads it.
  std::atomic<std::int64_t> now_{1'700'000'000};
  std::unique_ptr<Server> server_;
};

// Every test of ServerTest written with TEST_P, on both stores.
#define SW_SERVER_TEST_ON_BOTH_STORES()                                                                   \
  INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), \
                           StoreName)

}  // namespace sprig::server::testing
