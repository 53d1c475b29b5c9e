// The sprigwells-server program: its command line, the line that tells the port,
// the request log, and a restart that keeps accounts and scores.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "ServerFixture.h"
#include "server/Options.h"

// Spawns the server program as a child process and checks it from outside, through its stdout,
// HTTP answers, exit status and log file. Program owns the child and the read end of a pipe on its
// stdout. A test builds one from Args(), calls Port() to wait for the announced port, talks to it
// with httplib, and ends it with Stop(). Runs within one test share the fixture's root_ folder, so
// a second run finds what the first one left there.
extern char** environ;

namespace sprig::server::testing {
namespace {

// One run of the program, ended with SIGTERM when it goes out of scope.
class Program {
 public:
  // `env`: NAME=VALUE entries added to this process's environment.
  explicit Program(std::vector<std::string> args, std::vector<std::string> env = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), SW_SERVER_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, SW_SERVER_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    stdout_ = out[0];
  }
  ~Program() {
    Stop();
    if (stdout_ >= 0) ::close(stdout_);
  }

  // The first line on stdout (waits up to 20 s for it).
  std::string FirstLine() {
    std::string line;
    char c = 0;
    pollfd p{stdout_, POLLIN, 0};
    while (::poll(&p, 1, 20000) == 1 && ::read(stdout_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  // The port of "listening on http://127.0.0.1:PORT", or 0.
  int Port() {
    std::smatch m;
    const std::string line = FirstLine();
    return std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))
               ? std::stoi(m[1])
               : 0;
  }
  // Caps the size of every file it writes from now on (the disk is "full" for a file at that size).
  bool LimitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    return ::prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
  }
  // The exit status after SIGTERM (or the status it ended with on its own).
  int Stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  int status_ = -1;
};

class ProgramTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    server_.reset();  // these tests run the program instead
  }
  std::vector<std::string> Args() {
    std::vector<std::string> args = {"--port",    "0",
                                     "--data",    (root_ / "data").string(),
                                     "--content", (root_ / "content").string(),
                                     "--log",     (root_ / "requests.log").string()};
    if (OnPostgres()) args.insert(args.end(), {"--database", databaseUrl_});
    return args;
  }
  // A guest registered on the program behind `c`: its uid and the account's access token.
  static bool RegisterOn(httplib::Client& c, const std::string& email, const std::string& password,
                         std::string* uid, std::string* access) {
    auto guest = c.Post("/api/v1/guest_user", "{}", "application/json");
    if (!guest || guest->status != 201) return false;
    *uid = Json::parse(guest->body)["data"]["attributes"]["uid"];
    auto reg = c.Put("/api/v1/guest_user/upgrade", Bearer(guest->get_header_value("JWT")),
                     Envelope("guestUser", {{"email", email},
                                            {"password", password},
                                            {"password_confirmation", password},
                                            {"first_name", "K"},
                                            {"last_name", "P"}}),
                     "application/json");
    if (!reg || reg->status != 200) return false;
    *access = reg->get_header_value("JWT");
    return true;
  }
};

