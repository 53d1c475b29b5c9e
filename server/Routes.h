#pragma once
// Internal to the server: what the request handlers share, and the helpers
// that write the backend's JSON answers. Only the server's own sources include
// this (it brings in cpp-httplib's request and answer types and nlohmann-json).

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/Content.h"
#include "server/Hashing.h"
#include "server/Http.h"
#include "server/Server.h"
#include "server/Store.h"
#include "server/Tokens.h"

namespace sprig::server {

using Json = nlohmann::ordered_json;

struct Context {
  ServerOptions options;
  std::unique_ptr<Store> store;
  std::unique_ptr<AccessTokens> tokens;
  std::unique_ptr<HashingQueue> hashing;
  ContentTree content{{}};
  std::set<std::int64_t> knownIds;  // the puzzles and challenges a score may name
  DailyCalendar daily = DailyCalendar::Rotation({});
  std::string publicUrl;          // "http://127.0.0.1:8765", no "/" at the end
  std::filesystem::path outbox;   // password-reset mails, one file each (0600)
  std::string dummyPasswordHash;  // checked for unknown addresses, so every login costs the same

  std::int64_t Now() const { return options.clock(); }
};

void SendJson(httplib::Response& res, int status, const Json& body);
// {"errors": [{"status": "401", "code": CODE, "title": TITLE}]}
void SendError(httplib::Response& res, int status, const std::string& code, const std::string& title);

struct FieldError {
  std::string field;  // camel case, as the pointer names it: "passwordConfirmation"
  std::string code;   // "CANT_BE_BLANK", "TOO_SHORT", "MUST_CONTAIN_NUMBER", ...
};
// 422 with {"errors": [{"source": {"pointer": "/data/attributes/" + field}, "code": CODE}, ...]}
void SendFieldErrors(httplib::Response& res, const std::vector<FieldError>& errors);

// The body as a JSON object; answers 400 itself when it is not one.
std::optional<Json> ReadJsonObject(const httplib::Request& req, httplib::Response& res);
// The "attributes" object of a {"data": {"type": TYPE, "attributes": {...}}} body; answers 400 itself.
std::optional<Json> ReadEnvelope(const httplib::Request& req, httplib::Response& res,
                                 const std::string& type);

// The token of the "Authorization: Bearer TOKEN" header (empty without one).
std::string BearerToken(const httplib::Request& req);
// The account of the "Authorization: Bearer TOKEN" header; answers 401 itself when there is none.
std::optional<Account> Authenticate(Context& ctx, const httplib::Request& req, httplib::Response& res);
// The 401 of a request without a valid access token (its account gone, or the token ended).
void RefuseToken(httplib::Response& res);
// The client's address: the socket's, or, when the socket is a trusted proxy's, the last entry of
// X-Forwarded-For that no trusted proxy added (proxies append the address they took the request
// from). A header from anyone else is ignored: it would let a client pick its own bucket.
std::string ClientAddress(const Context& ctx, const httplib::Request& req);
// Counts the request in its bucket; answers 429 itself when the address is over the limit.
bool WithinLimit(Context& ctx, const httplib::Request& req, httplib::Response& res, const std::string& bucket,
                 const RateLimit& limit);

// A text attribute: the value, or nothing when it is absent or not a text.
std::optional<std::string> TextAttribute(const Json& attributes, const char* key);
// Well-formed UTF-8 without control characters.
bool IsPlainText(const std::string& text);
// A plausible e-mail address: local@domain.tld, at most 254 bytes, no blanks or controls.
bool IsEmailAddress(const std::string& text);

// A handler of the API: a store that fails (a full disk, a lost database) is answered 503 with
// Retry-After, never as a success.
using ApiHandler = void (*)(Context&, const httplib::Request&, httplib::Response&);
Router::Handler Api(Context& ctx, ApiHandler handler);

void RegisterAccountRoutes(Router& http, Context& ctx, const std::string& base);
void RegisterPlayRoutes(Router& http, Context& ctx, const std::string& base);

}  // namespace sprig::server
