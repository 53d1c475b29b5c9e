#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/HttpShared.h"
#include "engine/net/Url.h"

namespace sw {

using http::EqualsIgnoringCase;
using http::HasHeader;
using http::IsValidHeader;
using http::kAbortedText;
using http::Trim;

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Debian's libcurl brings libssh2 for the SSH protocols, which no request of ours may use
    // (http and https only, file for tests). curl's start starts libssh2, which sets up OpenSSL's
    // whole crypto library: 1.4 MiB resident for nothing. Started first without it, libssh2
    // only counts curl's start (OpenSSL still sets itself up on first use, should it come).
    using Ssh2Init = int (*)(int);
    constexpr int kSsh2InitWithoutCrypto = 1;  // LIBSSH2_INIT_NO_CRYPTO
    if (auto init = reinterpret_cast<Ssh2Init>(dlsym(RTLD_DEFAULT, "libssh2_init")))
      init(kSsh2InitWithoutCrypto);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

}  // namespace

// The live part of a request: curl's handle and what it points into. Exists
// from Send() until the request is done.
struct HttpRequest::Transfer {
  explicit Transfer(HttpRequest* r) : request(r) {}
  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (headerList != nullptr) curl_slist_free_all(headerList);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    HttpRequest& r = *t->request;
    r.body_.insert(r.body_.end(), reinterpret_cast<const uint8_t*>(data),
                   reinterpret_cast<const uint8_t*>(data) + length);
    curl_off_t expected = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK) {
      r.expectedSize_ = expected;
    }
    return length;
  }

  // Called once per header line, for every answer curl reads (redirects and
  // interim answers included); a status line starts a new answer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    HttpRequest& r = *t->request;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      r.responseHeaders_.clear();
      r.body_.clear();
      r.expectedSize_ = -1;
      r.reason_.clear();
      // "HTTP/1.1 404 Not Found" or "HTTP/2 200".
      const size_t codeStart = line.find(' ');
      if (codeStart != std::string_view::npos) {
        std::string_view rest = line.substr(codeStart + 1);
        const size_t codeEnd = rest.find(' ');
        std::string_view code = rest.substr(0, codeEnd);
        long status = 0;
        for (char c : code) {
          if (c < '0' || c > '9') {
            status = 0;
            break;
          }
          status = status * 10 + (c - '0');
        }
        r.status_ = status;
        if (codeEnd != std::string_view::npos) r.reason_ = std::string(Trim(rest.substr(codeEnd + 1)));
      }
    } else if (line.empty()) {
      // End of this answer's header block.
    } else if ((line.front() == ' ' || line.front() == '\t') && !r.responseHeaders_.empty()) {
      // An obsolete folded line continues the previous field.
      auto& value = r.responseHeaders_.back().second;
      value += ' ';
      value += Trim(line);
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      r.responseHeaders_.emplace_back(std::string(line.substr(0, colon)),
                                      std::string(Trim(line.substr(colon + 1))));
    }
    return length;
  }

  HttpRequest* request;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::vector<uint8_t> upload;
  HttpCompletion onComplete;
  HttpClient::Impl* owner = nullptr;
  // A reason the request could not be started; Poll() reports it.
  std::string refusal;
};

struct HttpClient::Impl {
  Impl() {
    InitCurlOnce();
    multi = curl_multi_init();
  }

