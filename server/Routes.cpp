/*
 * Checks what requests carry and writes the JSON answers that the handlers share. ReadJsonObject,
 * ReadEnvelope, Authenticate and WithinLimit fill in the error answer themselves when they refuse,
 * so a handler only has to return. TextAttribute and the text checks write nothing and leave the
 * answer to their caller. Api wraps a handler so that a StoreError thrown anywhere below it ends
 * as a 503.
 */
#include "server/Routes.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>

namespace sprig::server {

void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', true), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code, const std::string& title) {
  Json error;
  error["status"] = std::to_string(status);
  error["code"] = code;
  error["title"] = title;
  SendJson(res, status, Json{{"errors", Json::array({error})}});
}

void SendFieldErrors(httplib::Response& res, const std::vector<FieldError>& errors) {
  Json list = Json::array();
  for (const auto& e : errors) {
    Json item;
    item["source"] = Json{{"pointer", "/data/attributes/" + e.field}};
    item["code"] = e.code;
    list.push_back(item);
  }
  SendJson(res, 422, Json{{"errors", list}});
}

std::optional<Json> ReadJsonObject(const httplib::Request& req, httplib::Response& res) {
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  auto body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    SendError(res, 400, "MALFORMED", "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

std::optional<Json> ReadEnvelope(const httplib::Request& req, httplib::Response& res,
                                 const std::string& type) {
  auto body = ReadJsonObject(req, res);
  if (!body) return std::nullopt;
  const auto data = body->find("data");
  if (data == body->end() || !data->is_object()) {
    SendError(res, 400, "MALFORMED", "the body has no \"data\" object");
    return std::nullopt;
  }
  const auto t = data->find("type");
  // A missing "type" is let through; only a wrong one is refused.
  if (t != data->end() && (!t->is_string() || t->get<std::string>() != type)) {
    SendError(res, 400, "MALFORMED", "the \"type\" of \"data\" is not \"" + type + "\"");
    return std::nullopt;
  }
  const auto attributes = data->find("attributes");
  if (attributes == data->end() || !attributes->is_object()) {
    SendError(res, 400, "MALFORMED", "\"data\" has no \"attributes\" object");
    return std::nullopt;
  }
  return *attributes;
}

std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  return header.compare(0, kBearer.size(), kBearer) == 0 ? header.substr(kBearer.size()) : std::string();
}

std::optional<Account> Authenticate(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (const std::string token = BearerToken(req); !token.empty()) {
    if (const auto claims = ctx.tokens->Verify(token, ctx.Now())) {
      // The version in the token must equal the account's stored one, so changing the stored
      // version ends the tokens issued before.
      if (auto account = ctx.store->FindByUid(claims->uid);
          account && account->tokenVersion == claims->version) {
        return account;
      }
    }
  }
  // A missing token, a failed check, an unknown account and an outdated version all get the same
  // answer.
  RefuseToken(res);
  return std::nullopt;
}

void RefuseToken(httplib::Response& res) {
  res.set_header("WWW-Authenticate", "Bearer");
  SendError(res, 401, "UNAUTHORIZED", "a valid access token is needed");
}

namespace {
// An IPv4 client of a socket that listens on IPv6 arrives as "::ffff:a.b.c.d": the same client.
std::string PlainAddress(const std::string& a) {
  unsigned char buffer[4];
  if (a.rfind("::ffff:", 0) == 0 && ::inet_pton(AF_INET, a.c_str() + 7, buffer) == 1) return a.substr(7);
  return a;
}
}  // namespace

std::string ClientAddress(const Context& ctx, const httplib::Request& req) {
  const auto& trusted = ctx.options.trustedProxies;
  auto isTrusted = [&](const std::string& a) {
    return std::find(trusted.begin(), trusted.end(), a) != trusted.end();
  };
  const std::string socket = PlainAddress(req.remote_addr);
  if (!isTrusted(socket)) return socket;
  // Every X-Forwarded-For header in order, as one list.
  std::string list;
  for (std::size_t i = 0, n = req.get_header_value_count("X-Forwarded-For"); i < n; ++i)
    list += (list.empty() ? "" : ",") + req.get_header_value("X-Forwarded-For", i);
  std::string address = socket;
  std::size_t end = list.size();
  while (end > 0 && isTrusted(address)) {
    const std::size_t comma = list.rfind(',', end - 1);
    const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
    std::string entry = list.substr(begin, end - begin);
    // An entry of blanks alone becomes empty here, and then fails the address check below.
    entry.erase(0, entry.find_first_not_of(" \t"));
    entry.erase(entry.find_last_not_of(" \t") + 1);
    unsigned char buffer[16];
    if (::inet_pton(AF_INET, entry.c_str(), buffer) != 1 && ::inet_pton(AF_INET6, entry.c_str(), buffer) != 1)
      break;  // not an address a proxy wrote: the last good one stands
    address = PlainAddress(entry);
    end = comma == std::string::npos ? 0 : comma;
  }
  return address;
}

httplib::Server::Handler Api(Context& ctx, ApiHandler handler) {
  // The context is held by reference and must outlive the returned handler; the function pointer
  // is copied.
  return [&ctx, handler](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(ctx, req, res);
    } catch (const StoreError& e) {
      // Told once a second at most: a database that is down must not flood the error stream.
      static std::atomic<std::int64_t> lastTold{0};
      const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
      // The exchange is atomic, so of several threads failing within one second only the first
      // sees another value and prints.
      if (lastTold.exchange(now) != now) std::cerr << "sprigwells-server: " << e.what() << "\n";
      // Starts from a fresh answer, dropping any headers or content the handler had set before the
      // store failed.
      res = httplib::Response();
      res.set_header("Retry-After", "5");
      SendError(res, 503, "STORE_UNAVAILABLE", "the request could not be kept; try again later");
    }
  };
}

