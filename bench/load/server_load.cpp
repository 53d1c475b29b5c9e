// The backend under load, side by side in one run (bench/README.md, "Server load"):
// the server alone on SQLite, and the cluster layout (scripts/cluster: nginx, N
// processes, PostgreSQL) with 1, 2 and 4 processes. For score posts, score reads,
// guest creation, logins and a bundle download at 16, 64 and 256 clients it prints
// throughput, p50, p99 and resident memory, and another player's score reads during a
// login flood of 64 clients. Then the hostile goals: a normal
// request's p99 beside 2,000 slow connections (alone and behind nginx), a 1 GiB
// chunked body against the server's memory, and acknowledged writes across kill -9
// of a server process and of PostgreSQL's postmaster.
//
// Every client has a loopback address of its own (127.x.y.z), as devices have: the
// per-address rate limits and connection limits then bound each client, not the run.
//
//   server_load [--seconds S] [--clients 16,64,256] [--layouts alone,1,2,4] [--only KIND,...]
//               [--rounds N] [--skip-load] [--skip-hostile] [--skip-durability]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// ---------------------------------------------------------------------------
// A minimal HTTP/1.1 client over one blocking socket bound to its own loopback address.

std::string ClientAddress(std::uint32_t n) {
  // 127.10.0.1 onwards: 127.x.y.z is loopback for every x, y, z on Linux.
  n += 1;
  // The number is spread over the last three octets, after adding one so that the first client
  // does not end in zero. 0 gives 127.10.0.1. 100000 becomes 100001 = 65536 + 134 * 256 + 161,
  // which gives 127.11.134.161. The second octet stays within 10 to 249.
  return "127." + std::to_string(10 + (n >> 16) % 240) + "." + std::to_string((n >> 8) & 0xff) + "." +
         std::to_string(n & 0xff);
}

// Numbers for clients that must look new to the server. It starts above the fixed numbers used
// below (client indexes, 50000 for slow connections, 77777, 90000 and 95000), so a fresh address
// does not share a rate limit with one of those. It is atomic because many threads draw from it at
// once.
std::atomic<std::uint32_t> gFreshAddress{100000};