  ~Impl() {
    // Ending a request destroys what its completion holds, and that may abort (or send)
    // other requests of this client: each round takes the lists out first, so that nothing
    // changes a list while it is walked (an abort then finds its request in neither list
    // and leaves it to this loop).
    while (!active.empty() || !refused.empty()) {
      const auto running = std::exchange(active, {});
      const auto notStarted = std::exchange(refused, {});
      for (const auto& r : running) {
        if (r->done_) continue;
        curl_multi_remove_handle(multi, r->transfer_->easy);
        EndAborted(*r);
      }
      for (const auto& r : notStarted) {
        if (!r->done_) EndAborted(*r);
      }
    }
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  static void EndAborted(HttpRequest& r) {
    r.transfer_.reset();
    r.done_ = true;
    r.aborted_ = true;
    r.error_ = kAbortedText;
  }

  std::string Start(HttpRequest& r, HttpRequestOptions& options) {
    if (multi == nullptr) return "Out of memory";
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
    HttpRequest::Transfer& t = *r.transfer_;
    t.easy = curl_easy_init();
    if (t.easy == nullptr) return "Out of memory";
    CURL* e = t.easy;

    curl_easy_setopt(e, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only what the game uses; a server's redirect can never lead to a file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.webOnly ? "http,https" : "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caCertificatesFile.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, options.caCertificatesFile.c_str());
      curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Sprigwells");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

    // curl gives up connecting after 300 s unless told otherwise; without a
    // caller's limit the wait is left to the operating system's own.
    const long limitMs = options.timeout.count() > 0
                             ? static_cast<long>(std::min<int64_t>(options.timeout.count(), INT_MAX))
                             : 0L;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limitMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limitMs > 0 ? limitMs : static_cast<long>(INT_MAX));

    HttpHeaders headers = std::move(options.headers);
    if (options.method != HttpMethod::Get) {
      t.upload = std::move(options.body);
      static const char kEmpty[] = "";
      const char* data = t.upload.empty() ? kEmpty : reinterpret_cast<const char*>(t.upload.data());
      if (options.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
      } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
      }
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.upload.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, data);
      if (!HasHeader(headers, "Content-Type"))
        headers.emplace_back("Content-Type", "application/octet-stream");
    }
    std::vector<std::string> lines;
    for (const auto& [name, value] : headers) {
      // "Name;" sends a field with an empty value; "Name:" would remove it.
      lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "100 Continue" round trip before large bodies: this line removes
    // the field curl would add.
    if (options.method != HttpMethod::Get && !HasHeader(headers, "Expect")) lines.emplace_back("Expect:");
    for (const std::string& line : lines) {
      curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
      if (grown == nullptr) return "Out of memory";
      t.headerList = grown;
    }
    if (t.headerList != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (curl_multi_add_handle(multi, e) != CURLM_OK) return "Could not start the request";
    return {};
  }

  // Ends a request whose transfer has been taken out of the multi handle (or
  // never entered it) and returns its completion callback.
  static HttpCompletion End(HttpRequest& r, CURLcode result) {
    HttpRequest::Transfer& t = *r.transfer_;
    if (t.easy != nullptr && result != CURLE_FAILED_INIT) {
      long status = 0;
      if (curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0) {
        r.status_ = status;
      }
    }
    if (!t.refusal.empty()) {
      r.error_ = t.refusal;
    } else if (result != CURLE_OK) {
      r.error_ = curl_easy_strerror(result);
    } else if (r.status_ >= 400) {
      r.error_ = "HTTP " + std::to_string(r.status_);
      if (!r.reason_.empty()) r.error_ += " " + r.reason_;
    }
    HttpCompletion callback = std::move(t.onComplete);
    r.transfer_.reset();
    r.done_ = true;
    return callback;
  }

  void Poll() {
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpCompletion>> ended;
    for (auto& r : refused) {
      HttpCompletion callback = End(*r, CURLE_FAILED_INIT);
      ended.emplace_back(std::move(r), std::move(callback));
    }
    refused.clear();

    if (!active.empty()) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active.begin(), active.end(),
                               [&](const auto& r) { return r->transfer_->easy == message->easy_handle; });
        if (it == active.end()) continue;
        std::shared_ptr<HttpRequest> r = std::move(*it);
        active.erase(it);
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, r->transfer_->easy);  // `message` is invalid from here on
        HttpCompletion callback = End(*r, result);
        ended.emplace_back(std::move(r), std::move(callback));
      }
    }

    // Callbacks run last: they may start, abort or inspect requests freely.
    for (auto& [request, callback] : ended) {
      if (callback) callback(*request);
    }
  }

  void Abort(HttpRequest& r) {
    auto in = [&](std::vector<std::shared_ptr<HttpRequest>>& list) {
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &r; });
      if (it == list.end()) return false;
      std::shared_ptr<HttpRequest> keep = std::move(*it);
      list.erase(it);
      if (keep->transfer_->easy != nullptr && &list == &active) {
        curl_multi_remove_handle(multi, keep->transfer_->easy);
      }
      EndAborted(*keep);
      return true;
    };
    if (!in(active)) in(refused);
  }

  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<HttpRequest>> active;
  std::vector<std::shared_ptr<HttpRequest>> refused;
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
  t.refusal = impl_->Start(*request, options);
  if (t.refusal.empty()) {
    impl_->active.push_back(request);
  } else {
    // Reported by the next Poll(), like any other failure, so that callers
    // see one way of ending whatever went wrong.
    impl_->refused.push_back(request);
  }
  return request;
}

void HttpClient::Poll() {
  impl_->Poll();
}

void HttpClient::WaitForActivity(std::chrono::milliseconds limit) {
  if (impl_->active.empty() || !impl_->refused.empty()) return;
  const int ms = static_cast<int>(std::clamp<int64_t>(limit.count(), 0, INT_MAX));
  curl_multi_poll(impl_->multi, nullptr, 0, ms, nullptr);
}

size_t HttpClient::PendingCount() const {
  return impl_->active.size() + impl_->refused.size();
}

void HttpClient::AbortAll() {
  auto all = impl_->active;
  all.insert(all.end(), impl_->refused.begin(), impl_->refused.end());
  for (auto& r : all) r->Abort();
}

}  // namespace sw
