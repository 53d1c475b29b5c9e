#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <string>
#include <system_error>
#include <type_traits>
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

// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP, SSH, IDN ...) are loaded
// when the first request is sent, or ahead of it (HttpClient::LoadAhead): linked to the program,
// their loading took about 3 ms before main, ahead of the first frame, which sends nothing.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_cleanup) multi_cleanup;
};

struct CurlLoad {
  CurlApi api{};
  bool ready = false;
  std::string error;  // why it could not be loaded
};

// Loads libcurl once, on whichever thread asks first (the others wait for it).
const CurlLoad& LoadCurl() {
  static CurlLoad load;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = nullptr;
    for (const char* name : {"libcurl-gnutls.so.4", "libcurl.so.4"}) {
      if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    }
    if (lib == nullptr) {
      const char* why = dlerror();
      load.error = std::string("the network library cannot be loaded: ") + (why ? why : "not found");
      return;
    }
    bool all = true;
    auto bind = [&](auto& fn, const char* symbol) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
      all = all && fn != nullptr;
    };
    CurlApi& c = load.api;
    bind(c.global_init, "curl_global_init");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_strerror, "curl_easy_strerror");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.slist_append, "curl_slist_append");
    bind(c.slist_free_all, "curl_slist_free_all");
    bind(c.multi_init, "curl_multi_init");
    bind(c.multi_add_handle, "curl_multi_add_handle");
    bind(c.multi_remove_handle, "curl_multi_remove_handle");
    bind(c.multi_perform, "curl_multi_perform");
    bind(c.multi_info_read, "curl_multi_info_read");
    bind(c.multi_poll, "curl_multi_poll");
    bind(c.multi_cleanup, "curl_multi_cleanup");
    if (!all) {
      load.error = "the network library lacks a function the game uses";
      return;  // kept loaded: it is the system's, and tiny beside a retry
    }
    // Debian's libcurl brings libssh2 for the SSH protocols, which no request of ours may use
    // (http and https only, file for tests). curl's start starts libssh2, which sets up OpenSSL's
    // whole crypto library: 1.4 MiB resident for nothing. Started first without it, libssh2
    // only counts curl's start (OpenSSL still sets itself up on first use, should it come).
    using Ssh2Init = int (*)(int);
    constexpr int kSsh2InitWithoutCrypto = 1;  // LIBSSH2_INIT_NO_CRYPTO
    if (auto init = reinterpret_cast<Ssh2Init>(dlsym(lib, "libssh2_init"))) init(kSsh2InitWithoutCrypto);
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      load.error = "the network library cannot start";
      return;
    }
    load.ready = true;
  });
  return load;
}

// Whether LoadAhead's thread is loading the library: requests sent meanwhile wait for it in a
// list of their own and start at the first Poll() after it is loaded, so that Send() never
// blocks on the dynamic loader.
std::atomic<bool> g_curlLoading{false};

// The loaded library's functions (only once a request holds a handle of it).
const CurlApi& Curl() {
  return LoadCurl().api;
}

}  // namespace

// The live part of a request: curl's handle and what it points into. Exists
// from Send() until the request is done.
struct HttpRequest::Transfer {
  explicit Transfer(HttpRequest* r) : request(r) {}
  ~Transfer() {
    if (easy != nullptr) Curl().easy_cleanup(easy);
    if (headerList != nullptr) Curl().slist_free_all(headerList);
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
    if (Curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK) {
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
  // What a request sent while the library loads starts with once it is loaded.
  HttpRequestOptions waitingOptions;
};

struct HttpClient::Impl {
  Impl() = default;

  ~Impl() {
    // Ending a request destroys what its completion holds, and that may abort (or send)
    // other requests of this client: each round takes the lists out first, so that nothing
    // changes a list while it is walked (an abort then finds its request in neither list
    // and leaves it to this loop).
    while (!active.empty() || !refused.empty() || !waiting.empty()) {
      const auto running = std::exchange(active, {});
      auto notStarted = std::exchange(refused, {});
      for (auto& r : std::exchange(waiting, {})) notStarted.push_back(std::move(r));
      for (const auto& r : running) {
        if (r->done_) continue;
        Curl().multi_remove_handle(multi, r->transfer_->easy);
        EndAborted(*r);
      }
      for (const auto& r : notStarted) {
        if (!r->done_) EndAborted(*r);
      }
    }
    if (multi != nullptr) Curl().multi_cleanup(multi);
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  static void EndAborted(HttpRequest& r) {
    r.transfer_.reset();
    r.done_ = true;
    r.aborted_ = true;
    r.error_ = kAbortedText;
  }

  // Why a request cannot go out at all, found without the library; empty when it may.
  static std::string Check(const HttpRequest& r, const HttpRequestOptions& options) {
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
    return {};
  }

  // Sends a request that passed Check() (a refused one is reported without the library) into
  // the active list, or the refused one with the reason it could not start.
  void Begin(std::shared_ptr<HttpRequest> request, HttpRequestOptions& options) {
    request->transfer_->refusal = Start(*request, options);
    (request->transfer_->refusal.empty() ? active : refused).push_back(std::move(request));
  }

  std::string Start(HttpRequest& r, HttpRequestOptions& options) {
    if (multi == nullptr) {
      const CurlLoad& curl = LoadCurl();
      if (!curl.ready) return curl.error;
      multi = curl.api.multi_init();
      if (multi == nullptr) return "Out of memory";
    }
    HttpRequest::Transfer& t = *r.transfer_;
    t.easy = Curl().easy_init();
    if (t.easy == nullptr) return "Out of memory";
    CURL* e = t.easy;

    Curl().easy_setopt(e, CURLOPT_URL, r.url_.c_str());
    Curl().easy_setopt(e, CURLOPT_PRIVATE, &r);
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only what the game uses; a server's redirect can never lead to a file.
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.webOnly ? "http,https" : "http,https,file");
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caCertificatesFile.empty()) {
      Curl().easy_setopt(e, CURLOPT_CAINFO, options.caCertificatesFile.c_str());
      Curl().easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    Curl().easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    Curl().easy_setopt(e, CURLOPT_USERAGENT, "Sprigwells");
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &t);

    // curl gives up connecting after 300 s unless told otherwise; without a
    // caller's limit the wait is left to the operating system's own.
    const long limitMs = options.timeout.count() > 0
                             ? static_cast<long>(std::min<int64_t>(options.timeout.count(), INT_MAX))
                             : 0L;
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, limitMs);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limitMs > 0 ? limitMs : static_cast<long>(INT_MAX));

