/*
 * Turns a finished HTTP transfer into an open bundle or an error text. The completion callback,
 * IsDone, Error and Abort all go through Settle, which does the work on the first call that finds
 * the transfer ended. The results are mutable so that const queries can trigger it.
 */
#include "engine/assets/BundleRequest.h"

namespace sw {

BundleRequest::BundleRequest(PassKey, std::string url) : url_(std::move(url)) {}

BundleRequest::~BundleRequest() {
  if (http_ && !http_->IsDone()) http_->Abort();
}

std::shared_ptr<BundleRequest> BundleRequest::Start(std::string url, HttpClient& client) {
  auto request = std::make_shared<BundleRequest>(PassKey{}, url);
  HttpRequestOptions options;
  options.url = std::move(url);
  // The bundle is opened inside the client's Poll, on the frame the transfer
  // ends, so that it is ready when a routine resumes after it.
  options.onComplete = [weak = std::weak_ptr<BundleRequest>(request)](HttpRequest&) {
    if (auto self = weak.lock()) self->Settle();
  };
  request->http_ = client.Send(std::move(options));
  return request;
}

void BundleRequest::Settle() const {
  // http_ is still null if the callback runs inside Send; a later query then settles the request.
  if (settled_ || !http_ || !http_->IsDone()) return;
  settled_ = true;
  if (!http_->Succeeded()) {
    error_ = http_->Error().empty() ? "request failed" : http_->Error();
    return;
  }
  auto opened = Bundle::OpenFromMemory(std::span<const uint8_t>(http_->Body()));
  if (opened) {
    bundle_ = std::move(*opened);
  } else {
    error_ = opened.error();
  }
}

bool BundleRequest::IsDone() const {
  Settle();
  return settled_;
}

const std::string& BundleRequest::Error() const {
  Settle();
  return error_;
}

void BundleRequest::Abort() {
  if (http_) http_->Abort();
  Settle();
}

WaitUntil BundleRequest::Wait() {
  // The lambda's shared pointer keeps the request alive while a routine waits on it.
  return WaitUntil{[self = shared_from_this()] { return self->IsDone(); }};
}

}  // namespace sw
