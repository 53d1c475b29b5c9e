/*
 * Shared steps of the request handlers: writing JSON answers, reading JSON bodies, checking the
 * access token and the rate limit, and judging text fields. The readers and checks that take a
 * response write the error answer themselves, so a handler that gets nothing or false back must
 * return at once and leave the response alone. ReadEnvelope builds on ReadJsonObject, and the
 * error answers all end in SendJson.
 */
#include "server/Routes.h"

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
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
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
  // A missing "type" is accepted; one that is present must be a string equal to `type`.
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

std::optional<Account> Authenticate(Context& ctx, const httplib::Request& req, httplib::Response& res) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  if (header.compare(0, kBearer.size(), kBearer) == 0) {
    if (const auto claims = ctx.tokens->Verify(header.substr(kBearer.size()), ctx.Now())) {
      // The token's version must equal the account's current one, so changing tokenVersion voids
      // the tokens issued before. A uid that is no longer in the store fails the same way.
      if (auto account = ctx.store->FindByUid(claims->uid);
          account && account->tokenVersion == claims->version) {
        return account;
      }
    }
  }
  // A missing header, a bad token and an outdated version all end here with one answer, so the
  // client cannot tell them apart.
  res.set_header("WWW-Authenticate", "Bearer");
  SendError(res, 401, "UNAUTHORIZED", "a valid access token is needed");
  return std::nullopt;
}

bool WithinLimit(Context& ctx, const httplib::Request& req, httplib::Response& res, const std::string& bucket,
                 const RateLimit& limit) {
  if (ctx.limiter.Allow(bucket, req.remote_addr, limit.requests, limit.windowSeconds, ctx.Now())) return true;
  res.set_header("Retry-After", std::to_string(limit.windowSeconds));
  SendError(res, 429, "RATE_LIMITED", "too many requests from this address; try again later");
  return false;
}

std::optional<std::string> TextAttribute(const Json& attributes, const char* key) {
  const auto it = attributes.find(key);
  if (it == attributes.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool IsPlainText(const std::string& text) {
  // The JSON reader has checked the UTF-8 already; refuse control characters.
  for (const char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up, as in "é", would be negative and
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool IsEmailAddress(const std::string& text) {
  if (text.empty() || text.size() > 254 || !IsPlainText(text)) return false;
  const auto at = text.find('@');
  // The first and last "@" must be the same one, and `at` is also the length of the local part, at
  // most 64.
  if (at == 0 || at == std::string::npos || at != text.rfind('@') || at > 64) return false;
  const std::string domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  // The last label needs two characters: "a.io" has size 4 and its dot at 1, leaving 2; "a.b"
  // leaves 1 and is refused.
  if (dot == std::string::npos || dot == 0 || domain.size() - dot - 1 < 2) return false;
  for (const char c : text) {
    if (c == ' ' || c == '"' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
        c == '\\')
      return false;
  }
  return domain.find("..") == std::string::npos && domain.front() != '-';
}

}  // namespace sprig::server
