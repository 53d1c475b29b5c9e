// The sprigwells-server program: its command line, the line that tells the port,
// the request log, and a restart that keeps accounts and scores.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "ServerFixture.h"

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
  explicit Program(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child needs only the write end, now its stdout. The parent closes its own copy of that
    // end after the spawn, so reading meets end of file once the child is gone instead of
    // blocking.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), SW_SERVER_PROGRAM);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // With pid_ at -1, Stop() returns early; kill() with -1 would signal every process the user
    // may signal.
    if (posix_spawn(&pid_, SW_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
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
    // The 20 s apply afresh to each byte. Reading single bytes leaves whatever follows the newline
    // in the pipe. A timeout or end of file returns what has arrived so far.
    pollfd p{stdout_, POLLIN, 0};
    while (::poll(&p, 1, 20000) == 1 && ::read(stdout_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  // The port of "listening on http://127.0.0.1:PORT", or 0.
  int Port() {
    std::smatch m;
    const std::string line = FirstLine();
    // The whole line has to match, so a changed message gives 0 and fails the caller's ASSERT_GT.
    // The line is consumed, so call this once per run.
    return std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))
               ? std::stoi(m[1])
               : 0;
  }
  // The exit status after SIGTERM (or the status it ended with on its own).
  int Stop() {
    // A second call, such as the destructor's after an explicit Stop(), returns the stored status
    // and signals nothing.
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A death by signal becomes 128 plus its number: an unhandled SIGTERM (15) gives 143, so a
    // result of 0 proves an orderly exit.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  // Blocks until the program ends by itself, for runs that are expected to refuse to start. Death
  // by signal gives -1 here.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The process is reaped, so its id may be reused; clearing it keeps the destructor from
    // signalling a stranger.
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
    // The base SetUp has written the content tree by now; dropping its server leaves the data
    // folder to the program.
    server_.reset();  // these tests run the program instead
  }
  // Port 0 asks for a free port. RefusesBadCommandLinesAndBusyPorts replaces items 1 and 3 by
  // position, so keep the order.
  std::vector<std::string> Args() {
    return {"--port",    "0",
            "--data",    (root_ / "data").string(),
            "--content", (root_ / "content").string(),
            "--log",     (root_ / "requests.log").string()};
  }
};

TEST_F(ProgramTest, RestartKeepsAccountsAndScores) {
  std::string uid, access;
  {
    Program first(Args());
    const int port = first.Port();
    ASSERT_GT(port, 0);
    httplib::Client c("127.0.0.1", port);
    auto guest = c.Post("/api/v1/guest_user", "{}", "application/json");
    ASSERT_TRUE(guest);
    uid = Json::parse(guest->body)["data"]["attributes"]["uid"];
    access = guest->get_header_value("JWT");
    auto reg = c.Put("/api/v1/guest_user/upgrade", Bearer(access),
                     Envelope("guestUser", {{"email", "keep@example.org"},
                                            {"password", "keep12345"},
                                            {"password_confirmation", "keep12345"},
                                            {"first_name", "K"},
                                            {"last_name", "P"}}),
                     "application/json");
    ASSERT_EQ(reg->status, 200);
    // The upgrade issues a new token, which the requests below use, also after the restart.
    access = reg->get_header_value("JWT");
    ASSERT_EQ(c.Post("/api/v1/users/" + uid + "/scores.json", Bearer(access),
                     Envelope("scores", {{"gameId", "00004"}, {"value", 2}}), "application/json")
                  ->status,
              201);
    // Stopped explicitly to check the status, and before the second run opens the same data
    // folder.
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
  // Three requests went to the first run (guest, upgrade, score) and two to the second (scores,
  // login), so 5 also proves that a restart appends to the log.
  EXPECT_EQ(count, 5);
  for (const std::string& secret :
       {std::string("keep12345"), access, std::string("keep@example.org"), std::string("Bearer")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(ProgramTest, RefusesBadCommandLinesAndBusyPorts) {
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--port", "70000"},
                                              {"--port"},
                                              {"--fault", "boom:/x"},
                                              {"--colour", "blue"},
                                              {"stray"}}) {
    Program p(bad);
    // Status 2 marks a refused command line, while the busy port below gives 1.
    EXPECT_EQ(p.Wait(), 2) << bad[0];
  }
  Program first(Args());
  const int port = first.Port();
  ASSERT_GT(port, 0);
  auto args = Args();
  args[1] = std::to_string(port);
  // A data folder of its own leaves the port as the only thing the two runs contend for.
  args[3] = (root_ / "data-other").string();
  Program second(args);
  EXPECT_EQ(second.Wait(), 1);
}

}  // namespace
}  // namespace sprig::server::testing
