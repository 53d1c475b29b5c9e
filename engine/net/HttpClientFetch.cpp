// The browser build's sw::HttpClient: the same interface as HttpClient.cpp
// (libcurl), over emscripten's fetch. Transfers run in the browser; their
// callbacks only record the outcome, and Poll() ends the requests and calls
// the completion callbacks on the frame, as on the desktop.
//
// file:// addresses read the page's own file system: a file that is there
// (preloaded, or kept in the data folder) is read at once; a file of a served
// folder (the starter pack beside the page, see ServeFolderOverHttp) is
// fetched from the page's origin on first use.
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpShared.h"
#include "engine/net/Url.h"
#include "engine/net/WebFiles.h"

namespace sw {

using http::EqualsIgnoringCase;
using http::HasHeader;
using http::IsValidHeader;
using http::kAbortedText;
using http::Trim;

namespace {

constexpr const char* kFilePrefix = "file://";

struct ServedFolder {
  std::string folder;   // "/package/", with the closing slash
  std::string urlBase;  // "package/"
};

std::vector<ServedFolder>& ServedFolders() {
  static std::vector<ServedFolder> folders;
  return folders;
}

// The address of a served folder's file, or empty.
std::string ServedAddress(const std::string& path) {
  if (path.find("/../") != std::string::npos || path.ends_with("/..")) return {};
  for (const ServedFolder& s : ServedFolders()) {
    if (path.starts_with(s.folder)) return s.urlBase + path.substr(s.folder.size());
  }
  return {};
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

void ServeFolderOverHttp(std::string folder, std::string urlBase) {
  if (!folder.ends_with('/')) folder += '/';
  if (!urlBase.empty() && !urlBase.ends_with('/')) urlBase += '/';
  ServedFolders().push_back({std::move(folder), std::move(urlBase)});
}

// One fetch in the browser. Outlives an aborted request: the browser's
// callback still arrives, and only then is the fetch closed.
struct Flight {
  emscripten_fetch_t* fetch = nullptr;
  HttpRequest* request = nullptr;  // null once the request was aborted or dropped
  bool finished = false;
  std::chrono::steady_clock::time_point started;
  std::chrono::milliseconds timeout{0};
};

struct HttpRequest::Transfer {
  explicit Transfer(HttpRequest* r) : request(r) {}
  ~Transfer() {
    if (flight != nullptr) flight->request = nullptr;
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  HttpRequest* request;
  HttpClient::Impl* owner = nullptr;
  Flight* flight = nullptr;
  // Kept alive for the fetch: the header list points into these.
  std::vector<std::string> headerStrings;
  std::vector<const char*> headerPointers;
  std::vector<uint8_t> upload;
  HttpCompletion onComplete;
  // Ended without the browser (a refusal, a local file): Poll() reports it.
  bool endedLocally = false;
  std::string error;
};

struct HttpClient::Impl {
  ~Impl() {
    for (auto& r : active) EndAborted(*r);
  }

  static void EndAborted(HttpRequest& r) {
    r.transfer_.reset();
    r.done_ = true;
    r.aborted_ = true;
    r.error_ = kAbortedText;
  }

  // Copies what the browser brought into the request and closes the fetch.
  static void OnFetchEnded(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<Flight*>(fetch->userData);
    if (flight == nullptr) return;
    HttpRequest* r = flight->request;
    if (r == nullptr) {
      // Nobody waits for it any more.
      fetch->userData = nullptr;
      emscripten_fetch_close(fetch);
      delete flight;
      return;
    }
    r->status_ = fetch->status == 0xffff ? 0 : fetch->status;
    r->reason_ = Trim(fetch->statusText);
    if (fetch->data != nullptr && fetch->numBytes > 0) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
      r->body_.assign(bytes, bytes + fetch->numBytes);
    }
    r->responseHeaders_.clear();
    if (const size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 0) {
      std::string raw(length + 1, '\0');
      emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
      raw.resize(std::strlen(raw.c_str()));
      size_t pos = 0;
      while (pos < raw.size()) {
        size_t end = raw.find('\n', pos);
        if (end == std::string::npos) end = raw.size();
        std::string_view line = Trim(std::string_view(raw).substr(pos, end - pos));
        if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
          r->responseHeaders_.emplace_back(std::string(line.substr(0, colon)),
                                           std::string(Trim(line.substr(colon + 1))));
        }
        pos = end + 1;
      }
    }
    if (r->status_ == 0) {
      const bool late = flight->timeout.count() > 0 &&
                        std::chrono::steady_clock::now() - flight->started >= flight->timeout;
      r->transfer_->error = late ? "Timeout was reached" : "Couldn't connect to server";
    } else if (r->status_ >= 400) {
      r->transfer_->error = "HTTP " + std::to_string(r->status_);
      if (!r->reason_.empty()) r->transfer_->error += " " + r->reason_;
    }
    flight->finished = true;
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
    flight->fetch = nullptr;
  }

  // The browser reports the bytes so far and the whole size (0 while the
  // server has not given one); the body itself comes only at the end.
  static void OnProgress(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<Flight*>(fetch->userData);
    if (flight == nullptr || flight->request == nullptr) return;
    HttpRequest& r = *flight->request;
    if (fetch->totalBytes > 0) r.expectedSize_ = static_cast<int64_t>(fetch->totalBytes);
    r.bytesReceived_ = static_cast<int64_t>(fetch->dataOffset + fetch->numBytes);
    if (fetch->status != 0 && fetch->status != 0xffff) r.status_ = fetch->status;
  }

  // Reads a file of the page's file system into the request; false when the
  // file is not there.
  static bool ReadLocal(HttpRequest& r, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    r.body_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      r.body_.clear();
      return false;
    }
    return true;
  }