// One client's connection, reused from request to request while the server keeps it open. It owns
// the socket, hence no copying, and it has no locking, so it belongs to one thread at a time.
// Constructing it does not connect: Request opens the socket when first needed, and Open can be
// called directly to send raw bytes through fd().
class Connection {
 public:
  Connection(int port, std::string source) : port_(port), source_(std::move(source)) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // The -1 tells Request to open a new socket next time, and makes a second Close harmless.
    fd_ = -1;
  }
  bool Open() {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source_.c_str(), &local.sin_addr);
    // Binding before connecting is what gives the client its own source address. The port is left
    // at zero, so the kernel picks a free one.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    // Without this, a small request could be held back waiting for an acknowledgement, and that
    // wait would show up in the measured latencies.
    int yes = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // After ten silent seconds recv fails and the request counts as unanswered. Otherwise a stuck
    // server would block the client's thread, and the join that waits for it, for good.
    timeval tv{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return true;
  }
  int fd() const { return fd_; }

  struct Answer {
    int status = 0;  // 0: no answer (connection failed)
    std::string body;
    // The value of the answer's jwt header, empty if there was none. NewGuest uses it as the
    // guest's token.
    std::string jwt;
  };
  Answer Request(const std::string& method, const std::string& path, const std::string& body = {},
                 const std::string& token = {}) {
    // At most two attempts. The second is for a connection the server closed while it was idle,
    // which is noticed only when sending fails or no answer comes. The same request may therefore
    // reach the server twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !Open()) return {};
      std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      if (!token.empty()) req += "Authorization: Bearer " + token + "\r\n";
      // A request other than GET states its length even when the body is empty, so the server
      // knows that nothing follows the head.
      if (!body.empty() || method != "GET") {
        req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
      }
      req += "\r\n" + body;
      if (!SendAll(req)) {
        Close();
        continue;  // a kept-alive connection the other side closed: once more on a new one
      }
      Answer a = ReadAnswer();
      if (a.status == 0) {
        Close();
        // Silence on the object's very first request is reported as a failure at once. After
        // earlier requests it may only mean that the kept connection had ended, so it is tried
        // again.
        if (attempt == 0 && sentOnReused_) continue;
        return a;
      }
      return a;
    }
    return {};
  }

 private:
  bool SendAll(std::string_view bytes) {
    // Remembers whether anything had been sent through this object before, which Request needs
    // after a missing answer to decide on a second attempt.
    sentOnReused_ = used_;
    used_ = true;
    // send may take just part of the bytes, so the rest is offered again until nothing is left.
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Collects bytes in pending_ until a whole answer is there, then cuts exactly that answer off,
  // so bytes beyond it stay for the next call. The head is parsed again after each recv until the
  // body is complete.
  Answer ReadAnswer() {
    Answer a;
    char buffer[65536];
    for (;;) {
      const auto end = pending_.find("\r\n\r\n");
      if (end != std::string::npos) {
        // The last header line keeps its line end, so the loop below finds an end for each line,
        // including the last.
        std::string head = pending_.substr(0, end + 2);
        // Stays zero when the answer has no Content-Length, and the body is then taken as empty.
        std::size_t length = 0;
        bool close = false;
        // Starts after the status line, which is read separately below.
        for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
          const auto eol = head.find("\r\n", at);
          std::string line = head.substr(at, eol - at);
          at = eol + 2;
          const auto colon = line.find(':');
          if (colon == std::string::npos) continue;
          std::string name = line.substr(0, colon);
          // Header names are case-insensitive in HTTP, so they are compared in lower case.
          std::transform(name.begin(), name.end(), name.begin(), ::tolower);
          std::string value = line.substr(colon + 1);
          while (!value.empty() && value.front() == ' ') value.erase(0, 1);
          if (name == "content-length") length = std::stoul(value);
          if (name == "jwt") a.jwt = value;
          if (name == "connection" && value == "close") close = true;
        }
        // The four bytes are the blank line that ends the head. With the head ending at 100 and a
        // length of 20, the answer is complete at 124 bytes.
        if (pending_.size() >= end + 4 + length) {
          // "HTTP/1.1 " is nine characters long, so the status code starts at offset 9.
          a.status = std::atoi(head.c_str() + 9);
          a.body = pending_.substr(end + 4, length);
          pending_.erase(0, end + 4 + length);
          // The server announced that it will close, so the next request goes straight to a new
          // connection instead of failing first on this one.
          if (close) Close();
          return a;
        }
      }
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // End of stream, an error or the timeout. A half-received answer is dropped so that it
      // cannot be mistaken for the start of the next one, and the status stays 0.
      if (n <= 0) {
        pending_.clear();
        return {};
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int port_;
  std::string source_;
  int fd_ = -1;
  bool used_ = false, sentOnReused_ = false;
  std::string pending_;
};

// ---------------------------------------------------------------------------
// The layouts.

std::string gBuild;   // the build folder (programs and content)
// Both folders are set in main before the first layout starts and are not changed afterwards.
std::string gSource;  // the repository

// Reads the VmRSS line of the process's status file, which the kernel gives in kB. A process that
// has gone counts as 0, so sampling can go on while processes come and go.
std::size_t ResidentKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  }
  return 0;
}

// Children of `pid` (one level), for nginx's workers and PostgreSQL's backends.
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    // Only the numeric entries of /proc are processes.
    if (!std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // The command name stands in parentheses and may itself contain spaces or parentheses, so the
    // fields are counted from the last one. "812 (nginx) S 800" leaves "S 800": the state, then
    // the parent's pid.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == pid) out.push_back(std::stoi(name));
  }
  return out;
}

// Gives 0 when the file is missing or does not start with a number. Callers test for that before
// they signal the pid or look for its children.
int ReadPid(const fs::path& file) {
  std::ifstream in(file);
  int pid = 0;
  in >> pid;
  return pid;
}

// A running server setup: how to reach it, and how to find its processes for measuring and
// killing. StartLayout fills it in, and StopLayout ends the process in child.
struct Layout {
  std::string name;
  int processes = 0;  // 0: the server alone on SQLite
  int child = 0;      // the server, or scripts/cluster
  int port = 0;       // where clients connect
  fs::path dir;
  std::vector<int> directPorts;  // cluster: each process's own port

