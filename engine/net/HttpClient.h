#pragma once
// Asynchronous HTTP on the main thread. Requests start at once and are advanced
// by Poll(), which the program's main loop calls once per frame; Poll() never
// blocks. No request starts a thread. http://, https:// and file://
// addresses are accepted; TLS certificates and host names are always verified.
// libcurl is loaded with the first request (or ahead of it, LoadAhead); where it
// cannot be, every request fails with the reason.
//
//   auto request = sw::HttpClient::Shared().Get("https://example.org/data.json");
//   ... each frame: if (request->IsDone()) use request->Succeeded(), Text(), Error()

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "engine/net/HttpRequest.h"

namespace sw {

class HttpClient {
 public:
  HttpClient();
  // Requests still running end as aborted (their callbacks are not called).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The program's client, made on first use and polled by the main loop.
  static HttpClient& Shared();
#if !defined(__EMSCRIPTEN__)
  // Loads libcurl on a thread of its own (the returned one, to join before the program ends), so
  // that no request waits for it: one sent meanwhile waits in the client (it counts as pending)
  // and starts at the first Poll() after the library is loaded. A start calls it once its main
  // thread no longer needs the dynamic loader (after the render device has loaded the graphics
  // driver): its first frame sends requests, and their start no longer holds that frame up.
  // `first` runs on that thread before it loads (tests hold the load with it).
  static std::jthread LoadAhead(std::function<void()> first = {});
#endif

  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options);
  std::shared_ptr<HttpRequest> Get(std::string url, HttpHeaders headers = {});
  std::shared_ptr<HttpRequest> Post(std::string url, std::vector<uint8_t> body, HttpHeaders headers = {});
  std::shared_ptr<HttpRequest> Put(std::string url, std::vector<uint8_t> body, HttpHeaders headers = {});

  // Advances every transfer as far as it can without waiting, then calls the
  // completion callbacks of the requests that ended. Requests started from a
  // callback begin on this call and are advanced by the next.
  void Poll();

  // Blocks until a transfer has something to do or `limit` has passed. For
  // tools and tests that run without a frame loop; the game never calls it.
  void WaitForActivity(std::chrono::milliseconds limit);

  // Requests started and not yet done (including those waiting for Poll() to
  // report a failure found when they were sent, or for the library to load).
  std::size_t PendingCount() const;

  void AbortAll();

 private:
  friend class HttpRequest;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