    HttpHeaders headers = std::move(options.headers);
    if (options.method != HttpMethod::Get) {
      t.upload = std::move(options.body);
      static const char kEmpty[] = "";
      const char* data = t.upload.empty() ? kEmpty : reinterpret_cast<const char*>(t.upload.data());
      if (options.method == HttpMethod::Post) {
        Curl().easy_setopt(e, CURLOPT_POST, 1L);
      } else {
        Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
      }
      Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.upload.size()));
      Curl().easy_setopt(e, CURLOPT_POSTFIELDS, data);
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
      curl_slist* grown = Curl().slist_append(t.headerList, line.c_str());
      if (grown == nullptr) return "Out of memory";
      t.headerList = grown;
    }
    if (t.headerList != nullptr) Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    if (Curl().multi_add_handle(multi, e) != CURLM_OK) return "Could not start the request";
    return {};
  }

  // Ends a request whose transfer has been taken out of the multi handle (or
  // never entered it) and returns its completion callback.
  static HttpCompletion End(HttpRequest& r, CURLcode result) {
    HttpRequest::Transfer& t = *r.transfer_;
    if (t.easy != nullptr && result != CURLE_FAILED_INIT) {
      long status = 0;
      if (Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0) {
        r.status_ = status;
      }
    }
    if (!t.refusal.empty()) {
      r.error_ = t.refusal;
    } else if (result != CURLE_OK) {
      r.error_ = Curl().easy_strerror(result);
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
    if (!waiting.empty() && !g_curlLoading) {
      for (auto& r : std::exchange(waiting, {})) {
        HttpRequestOptions options = std::move(r->transfer_->waitingOptions);
        Begin(std::move(r), options);
      }
    }
    std::vector<std::pair<std::shared_ptr<HttpRequest>, HttpCompletion>> ended;
    for (auto& r : refused) {
      HttpCompletion callback = End(*r, CURLE_FAILED_INIT);
      ended.emplace_back(std::move(r), std::move(callback));
    }
    refused.clear();

    if (!active.empty()) {
      int running = 0;
      Curl().multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active.begin(), active.end(),
                               [&](const auto& r) { return r->transfer_->easy == message->easy_handle; });
        if (it == active.end()) continue;
        std::shared_ptr<HttpRequest> r = std::move(*it);
        active.erase(it);
        const CURLcode result = message->data.result;
        Curl().multi_remove_handle(multi, r->transfer_->easy);  // `message` is invalid from here on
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
        Curl().multi_remove_handle(multi, keep->transfer_->easy);
      }
      EndAborted(*keep);
      return true;
    };
    if (!in(active) && !in(refused)) in(waiting);
  }

  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<HttpRequest>> active;
  std::vector<std::shared_ptr<HttpRequest>> refused;
  std::vector<std::shared_ptr<HttpRequest>> waiting;  // for the library (g_curlLoading)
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

std::jthread HttpClient::LoadAhead(std::function<void()> first) {
  g_curlLoading = true;
  try {
    return std::jthread([first = std::move(first)] {
      if (first) first();
      LoadCurl();
      g_curlLoading = false;
    });
  } catch (const std::system_error&) {
    g_curlLoading = false;  // no thread to be had: the first request loads it
    return {};
  }
}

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
  t.refusal = Impl::Check(*request, options);
  if (!t.refusal.empty()) {
    // Reported by the next Poll(), like any other failure, so that callers
    // see one way of ending whatever went wrong.
    impl_->refused.push_back(request);
  } else if (impl_->multi == nullptr && g_curlLoading) {
    t.waitingOptions = std::move(options);
    impl_->waiting.push_back(request);
  } else {
    impl_->Begin(request, options);
  }
  return request;
}

void HttpClient::Poll() {
  impl_->Poll();
}

void HttpClient::WaitForActivity(std::chrono::milliseconds limit) {
  if (!impl_->waiting.empty()) {
    LoadCurl();  // waits for the loading thread: the next Poll() starts them
    return;
  }
  if (impl_->active.empty() || !impl_->refused.empty()) return;
  const int ms = static_cast<int>(std::clamp<int64_t>(limit.count(), 0, INT_MAX));
  Curl().multi_poll(impl_->multi, nullptr, 0, ms, nullptr);
}

size_t HttpClient::PendingCount() const {
  return impl_->active.size() + impl_->refused.size() + impl_->waiting.size();
}

void HttpClient::AbortAll() {
  auto all = impl_->active;
  all.insert(all.end(), impl_->refused.begin(), impl_->refused.end());
  all.insert(all.end(), impl_->waiting.begin(), impl_->waiting.end());
  for (auto& r : all) r->Abort();
}

}  // namespace sw
