// The parts of sw::HttpRequest and sw::HttpClient that do not depend on the
// transport; HttpClient.cpp (libcurl) and HttpClientFetch.cpp (the browser)
// hold the rest.
#include "engine/net/HttpRequest.h"

#include <algorithm>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpShared.h"

namespace sw {

namespace http {

// Folds only the ASCII letters A to Z, independent of locale; all other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The result is a view into the caller's text, so that text must outlive it. Line breaks are
// removed only at the end; text of nothing but blanks yields an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return EqualsIgnoringCase(h.first, name); });
}

bool IsValidHeader(const std::pair<std::string, std::string>& header) {
  const std::string& name = header.first;
  if (name.empty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127 || c == ':') return false;
  }
  // The explicit length 3 keeps the NUL in the search set; a view made from the bare literal would
  // end before it. An empty value passes.
  return header.second.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace http

std::vector<uint8_t> BytesOf(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const {
  std::optional<std::string> value;
  for (const auto& [fieldName, fieldValue] : responseHeaders_) {
    if (!http::EqualsIgnoringCase(fieldName, name)) continue;
    // Tests whether a field was found, not whether it held text: an empty first field followed by
    // "a" gives ", a".
    if (value) {
      *value += ", ";
      *value += fieldValue;
    } else {
      value = fieldValue;
    }
  }
  return value;
}

// No copy is made: the view is valid only while the request lives and body_ is unchanged, and it
// is not NUL-terminated.
std::string_view HttpRequest::Text() const {
  return std::string_view(reinterpret_cast<const char*>(body_.data()), body_.size());
}

int64_t HttpRequest::BytesReceived() const {
  // Whichever count is ahead wins, so callers need not know if the transport fills body_ as it
  // goes or only at the end.
  return std::max(static_cast<int64_t>(body_.size()), bytesReceived_);
}

float HttpRequest::DownloadProgress() const {
  if (done_) return 1.0f;
  // Covers the initial -1 as well as 0, which would otherwise be a divisor.
  if (expectedSize_ <= 0) return 0.0f;
  const double share = static_cast<double>(BytesReceived()) / static_cast<double>(expectedSize_);
  // 25 of 100 bytes gives 0.25; 150 bytes against an expected 100 would give 1.5 and is held at 1.
  return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpHeaders headers) {
  // Options not named here keep their defaults: no timeout, webOnly off and no completion
  // callback. Requests that need them go through Send() directly.
  return Send({.method = HttpMethod::Get, .url = std::move(url), .headers = std::move(headers)});
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string url, std::vector<uint8_t> body,
                                              HttpHeaders headers) {
  return Send({.method = HttpMethod::Post,
               .url = std::move(url),
               .headers = std::move(headers),
               .body = std::move(body)});
}

std::shared_ptr<HttpRequest> HttpClient::Put(std::string url, std::vector<uint8_t> body,
                                             HttpHeaders headers) {
  return Send({.method = HttpMethod::Put,
               .url = std::move(url),
               .headers = std::move(headers),
               .body = std::move(body)});
}

}  // namespace sw