  // Starts the request; an error text when it cannot start.
  std::string Start(HttpRequest& r, HttpRequestOptions& options) {
    HttpRequest::Transfer& t = *r.transfer_;
    if (options.webOnly && !IsWebUrl(r.url_)) {
      // The address may carry a token or name a private file: it is not logged.
      Log::Error("brask error: a request to an address that is not http or https was refused");
      return kNotAWebAddressError;
    }
    if (options.method == HttpMethod::Get && !options.body.empty())
      return "A GET request cannot carry a body";
    for (const auto& header : options.headers) {
      if (!IsValidHeader(header)) return "Invalid request header field";
    }

    std::string address = r.url_;
    if (address.starts_with(kFilePrefix)) {
      if (options.method != HttpMethod::Get) return "Unsupported protocol";
      std::string path = PercentDecode(std::string_view(address).substr(std::strlen(kFilePrefix)));
      if (ReadLocal(r, path)) {
        t.endedLocally = true;
        return {};
      }
      address = ServedAddress(path);
      if (address.empty()) return "Couldn't read a file:// file";
    } else if (!IsWebUrl(address)) {
      return "Unsupported protocol";
    }

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    const char* method =
        options.method == HttpMethod::Get ? "GET" : (options.method == HttpMethod::Post ? "POST" : "PUT");
    std::strcpy(attr.requestMethod, method);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &Impl::OnFetchEnded;
    attr.onerror = &Impl::OnFetchEnded;
    attr.onprogress = &Impl::OnProgress;
    if (options.timeout.count() > 0) {
      attr.timeoutMSecs = static_cast<uint32_t>(std::min<int64_t>(options.timeout.count(), UINT_MAX));
    }
    HttpHeaders headers = std::move(options.headers);
    if (options.method != HttpMethod::Get) {
      t.upload = std::move(options.body);
      if (!HasHeader(headers, "Content-Type"))
        headers.emplace_back("Content-Type", "application/octet-stream");
      attr.requestData = reinterpret_cast<const char*>(t.upload.data());
      attr.requestDataSize = t.upload.size();
    }
    for (auto& [name, value] : headers) {
      t.headerStrings.push_back(name);
      t.headerStrings.push_back(value);
    }
    for (const std::string& s : t.headerStrings) t.headerPointers.push_back(s.c_str());
    t.headerPointers.push_back(nullptr);
    attr.requestHeaders = t.headerPointers.data();

    auto* flight = new Flight();
    flight->request = &r;
    flight->started = std::chrono::steady_clock::now();
    flight->timeout = options.timeout;
    attr.userData = flight;
    t.flight = flight;
    flight->fetch = emscripten_fetch(&attr, address.c_str());
    if (flight->fetch == nullptr) {
      t.flight = nullptr;
      delete flight;
      return "Could not start the request";
    }
    return {};
  }

