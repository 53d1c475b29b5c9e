#pragma once
// One HTTP (or file://) request made through sw::HttpClient. The client owns the
// transfer and advances it in HttpClient::Poll(); the game holds the request
// through a shared pointer and reads its state every frame, or waits for it in
// a routine. Everything here is read and changed on the main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

class HttpClient;
class HttpRequest;

enum class HttpMethod { Get, Post, Put };

// Header fields in the order they were given or received. Names keep their
// spelling; lookups ignore case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

using HttpCompletion = std::function<void(HttpRequest&)>;

// The error of a webOnly request whose address is not a web address.
inline constexpr const char* kNotAWebAddressError = "Not a web address (only http and https are allowed)";

// The bytes of a text, for bodies written as text (JSON documents).
std::vector<uint8_t> BytesOf(std::string_view text);

// Everything needed to start a request. A plain value: it can be built in one
// place and handed to HttpClient::Send() in another.
struct HttpRequestOptions {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  // Sent with POST and PUT. A GET with a body is refused.
  std::vector<uint8_t> body;
  // Limit on the whole request, connecting included. Zero means none: the
  // request waits for the server as long as it takes, until aborted.
  std::chrono::milliseconds timeout{0};
  // A PEM file of the certificate authorities to trust instead of the
  // system's (a local server with its own authority). Certificates and host
  // names are verified either way.
  std::string caCertificatesFile;
  // For addresses that come from outside the package (a server's answer, the
  // catalogue, the remote configuration): only http:// and https:// (see
  // sw::IsWebUrl). Any other address (file:// above all) is refused before a
  // transfer starts: the request fails on the next Poll() with
  // kNotAWebAddressError and a "brask error:" line is logged (without the
  // address). Off by default, so that the starter pack's file:// reads work.
  bool webOnly = false;
  // Called once from HttpClient::Poll() when the request ends by itself
  // (success or failure). Not called after Abort() or when the client is
  // destroyed with the request still running.
  HttpCompletion onComplete;
};

class HttpRequest {
 public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return url_; }
  HttpMethod Method() const { return method_; }

  // True once the request has ended: answered, failed, aborted or dropped by
  // its client. Nothing about it changes afterwards.
  bool IsDone() const { return done_; }
  // Done, with a working transport and (for HTTP) a status below 400.
  bool Succeeded() const { return done_ && error_.empty(); }
  bool WasAborted() const { return aborted_; }

  // The HTTP status of the answer (as soon as its status line has arrived),
  // 0 before that, for transport failures and for file:// addresses.
  long StatusCode() const { return status_; }

  // The answer's header fields (those of the final answer after redirects).
  const HttpHeaders& ResponseHeaders() const { return responseHeaders_; }
  // The value of a header field, whatever the case of `name`; fields that
  // appear more than once are joined with ", ". No value when absent.
  std::optional<std::string> ResponseHeader(std::string_view name) const;

  // The body received so far (complete once done). HTTP failures keep the
  // server's body, which often explains the error.
  const std::vector<uint8_t>& Body() const { return body_; }
  std::string_view Text() const;

  // Bytes of the body received so far, also where the transport hands the
  // body over only at the end (the browser's fetch: Body() is empty until then).
  int64_t BytesReceived() const;

  // Share of the body received, 0..1. Stays 0 while the size is unknown and
  // reads 1 once the request is done, however it ended.
  float DownloadProgress() const;

  // Empty unless the request failed. HTTP failures read "HTTP <status>" and
  // the reason phrase when the server sent one ("HTTP 404 Not Found");
  // transport failures read as curl words them ("Couldn't connect to
  // server", "Timeout was reached"); an abort reads "Request aborted".
  const std::string& Error() const { return error_; }

  // Ends the request at once: it becomes done, failed and aborted, and its
  // completion callback is not called. Does nothing once done.
  void Abort();

 private:
  friend class HttpClient;
  struct Transfer;
  struct PassKey {};

 public:
  // Made by HttpClient only (the key is private).
  HttpRequest(PassKey, HttpMethod method, std::string url);

 private:
  HttpMethod method_;
  std::string url_;
  bool done_ = false;
  bool aborted_ = false;
  long status_ = 0;
  std::string reason_;
  HttpHeaders responseHeaders_;
  std::vector<uint8_t> body_;
  int64_t expectedSize_ = -1;
  // Bytes of the body that have arrived, for a transport that hands the body
  // over only at the end (the browser's fetch); body_ counts them otherwise.
  int64_t bytesReceived_ = 0;
  std::string error_;
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace sw
