#include "server/Http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace sprig::server {
namespace {

using Clock = std::chrono::steady_clock;

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

bool IsToken(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Each comma-separated element of a header value, trimmed; empty elements dropped.
std::vector<std::string_view> ListElements(std::string_view value) {
  std::vector<std::string_view> out;
  while (!value.empty()) {
    const auto comma = value.find(',');
    const auto item = Trim(value.substr(0, comma));
    if (!item.empty()) out.push_back(item);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded; a "+" stays a plus, a "%" without two hex digits stays as it is.
std::string DecodePath(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// A refusal from the front itself, in the backend's error format.
struct Refusal {
  int status = 0;
  const char* code = "";
  const char* title = "";
};

constexpr Refusal kBadRequest{400, "BAD_REQUEST", "the request is not well-formed HTTP/1.1"};
constexpr Refusal kAmbiguousLength{400, "BAD_REQUEST", "the request's length is ambiguous"};
constexpr Refusal kBadChunk{400, "BAD_REQUEST", "the chunked body is not well-formed"};
constexpr Refusal kTooLarge{413, "TOO_LARGE", "the request body is too large"};
constexpr Refusal kHeadTooLarge{431, "HEADERS_TOO_LARGE", "the request's headers are too large"};
constexpr Refusal kTargetTooLong{414, "URI_TOO_LONG", "the request's address is too long"};
constexpr Refusal kTimeout{408, "TIMEOUT", "the request did not arrive in time"};
constexpr Refusal kBusy{503, "BUSY", "the server is busy; try again shortly"};
constexpr Refusal kVersion{505, "VERSION", "only HTTP/1.1 and HTTP/1.0 are served"};
constexpr Refusal kNotImplemented{501, "NOT_IMPLEMENTED", "that transfer coding is not served"};

std::string RefusalBytes(const Refusal& r) {
  const std::string body = std::string(R"({"errors":[{"status":")") + std::to_string(r.status) +
                           R"(","code":")" + r.code + R"(","title":")" + r.title + "\"}]}";
  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + StatusText(r.status) + "\r\n";
  out += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  if (r.status == 503) out += "Retry-After: 1\r\n";
  out += "Connection: close\r\n\r\n" + body;
  return out;
}

// The answer as it goes out; with `streamed`, only its head (the body comes from the provider).
std::string AnswerBytes(const httplib::Request& req, const httplib::Response& res, bool keepAlive,
                        std::optional<std::size_t> streamed = std::nullopt) {
  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + StatusText(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) {
    if (EqualsNoCase(name, "Content-Length") || EqualsNoCase(name, "Connection") ||
        EqualsNoCase(name, "Transfer-Encoding"))
      continue;
    // A header value never carries a line break: nothing a handler copies into one can forge a header.
    if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
      continue;
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  const bool noBody = res.status == 204 || res.status == 304 || (res.status >= 100 && res.status < 200);
  if (!noBody) out += "Content-Length: " + std::to_string(streamed.value_or(res.body.size())) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (!noBody && req.method != "HEAD" && !streamed) out += res.body;
  return out;
}

}  // namespace

const char* StatusText(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Content";
    case 423:
      return "Locked";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 499:
      return "Client Closed Request";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

void Router::Add(const std::string& method, const std::string& pattern, Handler handler) {
  routes_.push_back({method, std::regex(pattern), std::move(handler)});
}

bool Router::Dispatch(httplib::Request& req, httplib::Response& res) const {
  const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
  for (const auto& route : routes_) {
    if (route.method != method) continue;
    if (std::regex_match(req.path, req.matches, route.pattern)) {
      route.handler(req, res);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------

struct HttpServer::Impl {
  enum class State {
    Head,  // waiting for (the rest of) a request head
    Body,  // reading the body the head announced
    Busy,  // a worker has the request
    Send,  // writing the answer
    Hung,  // a fault asked for no answer at all: held until the server stops
    Drain  // refused: reading and dropping what still comes, then closing
  };

  struct Connection {
    int fd = -1;
    std::uint64_t id = 0;
    State state = State::Head;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    bool closeAfterSend = false;
    bool started = false;  // a byte of the current request head has come
    bool keepAlive = true;
    int served = 0;
    // A body read piece by piece as the client takes it (a file of the content tree).
    httplib::ContentProvider provider;
    std::size_t providerAt = 0, providerLength = 0;
    std::string address;
    int port = 0;
    Clock::time_point deadline{};
    bool timed = false;
    // The request being read.
    httplib::Request request;
    bool chunked = false;
    std::size_t remaining = 0;  // body bytes still to come (a length, or the current chunk's)
    enum class Chunk { Size, Data, DataEnd, Trailer } chunk = Chunk::Size;
  };

  struct Job {
    int fd;
    std::uint64_t id;
    httplib::Request request;
    bool keepAlive;
  };
  struct Done {
    int fd;
    std::uint64_t id;
    HttpOutcome outcome;
    std::string bytes;
    bool keepAlive;
    httplib::ContentProvider provider;
    std::size_t providerLength = 0;
  };
  // How much of a provided body is read at a time: what a slow reader holds, besides the kernel's buffer.
  static constexpr std::size_t kPiece = 64 * 1024;

  HttpLimits limits;
  int workerCount = 4;
  Handler handler;
  int listenFd = -1;
  int epollFd = -1;
  int wakeFd = -1;
  int port = 0;
  std::uint64_t nextId = 1;
  std::atomic<bool> stopping{false};
  std::thread loop;
  std::vector<std::thread> workers;
  std::unordered_map<int, Connection> connections;
  std::set<std::pair<Clock::time_point, int>> timers;
  // Connections that still had bytes to read, or to write, when their turn ended (one
  // connection's flood or download must not hold up the others): taken up on the next round.
  std::vector<int> again;
  std::vector<int> writeAgain;
  static constexpr std::size_t kSendTurn = 256 * 1024;

  std::mutex jobMutex;
  std::condition_variable jobSignal;
  std::deque<Job> jobs;
  std::mutex doneMutex;
  std::vector<Done> done;

  ~Impl() {
    if (listenFd >= 0) ::close(listenFd);
    if (epollFd >= 0) ::close(epollFd);
    if (wakeFd >= 0) ::close(wakeFd);
  }

  void SetDeadline(Connection& c, int ms) {
    if (c.timed) timers.erase({c.deadline, c.fd});
    c.deadline = Clock::now() + std::chrono::milliseconds(ms);
    c.timed = true;
    timers.insert({c.deadline, c.fd});
  }
  void ClearDeadline(Connection& c) {
    if (c.timed) timers.erase({c.deadline, c.fd});
    c.timed = false;
  }

  void Close(Connection& c) {
    ClearDeadline(c);
    const int fd = c.fd;
    ::close(fd);  // also leaves the epoll set
    connections.erase(fd);
  }

  void Run();
  void Accept();
  // Closes the connection that has waited longest for a request head. False when none waits.
  bool MakeRoom();
  void OnEvent(Connection& c, std::uint32_t events);
  // Reads what the socket holds (unless a request is in hand) and frames it. False when closed.
  bool Read(Connection& c);
  // Frames requests out of c.in: hands a complete one to the workers, or refuses. False when closed.
  bool Frame(Connection& c);
  bool ParseHead(Connection& c, std::string_view head, Refusal* refusal);
  // Takes body bytes out of c.in. 1: body complete, 0: needs more, -1: refused (in *refusal).
  int TakeBody(Connection& c, Refusal* refusal);
  // Answers the refusal and closes after it. False when the connection closed already.
  bool Refuse(Connection& c, const Refusal& r);
  // Hands the complete request to the workers (or refuses it when too many wait). False when closed.
  bool Dispatch(Connection& c);
  // Writes what is pending. False when the connection closed.
  bool Send(Connection& c);
  // The answer is out: linger and close, or wait for the next request. False when closed.
  bool AfterAnswer(Connection& c);
  void TakeDone();
  void OnDeadline(int fd);
  void Work();
};

HttpServer::HttpServer(HttpLimits limits, int workers, Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->limits = limits;
  impl_->workerCount = std::max(1, workers);
  impl_->handler = std::move(handler);
}

HttpServer::~HttpServer() {
  Stop();
}

std::string HttpServer::Listen(const std::string& host, int port) {
  auto& d = *impl_;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    return "cannot resolve " + host;
  std::string error = "cannot listen on " + host + ":" + service;
  for (auto* a = found; a; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Only SO_REUSEADDR: SO_REUSEPORT would let a second server share a busy port silently
    // instead of failing to start.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, d.limits.backlog) == 0) {
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
      d.port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                           : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      d.listenFd = fd;
      error.clear();
      break;
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return error;
}

int HttpServer::Port() const {
  return impl_->port;
}

void HttpServer::Start() {
  auto& d = *impl_;
  if (d.listenFd < 0 || d.loop.joinable()) return;
  // Room for every connection the limit allows: the soft descriptor limit goes up to the hard one.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const auto room = static_cast<long long>(files.rlim_cur) - 64;
    d.limits.maxConnections =
        static_cast<int>(std::max(16LL, std::min<long long>(d.limits.maxConnections, room)));
  }
  d.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  d.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = d.listenFd;
  ::epoll_ctl(d.epollFd, EPOLL_CTL_ADD, d.listenFd, &ev);
  ev.data.fd = d.wakeFd;
  ::epoll_ctl(d.epollFd, EPOLL_CTL_ADD, d.wakeFd, &ev);
  d.stopping = false;
  for (int i = 0; i < d.workerCount; ++i) d.workers.emplace_back([&d] { d.Work(); });
  d.loop = std::thread([&d] { d.Run(); });
}

void HttpServer::Stop() {
  auto& d = *impl_;
  if (!d.loop.joinable()) return;
  {
    std::lock_guard lock(d.jobMutex);  // a worker between its check and its wait must not miss it
    d.stopping = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto w = ::write(d.wakeFd, &one, sizeof one);
  d.jobSignal.notify_all();
  d.loop.join();
  for (auto& t : d.workers) t.join();
  d.workers.clear();
  for (auto& [fd, c] : d.connections) ::close(fd);
  d.connections.clear();
  d.again.clear();
  d.writeAgain.clear();
  if (d.listenFd >= 0) ::close(d.listenFd);
  d.listenFd = -1;
  d.timers.clear();
  d.jobs.clear();
  d.done.clear();
}

void HttpServer::Impl::Run() {
  epoll_event events[256];
  while (!stopping) {
    int timeout = 1000;
    if (!again.empty() || !writeAgain.empty()) {
      timeout = 0;
    } else if (!timers.empty()) {
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(timers.begin()->first - Clock::now());
      timeout = static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1000));
    }
    const int n = ::epoll_wait(epollFd, events, 256, timeout);
    for (int i = 0; i < n && !stopping; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listenFd) {
        Accept();
      } else if (fd == wakeFd) {
        std::uint64_t count;
        [[maybe_unused]] const auto r = ::read(wakeFd, &count, sizeof count);
        TakeDone();
      } else if (auto it = connections.find(fd); it != connections.end()) {
        OnEvent(it->second, events[i].events);
      }
    }
    std::vector<int> turn;
    turn.swap(writeAgain);
    for (const int fd : turn) {
      auto it = connections.find(fd);
      if (it != connections.end() && !stopping && it->second.state == State::Send && Send(it->second)) {
        Read(it->second);
      }
    }
    turn.clear();
    turn.swap(again);
    for (const int fd : turn) {
      if (auto it = connections.find(fd); it != connections.end() && !stopping) Read(it->second);
    }
    const auto now = Clock::now();
    while (!timers.empty() && timers.begin()->first <= now) OnDeadline(timers.begin()->second);
  }
}

bool HttpServer::Impl::MakeRoom() {
  // The connection waiting longest for its request's head (the earliest deadline among
  // them) goes first: a flood of idle connections costs the flood, not the players.
  for (const auto& [when, fd] : timers) {
    auto& c = connections.at(fd);
    if (c.state == State::Head || c.state == State::Drain) {
      Close(c);
      return true;
    }
  }
  return false;
}

void HttpServer::Impl::Accept() {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd =
        ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if ((errno == EMFILE || errno == ENFILE) && MakeRoom()) continue;
      return;  // EAGAIN: all taken
    }
    if (static_cast<int>(connections.size()) >= limits.maxConnections) MakeRoom();
    if (static_cast<int>(connections.size()) >= limits.maxConnections) {
      ::close(fd);
      continue;
    }
    int yes = 1;
    // Answers go out as one write each, but a small one must not wait for the client's
    // delayed acknowledgement of the one before.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection& c = connections[fd];
    c.fd = fd;
    c.id = nextId++;
    char host[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET) {
      const auto* p = reinterpret_cast<sockaddr_in*>(&peer);
      ::inet_ntop(AF_INET, &p->sin_addr, host, sizeof host);
      c.port = ntohs(p->sin_port);
    } else if (peer.ss_family == AF_INET6) {
      const auto* p = reinterpret_cast<sockaddr_in6*>(&peer);
      ::inet_ntop(AF_INET6, &p->sin6_addr, host, sizeof host);
      c.port = ntohs(p->sin6_port);
    }
    c.address = host;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.fd = fd;
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
    SetDeadline(c, limits.headMs);
    // Whatever came with the connection is read when its first event arrives.
  }
}

void HttpServer::Impl::OnEvent(Connection& c, std::uint32_t events) {
  if (events & EPOLLERR) {
    Close(c);
    return;
  }
  if ((events & EPOLLOUT) && c.state == State::Send) {
    if (!Send(c)) return;
  }
  // Edge-triggered: what came while an answer was going out is only seen by reading now.
  Read(c);
}

bool HttpServer::Impl::Read(Connection& c) {
  char buffer[16 * 1024];
  for (int turn = 0;; ++turn) {
    if (turn == 8) {
      again.push_back(c.fd);
      return true;
    }
    // A request in hand (or an answer going out) leaves what follows in the socket:
    // it is read once the answer is out.
    if (c.state == State::Busy || c.state == State::Send) return true;
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) {
      Close(c);  // the client is gone (or finished: nothing half-read is answered)
      return false;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      Close(c);
      return false;
    }
    if (c.state == State::Hung || c.state == State::Drain) continue;  // dropped
    c.in.append(buffer, static_cast<std::size_t>(n));
    if (!Frame(c)) return false;
  }
}

bool HttpServer::Impl::Frame(Connection& c) {
  for (;;) {
    if (c.state == State::Head) {
      // Blank lines before a request line are allowed (and dropped).
      std::size_t skip = 0;
      while (skip + 1 < c.in.size() && c.in[skip] == '\r' && c.in[skip + 1] == '\n') skip += 2;
      if (skip) c.in.erase(0, skip);
      if (c.in.empty()) return true;
      if (!c.started) {
        // The head's deadline runs from its first byte (a new connection's from the accept)
        // and is never moved again by what trickles in.
        c.started = true;
        if (c.served > 0) SetDeadline(c, limits.headMs);
      }
      const auto end = c.in.find("\r\n\r\n");
      if (end == std::string::npos) {
        if (c.in.size() <= limits.maxHeadBytes) return true;
        const bool lineEnded = c.in.find("\r\n") != std::string::npos;
        return Refuse(c, !lineEnded && c.in.size() > limits.maxTargetBytes ? kTargetTooLong : kHeadTooLarge);
      }
      if (end + 4 > limits.maxHeadBytes) return Refuse(c, kHeadTooLarge);
      Refusal refusal;
      const std::string head = c.in.substr(0, end + 2);
      c.in.erase(0, end + 4);
      if (!ParseHead(c, head, &refusal)) return Refuse(c, refusal);
      if (!c.chunked && c.remaining == 0) return Dispatch(c);
      c.state = State::Body;
      SetDeadline(c, limits.bodyMs);
      // A client that asked waits for a go-ahead before it sends the body. The interim
      // answer is a courtesy: a client that misses it sends the body after a while anyway.
      if (c.in.empty() && EqualsNoCase(c.request.get_header_value("Expect"), "100-continue")) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        [[maybe_unused]] const auto w = ::send(c.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
      }
    }
    if (c.state != State::Body) return true;
    Refusal refusal;
    const int r = TakeBody(c, &refusal);
    if (r < 0) return Refuse(c, refusal);
    return r == 0 || Dispatch(c);
  }
}

bool HttpServer::Impl::ParseHead(Connection& c, std::string_view head, Refusal* refusal) {
  auto& req = c.request;
  req = httplib::Request();
  *refusal = kBadRequest;
  // Every line ends with CRLF; a bare CR or LF, a NUL or a control character anywhere else
  // is no HTTP of ours.
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < head.size();) {
    const auto crlf = head.find("\r\n", at);
    if (crlf == std::string_view::npos) return false;
    lines.push_back(head.substr(at, crlf - at));
    at = crlf + 2;
  }
  for (const auto line : lines) {
    for (const char ch : line) {
      const auto u = static_cast<unsigned char>(ch);
      if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
    }
  }
  // The request line: METHOD SP TARGET SP HTTP/1.x, single spaces.
  const std::string_view line = lines.front();
  const auto sp1 = line.find(' ');
  const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return false;
  const auto method = line.substr(0, sp1);
  const auto target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const auto version = line.substr(sp2 + 1);
  if (!IsToken(method)) return false;
  if (target.size() > limits.maxTargetBytes) {
    *refusal = kTargetTooLong;
    return false;
  }
  if (target.empty() || target.front() != '/' || target.find('\t') != std::string_view::npos) return false;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    if (version.substr(0, 5) == "HTTP/") *refusal = kVersion;
    return false;
  }
  if (static_cast<int>(lines.size()) - 1 > limits.maxHeaders) {
    *refusal = kHeadTooLarge;
    return false;
  }
  req.method = std::string(method);
  req.target = std::string(target);
  req.version = std::string(version);
  req.path = DecodePath(target.substr(0, target.find('?')));
  req.remote_addr = c.address;
  req.remote_port = c.port;
  req.local_port = port;

  int lengths = 0, hosts = 0;
  std::string length, codings;
  bool sawCoding = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto h = lines[i];
    // A folded line (obsolete continuation) and a name with blanks before its colon both
    // read differently to different servers: neither is taken.
    if (h.empty() || h.front() == ' ' || h.front() == '\t') return false;
    const auto colon = h.find(':');
    if (colon == std::string_view::npos) return false;
    const auto name = h.substr(0, colon);
    if (!IsToken(name)) return false;
    const auto value = Trim(h.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      ++lengths;
      length = std::string(value);
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      sawCoding = true;
      if (!codings.empty()) codings += ",";
      codings += std::string(value);
    } else if (EqualsNoCase(name, "Host")) {
      ++hosts;
    }
    req.headers.emplace(std::string(name), std::string(value));
  }
  if (hosts > 1 || (hosts == 0 && version == "HTTP/1.1")) return false;

  // Framing: one Content-Length of digits alone, or Transfer-Encoding "chunked" alone;
  // never both, never two lengths (even equal ones), never a sign or a list.
  c.chunked = false;
  c.remaining = 0;
  c.chunk = Connection::Chunk::Size;
  if (sawCoding) {
    *refusal = kAmbiguousLength;
    if (lengths > 0 || version == "HTTP/1.0") return false;
    const auto elements = ListElements(codings);
    if (elements.empty()) return false;
    int chunkedCount = 0;
    for (const auto e : elements) {
      if (!IsToken(e)) return false;
      chunkedCount += EqualsNoCase(e, "chunked") ? 1 : 0;
    }
    // Chunked exactly once and last, or the body has no end anyone agrees on.
    if (chunkedCount != 1 || !EqualsNoCase(elements.back(), "chunked")) return false;
    if (elements.size() != 1) {
      *refusal = kNotImplemented;  // "gzip, chunked": well-formed, but no coding of ours
      return false;
    }
    c.chunked = true;
  } else if (lengths > 0) {
    *refusal = kAmbiguousLength;
    if (lengths > 1 || length.empty() || length.size() > 18 ||
        !std::all_of(length.begin(), length.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return false;
    const auto n = std::stoull(length);
    if (n > limits.maxBodyBytes) {
      *refusal = kTooLarge;
      return false;
    }
    c.remaining = static_cast<std::size_t>(n);
  }

  // Keep-alive: HTTP/1.1 unless "close", HTTP/1.0 only when asked.
  bool close = version == "HTTP/1.0", keep = false;
  for (const auto& [name, value] : req.headers) {
    if (!EqualsNoCase(name, "Connection")) continue;
    for (const auto e : ListElements(value)) {
      if (EqualsNoCase(e, "close")) close = true, keep = false;
      if (EqualsNoCase(e, "keep-alive")) keep = true;
    }
  }
  if (version == "HTTP/1.0" && keep) close = false;
  c.keepAlive = !close && c.served + 1 < limits.maxRequestsPerConnection;
  return true;
}

int HttpServer::Impl::TakeBody(Connection& c, Refusal* refusal) {
  auto& body = c.request.body;
  if (!c.chunked) {
    const std::size_t n = std::min(c.remaining, c.in.size());
    body.append(c.in, 0, n);
    c.in.erase(0, n);
    c.remaining -= n;
    return c.remaining == 0 ? 1 : 0;
  }
  for (;;) {
    switch (c.chunk) {
      case Connection::Chunk::Size: {
        const auto crlf = c.in.find("\r\n");
        if (crlf == std::string::npos) {
          if (c.in.size() > 1024) {
            *refusal = kBadChunk;
            return -1;
          }
          return 0;
        }
        const std::string_view line(c.in.data(), crlf);
        // hex digits, then optional extensions (";name=value"), which mean nothing to us.
        std::size_t digits = 0;
        while (digits < line.size() && HexValue(line[digits]) >= 0) ++digits;
        const auto rest = line.substr(digits);
        const auto extensions = Trim(rest);
        if (digits == 0 || (!rest.empty() && (extensions.empty() || extensions.front() != ';'))) {
          *refusal = kBadChunk;
          return -1;
        }
        for (const char ch : rest) {
          const auto u = static_cast<unsigned char>(ch);
          if ((u < 0x20 && u != '\t') || u == 0x7f) {
            *refusal = kBadChunk;
            return -1;
          }
        }
        // Leading zeros are fine; more than 8 significant digits is more than we would take anyway.
        std::size_t first = 0;
        while (first < digits && line[first] == '0') ++first;
        if (digits - first > 8) {
          *refusal = kTooLarge;
          return -1;
        }
        std::size_t size = 0;
        for (std::size_t i = first; i < digits; ++i)
          size = size * 16 + static_cast<std::size_t>(HexValue(line[i]));
        c.in.erase(0, crlf + 2);
        if (size == 0) {
          c.chunk = Connection::Chunk::Trailer;
          break;
        }
        if (body.size() + size > limits.maxBodyBytes) {
          *refusal = kTooLarge;
          return -1;
        }
        c.remaining = size;
        c.chunk = Connection::Chunk::Data;
        break;
      }
      case Connection::Chunk::Data: {
        const std::size_t n = std::min(c.remaining, c.in.size());
        body.append(c.in, 0, n);
        c.in.erase(0, n);
        c.remaining -= n;
        if (c.remaining > 0) return 0;
        c.chunk = Connection::Chunk::DataEnd;
        break;
      }
      case Connection::Chunk::DataEnd:
        if (c.in.size() < 2) return 0;
        if (c.in[0] != '\r' || c.in[1] != '\n') {
          *refusal = kBadChunk;
          return -1;
        }
        c.in.erase(0, 2);
        c.chunk = Connection::Chunk::Size;
        break;
      case Connection::Chunk::Trailer: {
        // Trailer fields are read and dropped, line by line, until the empty line.
        const auto crlf = c.in.find("\r\n");
        if (crlf == std::string::npos) {
          if (c.in.size() > limits.maxHeadBytes) {
            *refusal = kHeadTooLarge;
            return -1;
          }
          return 0;
        }
        const std::string_view line(c.in.data(), crlf);
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.find(':') == 0 ||
                              line.find(':') == std::string_view::npos)) {
          *refusal = kBadChunk;
          return -1;
        }
        c.in.erase(0, crlf + 2);
        if (line.empty()) return 1;
        break;
      }
    }
  }
}

bool HttpServer::Impl::Refuse(Connection& c, const Refusal& r) {
  // Refused: the answer, then nothing more is taken from this connection.
  c.in.clear();
  c.in.shrink_to_fit();
  c.request = httplib::Request();
  c.out = RefusalBytes(r);
  c.sent = 0;
  c.closeAfterSend = true;
  c.state = State::Send;
  SetDeadline(c, limits.sendMs);
  return Send(c);
}

bool HttpServer::Impl::Dispatch(Connection& c) {
  c.state = State::Busy;
  ClearDeadline(c);
  {
    std::unique_lock lock(jobMutex);
    if (static_cast<int>(jobs.size()) < limits.maxQueued) {
      jobs.push_back({c.fd, c.id, std::move(c.request), c.keepAlive});
      c.request = httplib::Request();
      // The worker woken takes the lock at once: it is free by then.
      lock.unlock();
      jobSignal.notify_one();
      return true;
    }
  }
  return Refuse(c, kBusy);
}

void HttpServer::Impl::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(jobMutex);
      jobSignal.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (stopping) return;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    httplib::Response res;
    HttpOutcome outcome = HttpOutcome::Answer;
    try {
      outcome = handler(job.request, res);
    } catch (...) {
      res = httplib::Response();
      res.status = 500;
      res.set_content(
          R"({"errors":[{"status":"500","code":"INTERNAL","title":"the server could not answer"}]})",
          "application/json");
    }
    Done d{job.fd, job.id, outcome, {}, job.keepAlive, {}, 0};
    if (outcome == HttpOutcome::Answer && res.content_provider_ && !res.is_chunked_content_provider_) {
      d.bytes = AnswerBytes(job.request, res, job.keepAlive, res.content_length_);
      if (job.request.method != "HEAD" && res.content_length_ > 0) {
        d.provider = std::move(res.content_provider_);
        d.providerLength = res.content_length_;
      }
    } else if (outcome == HttpOutcome::Answer) {
      d.bytes = AnswerBytes(job.request, res, job.keepAlive);
    }
    // The loop takes every answer waiting when it wakes: only the first of them wakes it.
    bool first = false;
    {
      std::lock_guard lock(doneMutex);
      first = done.empty();
      done.push_back(std::move(d));
    }
    if (first) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto w = ::write(wakeFd, &one, sizeof one);
    }
  }
}

