#pragma once
// Opening a bundle from an address: http(s):// from the content server, or
// file:// for the starter pack and the documents folder. The bytes come
// through sw::HttpClient, which the main loop polls; the bundle is opened on
// the frame the transfer ends. Poll the request, or await it in a routine:
//
//   auto request = sw::BundleRequest::Start("file://" + path);
//   co_await request->Wait();
//   if (request->Succeeded()) use(request->bundle());
//
// Part of the library sw_assets_net, so that sw_assets itself needs no network.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"

namespace sw {

class BundleRequest : public std::enable_shared_from_this<BundleRequest> {
 public:
  // Starts a GET of `url` on `client` (the program's client by default).
  static std::shared_ptr<BundleRequest> Start(std::string url, HttpClient& client = HttpClient::Shared());

  // A request dropped before it is done ends its transfer.
  ~BundleRequest();
  BundleRequest(const BundleRequest&) = delete;
  BundleRequest& operator=(const BundleRequest&) = delete;

  const std::string& url() const { return url_; }

  // True once the transfer has ended and, if it brought bytes, the bundle has
  // been opened (or failed to open).
  bool IsDone() const;
  // Done, transfer and bundle both fine.
  bool Succeeded() const { return IsDone() && bundle_ != nullptr; }
  // Done with the bytes received but no bundle made of them (a damaged
  // archive, or a bundle of that name already open).
  bool TransferSucceeded() const { return IsDone() && http_->Succeeded(); }
  // Why the request failed: the transfer's error, else the bundle's; empty on success.
  const std::string& Error() const;

  // The opened bundle, once done; none on failure.
  const std::shared_ptr<Bundle>& bundle() const { return bundle_; }
  // The bytes received (to be written to the documents folder after a download).
  const std::vector<uint8_t>& bytes() const { return http_->Body(); }
  float progress() const { return http_->DownloadProgress(); }
  const std::shared_ptr<HttpRequest>& http() const { return http_; }

  // Ends the transfer now; the request becomes done and failed.
  void Abort();

  // `co_await request->Wait();` in a routine resumes once the request is done.
  WaitUntil Wait();

 private:
  struct PassKey {};

 public:
  BundleRequest(PassKey, std::string url);

 private:
  // Opens the bundle from the transfer's bytes, once, when the transfer has ended.
  void Settle() const;

  std::string url_;
  std::shared_ptr<HttpRequest> http_;
  mutable bool settled_ = false;
  mutable std::shared_ptr<Bundle> bundle_;
  mutable std::string error_;
};

}  // namespace sw
