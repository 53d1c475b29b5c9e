#pragma once
// Asynchronous HTTP on the main thread. Requests start at once and are advanced
// by Poll(), which the program's main loop calls once per frame; Poll() never
// blocks. Nothing here starts a thread. http://, https:// and file://
// addresses are accepted; TLS certificates and host names are always verified.
//
//   auto request = sw::HttpClient::Shared().Get("https://example.org/data.json");
//   ... each frame: if (request->IsDone()) use request->Succeeded(), Text(), Error()

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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
  // report a failure found when they were sent).
  std::size_t PendingCount() const;

  void AbortAll();

 private:
  friend class HttpRequest;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