void HttpServer::Impl::TakeDone() {
  std::vector<Done> batch;
  {
    std::lock_guard lock(doneMutex);
    batch.swap(done);
  }
  for (auto& d : batch) {
    const auto it = connections.find(d.fd);
    if (it == connections.end() || it->second.id != d.id) continue;
    auto& c = it->second;
    switch (d.outcome) {
      case HttpOutcome::Close:
        Close(c);
        break;
      case HttpOutcome::Hang:
        c.state = State::Hung;  // no deadline: until the client leaves or the server stops
        break;
      case HttpOutcome::Answer:
        c.out = std::move(d.bytes);
        c.sent = 0;
        c.provider = std::move(d.provider);
        c.providerAt = 0;
        c.providerLength = d.providerLength;
        c.closeAfterSend = !d.keepAlive;
        c.state = State::Send;
        SetDeadline(c, limits.sendMs);
        if (Send(c) && c.state == State::Head) Read(c);  // a request that came meanwhile
        break;
    }
  }
}

bool HttpServer::Impl::Send(Connection& c) {
  std::size_t turn = 0;
  for (;;) {
    if (turn >= kSendTurn) {
      writeAgain.push_back(c.fd);
      return true;
    }
    if (c.sent == c.out.size()) {
      if (!c.provider || c.providerAt >= c.providerLength) break;
      // The next piece of a provided body, once the last one is in the kernel's hands.
      c.out.clear();
      c.sent = 0;
      httplib::DataSink sink;
      sink.write = [&c](const char* data, std::size_t n) {
        c.out.append(data, n);
        return true;
      };
      sink.is_writable = [] { return true; };
      sink.done = [] {};
      const std::size_t length = std::min(kPiece, c.providerLength - c.providerAt);
      if (!c.provider(c.providerAt, length, sink) || c.out.empty() || c.out.size() > length) {
        Close(c);  // the file could not be read: the answer ends short, so the connection ends
        return false;
      }
      c.providerAt += c.out.size();
      continue;
    }
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;  // EPOLLOUT brings us back
      Close(c);
      return false;
    }
    c.sent += static_cast<std::size_t>(n);
    turn += static_cast<std::size_t>(n);
    SetDeadline(c, limits.sendMs);  // progress moves the deadline on
  }
  c.provider = nullptr;
  return AfterAnswer(c);
}

bool HttpServer::Impl::AfterAnswer(Connection& c) {
  c.out.clear();
  c.out.shrink_to_fit();
  c.sent = 0;
  ++c.served;
  if (c.closeAfterSend) {
    // Half-close and drop what the client still sends for a moment, so it reads the
    // answer instead of a reset.
    ::shutdown(c.fd, SHUT_WR);
    c.in.clear();
    c.state = State::Drain;
    SetDeadline(c, limits.lingerMs);
    return true;
  }
  c.state = State::Head;
  c.started = false;
  c.request = httplib::Request();
  SetDeadline(c, limits.idleMs);
  // A request already read (pipelined) is framed now.
  return c.in.empty() || Frame(c);
}

void HttpServer::Impl::OnDeadline(int fd) {
  auto& c = connections.at(fd);
  ClearDeadline(c);
  if ((c.state == State::Head && c.started) || c.state == State::Body) {
    Refuse(c, kTimeout);
    return;
  }
  Close(c);  // a silent or idle connection, an answer nobody reads, or the end of a linger
}

}  // namespace sprig::server