  // The pid files are read on each call rather than remembered, because a process that was killed
  // and started again has a new pid.
  std::vector<int> ServerPids() const {
    if (processes == 0) return {child};
    std::vector<int> pids;
    for (int i = 1; i <= processes; ++i)
      pids.push_back(ReadPid(dir / "run" / ("server-" + std::to_string(i) + ".pid")));
    return pids;
  }
  int NginxPid() const { return ReadPid(dir / "nginx/nginx.pid"); }
  int PostmasterPid() const { return ReadPid(dir / "postgres/postmaster.pid"); }
  // Resident memory of the server processes; and of every part (nginx and PostgreSQL too).
  std::pair<std::size_t, std::size_t> ResidentMiB() const {
    // Summed in KiB and divided once at the end, so that rounding does not add up. Memory shared
    // between processes is counted in each of them. For the server alone both figures are the
    // same.
    std::size_t servers = 0;
    for (int pid : ServerPids()) servers += ResidentKiB(pid);
    std::size_t all = servers;
    if (processes > 0) {
      for (int top : {NginxPid(), PostmasterPid()}) {
        if (top <= 0) continue;
        all += ResidentKiB(top);
        for (int c : ChildrenOf(top)) all += ResidentKiB(c);
      }
    }
    return {servers / 1024, all / 1024};
  }
};

// Starts `argv` with stdout to a pipe; returns the pid and the read end.
std::pair<int, int> Spawn(const std::vector<std::string>& argv) {
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the started program. The copy that dup2
  // makes on stdout does not inherit the flag and stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
  const int pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    // The program's error output is dropped so that it does not mix with the tables printed here.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::setpgid(0, 0);
    std::vector<char*> args;
    // execv wants pointers to non-const char but does not change the strings. The first argument
    // must be a path, since execv does not search PATH.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // With the parent's write end closed, reading returns end of file once the program and its heirs
  // have closed theirs. WaitForLine relies on that to notice a program that failed to start.
  return {pid, out[0]};
}

