// Hostile clients against the server alone: slow and silent connections, bodies
// with and without a length, framing that two servers could read two ways. Each
// case checks the answer (or the close), that the server's memory stays bounded,
// and that a normal client is served while the hostile one is at it.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace sprig::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A client that writes whatever bytes it is given.
class Raw {
 public:
  explicit Raw(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() {
    if (fd_ >= 0) ::close(fd_);
  }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  Raw(Raw&& o) noexcept : fd_(o.fd_), connected_(o.connected_) { o.fd_ = -1; }

  bool Connected() const { return connected_; }
  // False once the server has closed (or reset) the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // What arrives until the server closes, or `ms` pass without a byte.
  std::string ReadUntilClosed(int ms = 5000) {
    std::string all;
    closed_ = false;
    char buffer[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return all;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        return all;
      }
      all.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // One whole answer (its head and a Content-Length body, none for HEAD), waiting up to `ms`.
  std::string ReadAnswer(bool head = false, int ms = 5000) {
    char buffer[65536];
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto end = pending_.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::size_t length = 0;
        const auto at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < end && !head) length = std::stoul(pending_.substr(at + 16));
        if (pending_.size() >= end + 4 + length) {
          std::string answer = pending_.substr(0, end + 4 + length);
          pending_.erase(0, end + 4 + length);
          return answer;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return {};
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        return {};
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  bool Closed() const { return closed_; }
  // Still open: nothing to read and no end of stream, right now.
  bool StillOpen() {
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string pending_;
};

// What a hostile client sends, and the status it must get back before the connection ends.
struct Exchange {
  const char* what;
  std::string bytes;
  int status;
};

int StatusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

class HostileTest : public ServerTest {
 protected:
  void SetUp() override {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
      files.rlim_cur = files.rlim_max;
      ::setrlimit(RLIMIT_NOFILE, &files);
    }
    ServerTest::SetUp();
    // Short deadlines, so that each case takes a moment.
    Start([](ServerOptions& o) {
      o.http.headMs = 400;
      o.http.bodyMs = 400;
      o.http.idleMs = 400;
      o.http.lingerMs = 200;
    });
  }

  // A normal client's request is answered (on a fresh connection of its own).
  void ExpectServed(const char* during) {
    auto r = Client().Get("/content.json");
    ASSERT_TRUE(r) << during << ": " << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200) << during;
  }
};

TEST_F(HostileTest, AmbiguousOrMalformedFramingIsRefusedAndTheConnectionClosed) {
  const std::string post = "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\n";
  const Exchange cases[] = {
      {"two different lengths", post + "Content-Length: 2\r\nContent-Length: 40\r\n\r\n{}", 400},
      {"two equal lengths", post + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 400},
      {"a list of lengths", post + "Content-Length: 2, 2\r\n\r\n{}", 400},
      {"a signed length", post + "Content-Length: +2\r\n\r\n{}", 400},
      {"a negative length", post + "Content-Length: -1\r\n\r\n{}", 400},
      {"a hex length", post + "Content-Length: 0x2\r\n\r\n{}", 400},
      {"an empty length", post + "Content-Length: \r\n\r\n{}", 400},
      {"a length and chunked",
       post + "Content-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"chunked and a length",
       post + "Transfer-Encoding: chunked\r\nContent-Length: 7\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"a blank before the colon", post + "Transfer-Encoding : chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"a folded header", post + "X-Note: one\r\n two\r\nContent-Length: 2\r\n\r\n{}", 400},
      {"a folded coding", post + "Transfer-Encoding:\r\n chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"chunked twice", post + "Transfer-Encoding: chunked, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"chunked, then another coding", post + "Transfer-Encoding: chunked, gzip\r\n\r\n{}", 400},
      {"a coding we do not take", post + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 501},
      {"chunked in two headers", post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n{}",
       400},
      {"an unknown coding", post + "Transfer-Encoding: xchunked\r\n\r\n{}", 400},
      {"an empty coding", post + "Transfer-Encoding: \r\n\r\n{}", 400},
      {"a coding with a control character", post + "Transfer-Encoding: chunked\x0b\r\n\r\n{}", 400},
      {"chunked in HTTP/1.0",
       "POST /api/v1/guest_user HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"a chunk size that is no number", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n",
       400},
      {"a signed chunk size", post + "Transfer-Encoding: chunked\r\n\r\n+2\r\n{}\r\n0\r\n\r\n", 400},
      {"chunk data longer than its size", post + "Transfer-Encoding: chunked\r\n\r\n1\r\n{}\r\n0\r\n\r\n",
       400},
      {"a bare LF in a header", post + "Content-Length: 2\nX: y\r\n\r\n{}", 400},
      {"a NUL in a header", post + std::string("X: a\0b\r\nContent-Length: 2\r\n\r\n{}", 32), 400},
      {"no Host", "GET /content.json HTTP/1.1\r\n\r\n", 400},
      {"two Hosts", "GET /content.json HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"two blanks in the request line", "GET  /content.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"no version", "GET /content.json\r\nHost: x\r\n\r\n", 400},
      {"another version", "GET /content.json HTTP/2.0\r\nHost: x\r\n\r\n", 505},
      {"an absolute target", "GET http://x/content.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
  };
  const std::size_t before = ResidentBytes();
  for (const auto& k : cases) {
    Raw raw(server_->Port());
    ASSERT_TRUE(raw.Connected());
    ASSERT_TRUE(raw.Send(k.bytes)) << k.what;
    // The refusal, and nothing after it: the connection ends (no second request is read
    // out of what the client meant as a body).
    const std::string all = raw.ReadUntilClosed();
    EXPECT_EQ(StatusOf(all), k.status) << k.what << "\n" << all;
    EXPECT_NE(all.find("Connection: close"), std::string::npos) << k.what;
    const auto headEnd = all.find("\r\n\r\n");
    const auto length = all.find("Content-Length: ");
    ASSERT_TRUE(headEnd != std::string::npos && length < headEnd) << k.what;
    EXPECT_EQ(all.size(), headEnd + 4 + std::stoul(all.substr(length + 16))) << k.what << ": more after it\n"
                                                                             << all;
    EXPECT_TRUE(raw.Closed()) << k.what;
    ExpectServed(k.what);
  }
  EXPECT_LT(ResidentBytes(), before + 8 * 1024 * 1024);
}

TEST_F(HostileTest, WellFramedRequestsAreAnsweredOnOneConnectionInOrder) {
  const std::string guest = "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\n";
  const Exchange cases[] = {
      {"a length", guest + "Content-Length: 2\r\n\r\n{}", 201},
      {"a length with leading zeros", guest + "Content-Length: 002\r\n\r\n{}", 201},
      {"chunked",
       guest + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n1;note=x\r\n}\r\n0\r\nX-Trailer: y\r\n\r\n", 201},
      {"Chunked in capitals", guest + "Transfer-Encoding: Chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 201},
      {"blank lines before the request", "\r\n\r\nGET /content.json HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"HEAD", "HEAD /content.json HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"a second request in the same write",
       "GET /content.json HTTP/1.1\r\nHost: x\r\n\r\nGET /content.json HTTP/1.1\r\nHost: x\r\n\r\n", 200},
  };
  // One connection for every case (and far more than five requests on it).
  Raw raw(server_->Port());
  ASSERT_TRUE(raw.Connected());
  for (int round = 0; round < 3; ++round) {
    for (const auto& k : cases) {
      ASSERT_TRUE(raw.Send(k.bytes)) << k.what;
      const bool head = std::string_view(k.what) == "HEAD";
      const std::string answer = raw.ReadAnswer(head);
      EXPECT_EQ(StatusOf(answer), k.status) << k.what << "\n" << answer;
      EXPECT_NE(answer.find("Connection: keep-alive"), std::string::npos) << k.what;
      if (head) {
        EXPECT_NE(answer.find("Content-Length: "), std::string::npos) << "HEAD names the length";
      }
      if (std::string_view(k.what) == "a second request in the same write") {
        EXPECT_EQ(StatusOf(raw.ReadAnswer()), 200) << "the pipelined request";
      }
    }
  }
}

TEST_F(HostileTest, BodiesAndHeadsAreBoundedWithOrWithoutALength) {
  const std::string post = "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\n";
  const std::size_t before = ResidentBytes();
  // A 64 MiB chunked body: refused after 64 KiB, the rest read and dropped.
  {
    Raw raw(server_->Port());
    ASSERT_TRUE(raw.Send(post + "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::size_t sent = 0;
    while (sent < 64u * 1024 * 1024 && raw.Send(chunk)) sent += chunk.size();
    EXPECT_EQ(StatusOf(raw.ReadUntilClosed()), 413);
    ExpectServed("after a long chunked body");
  }
  const Exchange cases[] = {
      {"a length over the limit, no body sent", post + "Content-Length: 70000\r\n\r\n", 413},
      {"a length of 20 digits", post + "Content-Length: 99999999999999999999\r\n\r\n", 400},
      {"a chunk over the limit", post + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n", 413},
      {"a chunk size of 20 digits",
       post + "Transfer-Encoding: chunked\r\n\r\n00000000000fffffffffffffffff\r\n", 413},
      {"an endless chunk size line", post + "Transfer-Encoding: chunked\r\n\r\n1;" + std::string(4096, 'x'),
       400},
      {"a request line without an end", "GET /" + std::string(20000, 'a'), 414},
      {"20,000 headers",
       "GET /content.json HTTP/1.1\r\nHost: x\r\n" +
           [] {
             std::string h;
             for (int i = 0; i < 20000; ++i) h += "X-" + std::to_string(i) + ": y\r\n";
             return h;
           }(),
       431},
      {"a head without an end", "GET /content.json HTTP/1.1\r\nHost: x\r\nX: " + std::string(40000, 'y'),
       431},
      // Without a length a request has no body: what follows is read as the next request.
      {"a body without a length", post + "\r\n" + std::string(40000, 'z'), 414},
  };
  for (const auto& k : cases) {
    Raw raw(server_->Port());
    raw.Send(k.bytes);  // the server may close before it has taken everything
    const std::string all = raw.ReadUntilClosed();
    // The last answer is the refusal (a request before it may have been answered).
    const auto last = all.rfind("HTTP/1.1 ");
    EXPECT_EQ(StatusOf(last == std::string::npos ? "" : all.substr(last)), k.status) << k.what << "\n"
                                                                                     << all.substr(0, 300);
    EXPECT_TRUE(raw.Closed()) << k.what;
    ExpectServed(k.what);
  }
  EXPECT_LT(ResidentBytes(), before + 10 * 1024 * 1024);
}

TEST_F(HostileTest, SlowAndSilentClientsMeetAnOverallDeadline) {
  // Each one keeps sending a byte every 20 ms: a deadline that restarted on every byte
  // would never end them; the whole head (or body) has 400 ms.
  const struct Case {
    const char* what;
    std::string opening;  // sent at once
    int status;           // 0: closed without an answer
  } cases[] = {
      {"a head a byte at a time", "GET /content.json HTTP/1.1\r\nHost: x\r\nX-Slow: ", 408},
      {"a body a byte at a time",
       "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\nContent-Length: 60000\r\n\r\n", 408},
      {"a chunked body a byte at a time",
       "POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nffff\r\n", 408},
      {"a silent connection", "", 0},
  };
  for (const auto& k : cases) {
    Raw raw(server_->Port());
    ASSERT_TRUE(raw.Send(k.opening));
    std::atomic<bool> done{false};
    std::thread trickle([&] {
      if (k.opening.empty()) return;
      while (!done && raw.Send("a")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    ExpectServed(k.what);
    const auto start = Clock::now();
    const std::string all = raw.ReadUntilClosed(3000);
    const auto took = Clock::now() - start;
    done = true;
    trickle.join();
    EXPECT_TRUE(raw.Closed()) << k.what << ": still open after 3 s";
    EXPECT_LT(took, std::chrono::seconds(2)) << k.what;
    EXPECT_EQ(StatusOf(all), k.status) << k.what << "\n" << all;
  }
}

TEST_F(HostileTest, TwoThousandSlowConnectionsHoldNoThread) {
  // The default deadlines: these connections stay open through the whole test.
  Start([](ServerOptions&) {});
  const std::size_t before = ResidentBytes();
  std::vector<Raw> crowd;
  crowd.reserve(2000);
  for (int i = 0; i < 2000; ++i) {
    crowd.emplace_back(server_->Port());
    ASSERT_TRUE(crowd.back().Connected()) << i;
    // Half send the start of a head, half nothing at all.
    if (i % 2 == 0) {
      ASSERT_TRUE(crowd.back().Send("GET /content.json HTTP/1.1\r\nHo"));
    }
  }
  // More than the server's threads (8 here) of normal clients, each answered.
  for (int i = 0; i < 40; ++i) ExpectServed("with 2,000 slow connections open");
  auto session = Guest();
  EXPECT_FALSE(session.access.empty());
  int open = 0;
  for (auto& c : crowd) open += c.StillOpen() ? 1 : 0;
  EXPECT_EQ(open, 2000) << "the crowd was served by waiting it out, not by holding no thread";
  EXPECT_LT(ResidentBytes(), before + 16 * 1024 * 1024);
}

TEST_F(HostileTest, SlowReadersOfABundleHoldAPieceOfItNotTheWhole) {
  // 8 MiB, every byte telling its place, asked for by 200 clients that read nothing.
  std::string bundle(8 << 20, '\0');
  for (std::size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
  WriteText(root_ / "content/ios/puzzles/large", bundle);
  const std::size_t before = ResidentBytes();
  std::vector<Raw> readers;
  for (int i = 0; i < 200; ++i) {
    readers.emplace_back(server_->Port());
    ASSERT_TRUE(readers.back().Send("GET /ios/puzzles/large HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  ExpectServed("with 200 slow readers of a bundle");
  // Held whole, the answers would be 1,600 MiB.
  EXPECT_LT(ResidentBytes(), before + 64 * 1024 * 1024);
  // What a reader gets in the end is the file, byte for byte.
  const std::string answer = readers.front().ReadAnswer(false, 20000);
  ASSERT_EQ(StatusOf(answer), 200);
  EXPECT_TRUE(answer.size() > bundle.size() &&
              answer.compare(answer.size() - bundle.size(), bundle.size(), bundle) == 0);
}

TEST_F(HostileTest, BeyondTheConnectionLimitTheLongestWaitingMakesRoom) {
  Start([](ServerOptions& o) { o.http.maxConnections = 20; });
  std::vector<Raw> idle;
  for (int i = 0; i < 40; ++i) idle.emplace_back(server_->Port());
  // The newest are kept, the oldest were closed to make room for them, and a client that
  // comes after all of them is served.
  ExpectServed("beyond the connection limit");
  EXPECT_EQ(idle.front().ReadUntilClosed(2000), "");
  EXPECT_TRUE(idle.front().Closed()) << "the oldest silent connection is still open";
  EXPECT_TRUE(idle.back().StillOpen()) << "the newest connection was closed";
}

TEST_F(HostileTest, ABodyWaitsForItsGoAheadAndATooLongOneIsRefusedBeforeIt) {
  Raw raw(server_->Port());
  ASSERT_TRUE(
      raw.Send("POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
               "Content-Length: 2\r\n\r\n"));
  EXPECT_EQ(StatusOf(raw.ReadAnswer(true)), 100);
  ASSERT_TRUE(raw.Send("{}"));
  EXPECT_EQ(StatusOf(raw.ReadAnswer()), 201);

  Raw large(server_->Port());
  ASSERT_TRUE(
      large.Send("POST /api/v1/guest_user HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                 "Content-Length: 1000000\r\n\r\n"));
  const std::string all = large.ReadUntilClosed();
  EXPECT_EQ(StatusOf(all), 413) << all;
  EXPECT_EQ(all.find("100 Continue"), std::string::npos);
}

TEST_F(HostileTest, AFullQueueAnswers503AndKeepsNoOneWaitingForever) {
  Start([](ServerOptions& o) {
    o.threads = 4;
    o.http.maxQueued = 2;
    o.faults = {"slow:/test-content/content.json:300"};
  });
  std::vector<Raw> clients;
  for (int i = 0; i < 12; ++i) {
    clients.emplace_back(server_->Port());
    ASSERT_TRUE(clients.back().Send("GET /test-content/content.json HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  int ok = 0, busy = 0;
  for (auto& c : clients) {
    const std::string answer = c.ReadAnswer();
    const int status = StatusOf(answer);
    ok += status == 200;
    if (status == 503) {
      ++busy;
      EXPECT_NE(answer.find("Retry-After: "), std::string::npos);
    }
  }
  EXPECT_EQ(ok + busy, 12);
  // Four at work and at most two waiting while they work.
  EXPECT_GE(ok, 2);
  EXPECT_LE(ok, 6);
}

}  // namespace
}  // namespace sprig::server::testing