TEST_P(ProgramTest, RestartKeepsAccountsAndScores) {
  std::string uid, access;
  {
    Program first(Args());
    const int port = first.Port();
    ASSERT_GT(port, 0);
    httplib::Client c("127.0.0.1", port);
    ASSERT_TRUE(RegisterOn(c, "keep@example.org", "keep12345", &uid, &access));
    ASSERT_EQ(c.Post("/api/v1/users/" + uid + "/scores.json", Bearer(access),
                     Envelope("scores", {{"gameId", "00004"}, {"value", 2}}), "application/json")
                  ->status,
              201);
    EXPECT_EQ(first.Stop(), 0);
  }
  Program second(Args());
  const int port = second.Port();
  ASSERT_GT(port, 0);
  httplib::Client c("127.0.0.1", port);
  auto scores = c.Get("/api/v1/users/" + uid + "/scores.json", Bearer(access));  // the same secret signs
  ASSERT_TRUE(scores);
  ASSERT_EQ(scores->status, 200);
  EXPECT_EQ(Json::parse(scores->body)["data"][0]["attributes"],
            Json::parse(R"({"playableId": 4, "value": 2})"));
  auto login =
      c.Post("/api/v1/user/session",
             Envelope("user_session",
                      {{"email", "keep@example.org"}, {"password", "keep12345"}, {"ip_address", ""}}),
             "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 200);
  EXPECT_EQ(Json::parse(login->body)["data"]["attributes"]["uid"], uid);
  EXPECT_EQ(second.Stop(), 0);

  // The log: one line per request, method, path, status, milliseconds; no query, body, token or password.
  const std::string log = ReadText(root_ / "requests.log");
  std::istringstream lines(log);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_TRUE(std::regex_match(line, std::regex(R"((GET|POST|PUT) /[^ ?]* \d{3} \d+ms)"))) << line;
  }
  EXPECT_EQ(count, 5);
  for (const std::string& secret :
       {std::string("keep12345"), access, std::string("keep@example.org"), std::string("Bearer"), uid})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  EXPECT_NE(log.find("POST /api/v1/users/-/scores.json 201"), std::string::npos) << log;
  struct stat st {};
  ASSERT_EQ(::stat((root_ / "requests.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Rows into `database` until its files can grow no further (the cluster's file limit): `insert`
// takes the numbers of its rows from $1 to $2.
void FillToTheLimit(const TestCluster* cluster, const std::string& database, const std::string& insert) {
  std::int64_t next = 1;
  for (std::int64_t chunk = 50000; chunk >= 1; next += chunk) {
    std::string sql = insert;
    sql.replace(sql.find("$1"), 2, std::to_string(next));
    sql.replace(sql.find("$2"), 2, std::to_string(next + chunk - 1));
    if (const std::string error = cluster->Run(database, sql); !error.empty()) {
      ASSERT_NE(error.find("File too large"), std::string::npos) << error;
      chunk /= 4;  // then smaller and smaller, until not one more row fits
    }
  }
}

void Fill(const TestCluster* cluster, const std::string& database) {
  FillToTheLimit(cluster, database,
                 "INSERT INTO scores (uid, playable_id, value, updated_at) "
                 "SELECT 'filler', g, 1, 0 FROM generate_series($1::bigint, $2) g");
  FillToTheLimit(cluster, database,
                 "INSERT INTO accounts (uid, created_at) SELECT 'filler' || g, 0 FROM "
                 "generate_series($1::bigint, $2) g");
}

void Unfill(const TestCluster* cluster, const std::string& database) {
  for (const char* sql :
       {"DELETE FROM scores WHERE uid = 'filler'", "DELETE FROM accounts WHERE uid LIKE 'filler%'",
        "VACUUM scores", "VACUUM accounts"})
    EXPECT_EQ(cluster->Run(database, sql), "") << sql;
}

Json Attributes(const httplib::Result& r) {
  return r ? Json::parse(r->body)["data"]["attributes"] : Json();
}

TEST_P(ProgramTest, AnyProcessAnswersAnyRequest) {
  // Two processes of one service: one database (the SQLite file of one data folder, or one
  // PostgreSQL database) and one signing secret: from a file for one, from the environment for the
  // other.
  const std::string hex = std::string(32, 'c') + std::string(32, '5');
  const auto secret = root_ / "token.secret";
  WriteText(secret, hex + "\n");
  ::chmod(secret.c_str(), 0600);
  auto args = [&](const std::string& data) {
    auto a = Args();
    a[3] = (root_ / (OnPostgres() ? data : "data")).string();
    return a;
  };
  auto withFile = args("data-a");
  withFile.insert(withFile.end(), {"--token-secret", secret.string()});
  Program a(withFile), b(args("data-b"), {"SPRIGWELLS_TOKEN_SECRET=" + hex});
  const int portA = a.Port(), portB = b.Port();
  ASSERT_GT(portA, 0);
  ASSERT_GT(portB, 0);
  httplib::Client ca("127.0.0.1", portA), cb("127.0.0.1", portB);
  auto guest = ca.Post("/api/v1/guest_user", "{}", "application/json");
  ASSERT_TRUE(guest);
  const std::string uid = Attributes(guest)["uid"], access = guest->get_header_value("JWT");
  ASSERT_EQ(cb.Post("/api/v1/users/" + uid + "/scores.json", Bearer(access),
                    Envelope("scores", {{"gameId", 12}, {"value", 3}}), "application/json")
                ->status,
            201);
  auto scores = ca.Get("/api/v1/users/" + uid + "/scores.json", Bearer(access));
  ASSERT_TRUE(scores);
  EXPECT_EQ(Json::parse(scores->body)["data"][0]["attributes"],
            Json::parse(R"({"playableId": 12, "value": 3})"));
  // One count of logins per address for the whole service (10 a minute).
  const std::string wrong = Envelope(
      "user_session", {{"email", "nobody@example.org"}, {"password", "guess1234"}, {"ip_address", ""}});
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ((i % 2 ? ca : cb).Post("/api/v1/user/session", wrong, "application/json")->status, 401) << i;
  EXPECT_EQ(ca.Post("/api/v1/user/session", wrong, "application/json")->status, 429);
  EXPECT_EQ(cb.Post("/api/v1/user/session", wrong, "application/json")->status, 429);
  // A secret that is not one is refused at start.
  Program broken(args("data-c"), {"SPRIGWELLS_TOKEN_SECRET=" + hex.substr(1)});
  EXPECT_EQ(broken.Wait(), 1);
}

TEST_P(ProgramTest, AFullDiskIsAnsweredAsAFailureAndNoAcknowledgedScoreIsLost) {
  std::string uid, access;
  std::int64_t acknowledged = 0;
  int checked = 0;
  const std::string wrong = Envelope(
      "user_session", {{"email", "full@example.org"}, {"password", "wrong1234"}, {"ip_address", ""}});
  {
    Program p(Args());
    const int port = p.Port();
    ASSERT_GT(port, 0);
    httplib::Client c("127.0.0.1", port);
    ASSERT_TRUE(RegisterOn(c, "full@example.org", "right1234", &uid, &access));
    if (OnPostgres()) {
      // The database's own files are full (as far as the test's filler lets any row in).
      Fill(cluster_, database_);
    } else {
      // No file of the server may grow beyond what it is now, and a little.
      std::uintmax_t largest = 0;
      for (const auto& f : std::filesystem::directory_iterator(root_ / "data"))
        if (f.is_regular_file()) largest = std::max(largest, f.file_size());
      ASSERT_TRUE(p.LimitFileSize(largest + 32 * 1024));
    }
    int refused = 0;
    for (std::int64_t value = 1; value <= 300 && refused < 3; ++value) {
      auto r = c.Post("/api/v1/users/" + uid + "/scores.json", Bearer(access),
                      Envelope("scores", {{"gameId", 12}, {"value", value}}), "application/json");
      ASSERT_TRUE(r);
      ASSERT_TRUE(r->status == 201 || r->status == 503) << r->status << " " << r->body;
      if (r->status == 201) acknowledged = value;
      if (r->status == 503) {
        ++refused;
        EXPECT_EQ(r->get_header_value("Retry-After"), "5");
      }
    }
    EXPECT_EQ(refused, 3) << "the store never filled";
    // What is stored is still read.
    auto stored = c.Get("/api/v1/users/" + uid + "/scores.json", Bearer(access));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    if (acknowledged > 0) {
      EXPECT_EQ(Json::parse(stored->body)["data"][0]["attributes"]["value"], acknowledged);
    }
    // A wrong password whose failure cannot be counted is not checked at all.
    for (int i = 0; i < 3; ++i) {
      auto r = c.Post("/api/v1/user/session", wrong, "application/json");
      ASSERT_TRUE(r);
      ASSERT_TRUE(r->status == 401 || r->status == 503) << r->status;
      checked += r->status == 401;
    }
    EXPECT_EQ(p.Stop(), 0);
  }
  if (OnPostgres()) Unfill(cluster_, database_);
  Program p(Args());
  const int port = p.Port();
  ASSERT_GT(port, 0);
  httplib::Client c("127.0.0.1", port);
  auto scores = c.Get("/api/v1/users/" + uid + "/scores.json", Bearer(access));
  ASSERT_TRUE(scores);
  ASSERT_EQ(scores->status, 200);
  const auto data = Json::parse(scores->body)["data"];
  ASSERT_EQ(data.size(), acknowledged > 0 ? 1u : 0u);
  if (acknowledged > 0) {
    EXPECT_EQ(data[0]["attributes"]["value"], acknowledged);
  }
  // Every check that ran was counted: the lock comes after exactly five in all.
  for (int i = checked; i < 5; ++i)
    EXPECT_EQ(c.Post("/api/v1/user/session", wrong, "application/json")->status, 401);
  EXPECT_EQ(c.Post("/api/v1/user/session", wrong, "application/json")->status, 423);
}

TEST_P(ProgramTest, RefusesBadCommandLinesAndBusyPorts) {
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--port", "70000"},
                                              {"--port"},
                                              {"--fault", "boom:/x"},
                                              {"--colour", "blue"},
                                              {"--database", "mysql://db.example/sprig"},
                                              {"--trusted-proxy", "proxy.example"},
                                              {"stray"}}) {
    Program p(bad);
    EXPECT_EQ(p.Wait(), 2) << bad[0];
  }
  Program first(Args());
  const int port = first.Port();
  ASSERT_GT(port, 0);
  auto args = Args();
  args[1] = std::to_string(port);
  args[3] = (root_ / "data-other").string();
  Program second(args);
  EXPECT_EQ(second.Wait(), 1);
}

// How soon a refresh token used again counts as a retry of a lost answer (0: never).
TEST(ServerOptionsTest, TheRefreshRetryWindow) {
  struct Case {
    std::vector<std::string> args;
    int seconds;  // -1: the line is refused
  };
  const Case cases[] = {
      {{}, 60},
      {{"--refresh-retry-seconds", "0"}, 0},
      {{"--refresh-retry-seconds", "600"}, 600},
      {{"--refresh-retry-seconds", "601"}, -1},
      {{"--refresh-retry-seconds", "-1"}, -1},
      {{"--refresh-retry-seconds", "30s"}, -1},
      {{"--refresh-retry-seconds"}, -1},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto parsed = ParseOptions(c.args, &error);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    if (c.seconds < 0) {
      EXPECT_FALSE(parsed);
      EXPECT_NE(error, "");
    } else {
      ASSERT_TRUE(parsed) << error;
      EXPECT_EQ(parsed->options.limits.refreshRetrySeconds, c.seconds);
    }
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, ProgramTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreName);

}  // namespace sprig::server::testing