// Reads lines from `fd` until one starts with `prefix` (within `seconds`); the rest of it.
std::optional<std::string> WaitForLine(int fd, const std::string& prefix, int seconds) {
  std::string text;
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  while (Clock::now() < until) {
    // Whole lines are used up first. An unfinished line stays in text until the rest of it
    // arrives.
    for (auto nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n')) {
      const std::string line = text.substr(0, nl);
      text.erase(0, nl + 1);
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    pollfd p{fd, POLLIN, 0};
    // Waits in steps of 200 ms, so the deadline is kept even when the program prints nothing.
    if (::poll(&p, 1, 200) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // The output ended without the line, so there is no point in waiting out the time.
    if (n <= 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

// Takes the digits after the last colon, so the colon of the scheme does not matter and a path
// after the port is ignored: text ending in ":8080/x" gives 8080.
int PortOf(const std::string& url) {
  return std::atoi(url.substr(url.rfind(':') + 1).c_str());
}

// Starts the server alone (0) or the cluster script and waits for the line that tells where it
// listens. An empty result means the line did not come in time or the program ended first.
std::optional<Layout> StartLayout(int processes, const fs::path& scratch) {
  Layout l;
  l.processes = processes;
  if (processes == 0) {
    l.name = "alone (SQLite)";
    l.dir = scratch / "alone";
    // Data from an earlier run is removed, so the server starts with an empty database.
    fs::remove_all(l.dir);
    fs::create_directories(l.dir);
    // Port 0 lets the system choose a free port. The server prints the one it got, and it is read
    // from that line below.
    auto [pid, out] =
        Spawn({gBuild + "/backend/sprigwells-server", "--port", "0", "--data", (l.dir / "data").string(),
               "--content", gBuild + "/server", "--trusted-proxy", "127.0.0.1"});
    l.child = pid;
    const auto url = WaitForLine(out, "listening on ", 30);
    if (!url) return std::nullopt;
    l.port = PortOf(*url);
    return l;
  }
  l.name = "cluster " + std::to_string(processes) + " (PostgreSQL)";
  l.dir = scratch / ("cluster" + std::to_string(processes));
  auto [pid, out] = Spawn({gSource + "/scripts/cluster", "--processes", std::to_string(processes), "--dir",
                           l.dir.string(), "--build", gBuild});
  l.child = pid;
  // The cluster gets two minutes instead of thirty seconds, as it has several programs to bring
  // up.
  const auto config = WaitForLine(out, "cluster: game configuration at ", 120);
  if (!config) return std::nullopt;
  std::ifstream in(*config);
  const Json c = Json::parse(in);
  // The configuration holds a full URL. What comes before /content.json is the address clients
  // connect to, and its port is the one to use.
  l.port = PortOf(c["CONNECTION_CHECK_URL"].get<std::string>().substr(
      0, c["CONNECTION_CHECK_URL"].get<std::string>().find("/content.json")));
  return l;
}

void StopLayout(const Layout& l) {
  ::kill(l.child, SIGTERM);
  // Waits for the process to exit, so the next layout does not start while this one still uses the
  // processor and memory.
  int status = 0;
  ::waitpid(l.child, &status, 0);
}

// ---------------------------------------------------------------------------
// The load.

struct Result {
  // Successful requests only, like the percentiles and count. Failures are counted in errors
  // alone.
  double perSecond = 0;
  double p50 = 0, p99 = 0;  // milliseconds
  std::size_t errors = 0;
  std::size_t count = 0;
};

// Sorts the caller's samples in place. With no samples the rate and both percentiles stay zero.
Result Summarize(std::vector<double>& ms, std::size_t errors, double seconds) {
  Result r;
  r.count = ms.size();
  r.errors = errors;
  r.perSecond = static_cast<double>(ms.size()) / seconds;
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    r.p50 = ms[ms.size() / 2];
    // With 200 samples p50 is the one at index 100 and p99 the one at index 198. With a single
    // sample both are that one.
    r.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  return r;
}

std::string ScoreBody(int value) {
  // ScoreBody(5) ends in "value":5}}}, the three braces closing attributes, data and the whole
  // object.
  return R"({"data":{"type":"scores","attributes":{"gameId":1,"value":)" + std::to_string(value) + "}}}";
}

struct Guest {
  std::string uid, token;
};

// Each guest is made from a fresh address, so creating many of them does not use up one address's
// limit. The uid comes from the answer's body, the token from its jwt header.
std::optional<Guest> NewGuest(int port) {
  Connection c(port, ClientAddress(gFreshAddress++));
  auto a = c.Request("POST", "/api/v1/guest_user", "{}");
  if (a.status != 201) return std::nullopt;
  // The last argument turns exceptions off: a body that is not JSON gives a discarded value,
  // tested on the next line.
  const auto j = Json::parse(a.body, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return Guest{j["data"]["attributes"]["uid"].get<std::string>(), a.jwt};
}

// Makes a guest and then upgrades it to an account using the guest's own token. The result is the
// address to log in with; the password is the same for all these accounts.
std::optional<std::string> RegisteredEmail(int port, int n) {
  auto g = NewGuest(port);
  if (!g) return std::nullopt;
  Connection c(port, ClientAddress(gFreshAddress++));
  // The number keeps addresses apart within a run, and the process id keeps them apart between
  // runs that meet the same database.
  const std::string email = "load" + std::to_string(n) + "-" + std::to_string(::getpid()) + "@example.org";
  const Json body = {{"data",
                      {{"type", "guestUser"},
                       {"attributes",
                        {{"email", email},
                         {"password", "sprig2024"},
                         {"password_confirmation", "sprig2024"},
                         {"first_name", "Load"},
                         {"last_name", "Test"},
                         {"marketing_consent", false}}}}}};
  auto a = c.Request("PUT", "/api/v1/guest_user/upgrade", body.dump(), g->token);
  if (a.status != 200) return std::nullopt;
  return email;
}

enum class Kind { Posts, Reads, Guests, Logins, Bundle };
struct KindName {
  Kind kind;
  const char* key;  // for --only
  const char* name;
};
// The order here is the order of the rows in the printed table.
const KindName kKinds[] = {{Kind::Posts, "posts", "score posts"},
                           {Kind::Reads, "reads", "score reads"},
                           {Kind::Guests, "guests", "guest creation"},
                           {Kind::Logins, "logins", "logins"},
                           {Kind::Bundle, "bundle", "bundle download"}};

// `during`, when given, is true from the first timed request to the last.
Result RunLoad(const Layout& layout, Kind kind, int clients, double seconds,
               std::atomic<bool>* during = nullptr) {
  // Preparation, not timed: each client's guest (and, for logins, its registered account).
  std::vector<Guest> guests(static_cast<std::size_t>(clients));
  // Both vectors get their full size before the threads start. Each thread then writes only its
  // own element, so no lock is needed.
  std::vector<std::string> emails(static_cast<std::size_t>(clients));
  {
    std::vector<std::thread> prep;
    std::atomic<int> failed{0};
    for (int i = 0; i < clients; ++i) {
      prep.emplace_back([&, i] {
        if (kind == Kind::Posts || kind == Kind::Reads) {
          auto g = NewGuest(layout.port);
          if (!g) {
            ++failed;
            return;
          }
          guests[static_cast<std::size_t>(i)] = *g;
          // One score is stored first, so that the timed reads have something to return. It is
          // posted from another address and does not count against the reading client's.
          if (kind == Kind::Reads) {
            Connection c(layout.port, ClientAddress(gFreshAddress++));
            c.Request("POST", "/api/v1/users/" + g->uid + "/scores.json", ScoreBody(5), g->token);
          }
        } else if (kind == Kind::Logins) {
          // Registration hashes a password: a full hashing queue answers 503, so try again.
          std::optional<std::string> e;
          // Up to 50 tries with 100 ms between them, so at least five seconds for the queue to
          // drain. Each try uses a new number and so a new email.
          for (int attempt = 0; attempt < 50 && !e; ++attempt) {
            e = RegisteredEmail(layout.port, static_cast<int>(gFreshAddress.fetch_add(1)));
            if (!e) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          if (!e) {
            ++failed;
            return;
          }
          emails[static_cast<std::size_t>(i)] = *e;
        }
      });
    }
    for (auto& t : prep) t.join();
    if (failed > 0) std::fprintf(stderr, "  (%d clients could not be prepared)\n", failed.load());
  }

  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<double> all;
  std::size_t errors = 0;
  std::vector<std::thread> threads;
  // The clock starts before the threads are made, so the time it takes to start them is part of
  // the measured time.
  const auto start = Clock::now();
  if (during) *during = true;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      const auto& g = guests[static_cast<std::size_t>(i)];
      // The address follows from the client's index and is the same in each run. Guest creation
      // and logins never send on this connection, so for them it is never opened.
      Connection kept(layout.port, ClientAddress(static_cast<std::uint32_t>(i)));
      std::vector<double> ms;
      std::size_t bad = 0;
      int value = 0;
      // Each client sends its next request only after the last one was answered, so at most
      // `clients` requests are under way at a time.
      while (!stop) {
        // For guest creation and logins the time includes connecting, since those use a new
        // connection for each request. For the other kinds it is included only when the kept
        // connection has to be opened.
        const auto t0 = Clock::now();
        Connection::Answer a;
        switch (kind) {
          case Kind::Posts:
            // The values run 1, 2, ... 999, 0 and round again.
            a = kept.Request("POST", "/api/v1/users/" + g.uid + "/scores.json", ScoreBody(++value % 1000),
                             g.token);
            break;
          case Kind::Reads:
            a = kept.Request("GET", "/api/v1/users/" + g.uid + "/scores.json", {}, g.token);
            break;
          case Kind::Bundle:
            a = kept.Request("GET", "/ios/puzzles/puzzle00001");
            break;
          case Kind::Guests: {
            // A new device each time: its own address and connection.
            Connection fresh(layout.port, ClientAddress(gFreshAddress++));
            a = fresh.Request("POST", "/api/v1/guest_user", "{}");
            break;
          }
          case Kind::Logins: {
            Connection fresh(layout.port, ClientAddress(gFreshAddress++));
            const Json body = {{"data",
                                {{"type", "user_session"},
                                 {"attributes",
                                  {{"email", emails[static_cast<std::size_t>(i)]},
                                   {"password", "sprig2024"},
                                   {"ip_address", ""}}}}}};
            a = fresh.Request("POST", "/api/v1/user/session", body.dump());
            break;
          }
        }
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // A quick refusal is not a fast request, so failures are left out of the times and only
        // counted.
        if (a.status >= 200 && a.status < 300) {
          ms.push_back(took);
        } else {
          ++bad;
        }
      }
      // Each thread collects its own times and merges them once at the end, so the lock costs
      // nothing during the measurement.
      std::lock_guard lock(mutex);
      all.insert(all.end(), ms.begin(), ms.end());
      errors += bad;
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  if (during) *during = false;
  // Measured after the joins, because requests under way at the stop still finish and are counted.
  // Dividing by the planned seconds would overstate the rate.
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  return Summarize(all, errors, took);
}

// One player's score reads, one after another on a kept-alive connection, while `active` holds.
Result ReadsWhile(const Layout& layout, const Guest& g, const std::atomic<bool>& active) {
  // A connection of its own, opened by the first request, so that first time includes connecting.
  Connection c(layout.port, ClientAddress(2));
  std::vector<double> ms;
  std::size_t bad = 0;
  const auto start = Clock::now();
  while (active) {
    const auto t0 = Clock::now();
    const auto a = c.Request("GET", "/api/v1/users/" + g.uid + "/scores.json", {}, g.token);
    if (a.status == 200) {
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    } else {
      ++bad;
    }
    // The pause keeps this a probe of latency rather than a load of its own: at most about 500
    // reads a second. It is outside the measured time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Summarize(ms, bad, std::chrono::duration<double>(Clock::now() - start).count());
}

// Another player's score reads while 64 clients log in as fast as they are answered.
void LoginFlood(const Layout& layout, double seconds) {
  auto g = NewGuest(layout.port);
  if (!g) {
    std::printf("  %-22s  could not make a guest\n", layout.name.c_str());
    return;
  }
  // RunLoad sets this once the accounts are registered and clears it when the last login is done.
  // The reader waits for it, so its figures cover the flood and not the preparation.
  std::atomic<bool> flooding{false};
  Result reads;
  std::thread reader([&] {
    while (!flooding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    reads = ReadsWhile(layout, *g, flooding);
  });
  const auto logins = RunLoad(layout, Kind::Logins, 64, seconds, &flooding);
  flooding = false;
  // reads is written by the reader thread, so it may be used only after this join.
  reader.join();
  std::printf(
      "  %-22s  login flood, 64 clients (%.0f logins/s, %zu refused)   another player's reads: %6zu ok %4zu "
      "failed   p50 %6.2f ms   p99 %6.2f ms\n",
      layout.name.c_str(), logins.perSecond, logins.errors, reads.count, reads.errors, reads.p50, reads.p99);
}

// ---------------------------------------------------------------------------
// The hostile goals.

// p99 of a normal client's score reads while 2,000 slow connections (each from its own
// address, a head byte every second) are open.
void SlowConnections(const Layout& layout) {
  // The guest is made before the crowd arrives, so that the crowd cannot keep it from being
  // created.
  auto g = NewGuest(layout.port);
  if (!g) {
    std::printf("  %-22s  could not make a guest\n", layout.name.c_str());
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<int> open{0};
  std::thread crowd([&] {
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 2000; ++i) {
      slow.push_back(
          std::make_unique<Connection>(layout.port, ClientAddress(50000 + static_cast<std::uint32_t>(i))));
      // The 28 bytes are the request line with its line end. The blank line that would end the
      // head is never sent, so the server keeps waiting for more.
      if (slow.back()->Open()) ::send(slow.back()->fd(), "GET /content.json HTTP/1.1\r\n", 28, MSG_NOSIGNAL);
    }
    while (!stop) {
      // Counts the connections that took a byte in this round. One that had to be opened again
      // counts from the next round on.
      int n = 0;
      for (auto& c : slow) {
        // One more byte each second; a connection the server ended is opened again.
        if (c->fd() < 0 || ::send(c->fd(), "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT) <= 0) {
          if (c->Open()) ::send(c->fd(), "GET /content.json HTTP/1.1\r\n", 28, MSG_NOSIGNAL);
        } else {
          ++n;
        }
      }
      open = n;
      // Sleeps in tenths of a second, so the end of the test is noticed quickly.
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // Gives the crowd time to connect before the reads begin.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::atomic<bool> reading{true};
  std::thread timer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    reading = false;
  });
  const auto r = ReadsWhile(layout, *g, reading);
  timer.join();
  // Read before the crowd is told to stop, so the figure is the number held during the reads.
  const int held = open.load();
  stop = true;
  crowd.join();
  std::printf("  %-22s  %5d slow open   normal reads: %6zu ok %4zu failed   p50 %6.2f ms   p99 %6.2f ms\n",
              layout.name.c_str(), held, r.count, r.errors, r.p50, r.p99);
}

// A 1 GiB chunked body against the server's memory (the peak resident set while it is sent).
void ChunkedGiB(const Layout& layout) {
  const auto before = layout.ResidentMiB();
  std::atomic<bool> done{false};
  // The peaks start at the values from before, so the unsigned differences printed at the end
  // cannot go below zero.
  std::atomic<std::size_t> peakServers{before.first}, peakAll{before.second};
  std::thread watch([&] {
    while (!done) {
      const auto now = layout.ResidentMiB();
      peakServers = std::max(peakServers.load(), now.first);
      peakAll = std::max(peakAll.load(), now.second);
      // Memory is sampled about every 20 ms, and the peak is the highest sample.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Connection c(layout.port, ClientAddress(77777));
  std::size_t sent = 0;
  int status = 0;
  if (c.Open()) {
    const std::string head =
        "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    ::send(c.fd(), head.data(), head.size(), MSG_NOSIGNAL);
    // 100000 is the chunk's length in hexadecimal: 1,048,576 bytes, or 1 MiB. With its framing
    // each chunk is 1,048,586 bytes on the wire.
    const std::string chunk = "100000\r\n" + std::string(0x100000, 'a') + "\r\n";
    while (sent < (1ull << 30)) {
      const ssize_t n = ::send(c.fd(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
      // A server that refuses the body closes the connection, and sending then fails. What was
      // sent until then is reported as taken, which includes bytes still in socket buffers.
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    char buffer[512] = {};
    // "HTTP/1.1 413" is 12 characters, so with more than that the status code is complete. The
    // buffer is zeroed and one byte is held back, which leaves a terminator for atoi. Without an
    // answer the status stays 0.
    if (::recv(c.fd(), buffer, sizeof buffer - 1, 0) > 12) status = std::atoi(buffer + 9);
  }
  done = true;
  watch.join();
  std::printf(
      "  %-22s  1 GiB chunked: %.1f MiB taken before the end, answer %d; memory +%zu MiB servers, "
      "+%zu MiB all parts (peak)\n",
      layout.name.c_str(), static_cast<double>(sent) / (1 << 20), status, peakServers.load() - before.first,
      peakAll.load() - before.second);
}

// kill -9 of a server process (or the postmaster) in each round while 16 writers post
// rising values; afterwards every acknowledged value must be stored.
void Durability(const Layout& layout, bool postmaster, int rounds) {
  const int writers = 16;
  std::vector<Guest> guests;
  for (int i = 0; i < writers; ++i) {
    auto g = NewGuest(layout.port);
    if (!g) {
      std::printf("  could not make the writers' guests\n");
      return;
    }
    guests.push_back(*g);
  }
  // The highest acknowledged value of each writer, starting at 0. Atomics cannot be moved, so the
  // vector gets its final size here.
  std::vector<std::atomic<int>> acked(writers);
  std::atomic<bool> stop{false};
  std::atomic<long> ok{0}, failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < writers; ++i) {
    threads.emplace_back([&, i] {
      Connection c(layout.port, ClientAddress(90000 + static_cast<std::uint32_t>(i)));
      int value = 0;
      while (!stop) {
        // Rises after failures too. A value that was stored but whose answer was lost leaves the
        // stored score above the acknowledged one, which is no loss.
        ++value;
        const auto a = c.Request("POST", "/api/v1/users/" + guests[i].uid + "/scores.json", ScoreBody(value),
                                 guests[i].token);
        if (a.status == 201) {
          acked[i] = value;
          ++ok;
        } else {
          ++failed;
          // Keeps the writers from spinning on refused connections while the killed process is
          // away.
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
    });
  }
  // A fixed seed gives the same sequence of choices in each run.
  std::mt19937 random(7);
  for (int round = 0; round < rounds; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int victim;
    if (postmaster) {
      victim = layout.PostmasterPid();
    } else {
      // Looked up again in each round, since the processes killed before have been replaced under
      // new pids.
      const auto pids = layout.ServerPids();
      victim = pids[random() % pids.size()];
    }
    // A missing pid file gives 0, and kill with 0 would hit this program's own process group.
    if (victim > 0) ::kill(victim, SIGKILL);
    // Until the cluster has it back: writes succeed again.
    const long before = ok.load();
    // Recovered means 16 more acknowledged writes, as many as there are writers. After 30 seconds
    // the next round starts anyway.
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (ok.load() < before + writers && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (auto& t : threads) t.join();
  // Every acknowledged value is there (the best value is kept, so at least the last one).
  int lost = 0;
  for (int i = 0; i < writers; ++i) {
    Connection c(layout.port, ClientAddress(95000 + static_cast<std::uint32_t>(i)));
    Connection::Answer a;
    // The last kill may still be having an effect, so each read is tried up to 50 times.
    for (int attempt = 0; attempt < 50 && a.status != 200; ++attempt) {
      a = c.Request("GET", "/api/v1/users/" + guests[i].uid + "/scores.json", {}, guests[i].token);
      if (a.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Stays -1 when no score can be read. That is below any acknowledged value, even 0, so such a
    // writer counts as having lost a write.
    int stored = -1;
    const auto j = Json::parse(a.body, nullptr, false);
    if (!j.is_discarded() && j.contains("data")) {
      for (const auto& item : j["data"]) {
        // Scores are posted with gameId 1, and here that game is looked up as playableId 1.
        if (item["attributes"]["playableId"] == 1) stored = item["attributes"]["value"].get<int>();
      }
    }
    // With 40 acknowledged, a stored 40 or 41 is fine and 39 is a lost write. The result counts
    // writers, not single writes.
    if (stored < acked[i]) ++lost;
  }
  std::printf(
      "  kill -9 of %-14s %2d rounds   %7ld acknowledged, %6ld refused or cut   writers with a lost write: "
      "%d\n",
      postmaster ? "the postmaster" : "a server", rounds, ok.load(), failed.load(), lost);
}

// "alone,1,2" gives 0, 1, 2, with 0 standing for the server alone as in Layout. Text that is not a
// number makes stoi throw.
std::vector<int> ParseList(const std::string& text) {
  std::vector<int> out;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) out.push_back(item == "alone" ? 0 : std::stoi(item));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  std::vector<int> clientCounts = {16, 64, 256};
  std::vector<int> layouts = {0, 1, 2, 4};
  std::vector<std::string> only;
  int rounds = 20;
  bool load = true, hostile = true, durability = true;
  gBuild = SW_BINARY_DIR;
  gSource = SW_SOURCE_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves past it, or gives an empty string at the end of the
    // line.
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--seconds")
      seconds = std::stod(next());
    else if (a == "--clients")
      clientCounts = ParseList(next());
    else if (a == "--layouts")
      layouts = ParseList(next());
    else if (a == "--rounds")
      rounds = std::stoi(next());
    else if (a == "--only") {
      std::stringstream s(next());
      std::string item;
      while (std::getline(s, item, ',')) only.push_back(item);
    } else if (a == "--skip-load")
      load = false;
    else if (a == "--skip-hostile")
      hostile = false;
    else if (a == "--skip-durability")
      durability = false;
    else {
      std::fprintf(stderr,
                   "usage: server_load [--seconds S] [--clients 16,64,256] [--layouts alone,1,2,4] "
                   "[--only posts,reads,guests,logins,bundle] [--rounds N] [--skip-load] "
                   "[--skip-hostile] [--skip-durability]\n");
      return 2;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  // Raises the soft limit on open files to the hard one. The 2,000 slow connections would not fit
  // in the usual 1024, and the servers started later inherit the higher limit.
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  const fs::path scratch = fs::path(gBuild) / "server-load";
  fs::create_directories(scratch);

  std::printf("server load: %s build, %.0f s per run, %u processors\n", gBuild.c_str(), seconds,
              std::thread::hardware_concurrency());
  // One layout at a time, started and stopped within the loop, so they do not compete with each
  // other. One that does not start is reported and skipped.
  for (const int processes : layouts) {
    auto layout = StartLayout(processes, scratch);
    if (!layout) {
      std::printf("%s: did not start\n",
                  processes == 0 ? "alone" : ("cluster " + std::to_string(processes)).c_str());
      continue;
    }
    std::printf("\n%s\n", layout->name.c_str());
    if (load) {
      std::printf("  %-16s %7s %12s %9s %9s %8s %14s %10s\n", "what", "clients", "requests/s", "p50 ms",
                  "p99 ms", "failed", "servers MiB", "all MiB");
      for (const auto& [kind, key, name] : kKinds) {
        if (!only.empty() && std::find(only.begin(), only.end(), key) == only.end()) continue;
        for (const int clients : clientCounts) {
          const auto r = RunLoad(*layout, kind, clients, seconds);
          // Taken right after the run, so it shows what the processes still hold then and not
          // their peak under load.
          const auto [servers, everything] = layout->ResidentMiB();
          std::printf("  %-16s %7d %12.0f %9.2f %9.2f %8zu %14zu %10zu\n", name, clients, r.perSecond, r.p50,
                      r.p99, r.errors, servers, everything);
          // Shows each row as soon as it is done, even when the output goes to a file or a pipe.
          std::fflush(stdout);
        }
      }
    }
    if (load && (only.empty() || std::find(only.begin(), only.end(), "logins") != only.end()))
      LoginFlood(*layout, seconds);
    // The hostile tests run on the server alone and on the cluster of two, which stands for the
    // servers behind nginx. Other layouts skip them.
    if (hostile && (processes == 0 || processes == 2)) {
      SlowConnections(*layout);
      ChunkedGiB(*layout);
    }
    // Needs a cluster: a server process to kill while another remains, and a postmaster. Without 2
    // among the layouts nothing is tested here.
    if (durability && processes == 2) {
      Durability(*layout, false, rounds);
      Durability(*layout, true, rounds);
    }
    StopLayout(*layout);
  }
  return 0;
}