bool WithinLimit(Context& ctx, const httplib::Request& req, httplib::Response& res, const std::string& bucket,
                 const RateLimit& limit) {
  // The count is kept per bucket and client address, so one address has a separate allowance in
  // each bucket.
  if (ctx.store->CountRequest(bucket, ClientAddress(ctx, req), limit.requests, limit.windowSeconds,
                              ctx.Now()))
    return true;
  // The whole window is given, not the time left in it.
  res.set_header("Retry-After", std::to_string(limit.windowSeconds));
  SendError(res, 429, "RATE_LIMITED", "too many requests from this address; try again later");
  return false;
}

std::optional<std::string> TextAttribute(const Json& attributes, const char* key) {
  const auto it = attributes.find(key);
  // A JSON null is not a string, so it counts as absent.
  if (it == attributes.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool IsPlainText(const std::string& text) {
  // The JSON reader has checked the UTF-8 already; refuse control characters.
  for (const char c : text) {
    // Where char is signed, the bytes of multibyte UTF-8 are negative; without the cast they would
    // be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool IsEmailAddress(const std::string& text) {
  if (text.empty() || text.size() > 254 || !IsPlainText(text)) return false;
  const auto at = text.find('@');
  // The index of the "@" is also the length of the local part, so this allows 1 to 64 bytes before
  // it. Comparing with rfind refuses a second "@".
  if (at == 0 || at == std::string::npos || at != text.rfind('@') || at > 64) return false;
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  // At least two bytes must follow the last dot: "a.b" leaves 3 - 1 - 1 = 1 and is refused, "a.io"
  // leaves 2 and passes.
  if (dot == std::string::npos || dot == 0 || domain.size() - dot - 1 < 2) return false;
  for (const char c : text) {
    if (c == ' ' || c == '"' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
        c == '\\')
      return false;
  }
  return domain.find("..") == std::string::npos && domain.front() != '-';
}

}  // namespace sprig::server
