#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for game tests, run on a thread of the
// test for its length: it answers each GET with what the test's handler says,
// or holds the connection open without an answer ("hangs") until the server
// stops. Every wait is bounded so a failing test cannot leave a thread stuck.
// Also: an address on which nothing listens, for refused connections.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

namespace sprig::test {

struct HttpAnswer {
  int status = 200;
  std::string body;
  bool hang = false;  // keep the connection open and never answer
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const std::string& target)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {}
  ~LoopbackHttpServer() { Stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool Start() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) return false;
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (::listen(listen_, 16) != 0) return false;
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Request targets (path and query) in the order they arrived.
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

  // An address of a port on which nothing listens: connections are refused.
  static std::string RefusingUrl(const std::string& path) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + path;
  }

 private:
  void Serve() {
    std::vector<int> held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request = ReadHead(c);
      std::string target;
      if (auto sp = request.find(' '); sp != std::string::npos) {
        auto sp2 = request.find(' ', sp + 1);
        target = request.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
      }
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
      }
      HttpAnswer answer = handler_(target);
      if (answer.hang) {
        held.push_back(c);
        continue;
      }
      std::string out = "HTTP/1.1 " + std::to_string(answer.status) +
                        " Test\r\nContent-Length: " + std::to_string(answer.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + answer.body;
      size_t sent = 0;
      while (sent < out.size()) {
        ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
    for (int c : held) ::close(c);
  }

  // Reads up to the blank line that ends the request head (bounded in time and size).
  static std::string ReadHead(int c) {
    std::string data;
    char buffer[1024];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (data.find("\r\n\r\n") == std::string::npos && data.size() < 65536 &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
    return data;
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

// Runs game frames (the shared HTTP client polled first, as the program does)
// until `condition` holds, for at most `maxFrames` frames and `limit` of wall
// time; between frames it waits for network activity, never for game time.
inline bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 2000,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
    if (condition()) return true;
    sw::HttpClient::Shared().WaitForActivity(std::chrono::milliseconds(5));
    sw::HttpClient::Shared().Poll();
    sw::Engine::Get().Step();
  }
  return condition();
}

}  // namespace sprig::test