  static HttpCompletion End(HttpRequest& r) {
    HttpRequest::Transfer& t = *r.transfer_;
    r.error_ = t.error;
    if (t.flight != nullptr) {
      delete t.flight;
      t.flight = nullptr;
    }
    HttpCompletion callback = std::move(t.onComplete);
    r.transfer_.reset();
    r.done_ = true;
    return callback;
  }

  static bool Finished(const HttpRequest& r) {
    const HttpRequest::Transfer& t = *r.transfer_;
    return t.endedLocally || (t.flight != nullptr && t.flight->finished);
  }

  void Poll() {
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpCompletion>> ended;
    for (auto it = active.begin(); it != active.end();) {
      if (!Finished(**it)) {
        ++it;
        continue;
      }
      std::shared_ptr<HttpRequest> r = std::move(*it);
      it = active.erase(it);
      HttpCompletion callback = End(*r);
      ended.emplace_back(std::move(r), std::move(callback));
    }
    // Callbacks run last: they may start, abort or inspect requests freely.
    for (auto& [request, callback] : ended) {
      if (callback) callback(*request);
    }
  }

  void Abort(HttpRequest& r) {
    auto it = std::find_if(active.begin(), active.end(), [&](const auto& p) { return p.get() == &r; });
    if (it == active.end()) return;
    std::shared_ptr<HttpRequest> keep = std::move(*it);
    active.erase(it);
    EndAborted(*keep);
  }

  std::vector<std::shared_ptr<HttpRequest>> active;
};

// ---------------------------------------------------------------------------

HttpRequest::HttpRequest(PassKey, HttpMethod method, std::string url)
    : method_(method), url_(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Abort() {
  if (done_) return;
  if (transfer_ != nullptr && transfer_->owner != nullptr) {
    transfer_->owner->Abort(*this);
  } else {
    HttpClient::Impl::EndAborted(*this);
  }
}

// ---------------------------------------------------------------------------

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Shared() {
  static HttpClient client;
  return client;
}

std::shared_ptr<HttpRequest> HttpClient::Send(HttpRequestOptions options) {
  auto request =
      std::make_shared<HttpRequest>(HttpRequest::PassKey{}, options.method, std::move(options.url));
  request->transfer_ = std::make_unique<HttpRequest::Transfer>(request.get());
  HttpRequest::Transfer& t = *request->transfer_;
  t.owner = impl_.get();
  t.onComplete = std::move(options.onComplete);
  if (std::string refusal = impl_->Start(*request, options); !refusal.empty()) {
    // Reported by the next Poll(), like any other failure.
    t.error = std::move(refusal);
    t.endedLocally = true;
  }
  impl_->active.push_back(request);
  return request;
}

void HttpClient::Poll() {
  impl_->Poll();
}

// The browser delivers transfers between frames only: nothing to wait on here.
void HttpClient::WaitForActivity(std::chrono::milliseconds) {}

size_t HttpClient::PendingCount() const {
  return impl_->active.size();
}

void HttpClient::AbortAll() {
  auto all = impl_->active;
  for (auto& r : all) r->Abort();
}

}  // namespace sw
