#pragma once
// Test helpers for the HTTP client: a cpp-httplib server on 127.0.0.1 that
// runs on a thread of its own for the length of one test, a gate that holds a
// server handler until the test lets it go, and a bounded polling loop.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace sw::test {

// Holds server handlers back until the test opens it (or `limit` passes, so a
// failing test cannot leave a server thread stuck).
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    server_->set_keep_alive_timeout(1);
  }
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Routes must be in place before Start().
  bool Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return server_->is_running();
  }

  void Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path, const std::string& scheme = "http",
                  const std::string& host = "127.0.0.1") const {
    return scheme + "://" + host + ":" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// Polls `client` until `condition` holds, for at most `limit` of wall time
// and a fixed number of rounds. Between polls it waits for network activity
// (not for time to pass). Returns whether the condition came true.
inline bool PollUntil(HttpClient& client, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int round = 0; round < 5000 && std::chrono::steady_clock::now() < deadline; ++round) {
    client.Poll();
    if (condition()) return true;
    client.WaitForActivity(std::chrono::milliseconds(10));
  }
  return condition();
}

inline bool PollUntilDone(HttpClient& client, const std::shared_ptr<HttpRequest>& request,
                          std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  return PollUntil(
      client, [&] { return request->IsDone(); }, limit);
}

}  // namespace sw::test
