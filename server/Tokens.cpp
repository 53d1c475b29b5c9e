/*
 * Signs account claims into a three-part token and turns such a token back into claims. Issue and
 * Verify share the key and the exact header text, and Verify parses the payload only once the
 * signature matches. Neither looks at the account, so the caller must compare the returned version
 * itself.
 */
#include "server/Tokens.h"

#include <nlohmann/json.hpp>

namespace sprig::server {
namespace {
const std::string& Header() {
  static const std::string header = Base64Url(R"({"alg":"HS256","typ":"JWT"})");
  return header;
}
}  // namespace

std::string AccessTokens::Issue(const std::string& uid, std::int64_t version, std::int64_t now,
                                std::int64_t lifetime) const {
  nlohmann::ordered_json claims;
  claims["sub"] = uid;
  claims["ver"] = version;
  claims["iat"] = now;
  claims["exp"] = now + lifetime;
  // Keeps tokens issued to one account within the same second distinct; Verify ignores it.
  claims["jti"] = RandomHex(8);
  const std::string signedPart = Header() + "." + Base64Url(claims.dump());
  return signedPart + "." + Base64Url(HmacSha256(key_, signedPart));
}

std::optional<TokenClaims> AccessTokens::Verify(const std::string& token, std::int64_t now) const {
  if (token.size() > 2048) return std::nullopt;
  // The last dot ends the signed part: "h.p.s" gives "h.p" and "s".
  const auto last = token.rfind('.');
  if (last == std::string::npos) return std::nullopt;
  const std::string signedPart = token.substr(0, last);
  const auto signature = FromBase64Url(std::string_view(token).substr(last + 1));
  if (!signature || !ConstantTimeEqual(*signature, HmacSha256(key_, signedPart))) return std::nullopt;
  const auto dot = signedPart.find('.');
  if (dot == std::string::npos || signedPart.substr(0, dot) != Header()) return std::nullopt;
  const auto payload = FromBase64Url(std::string_view(signedPart).substr(dot + 1));
  if (!payload) return std::nullopt;
  // With exceptions off, malformed JSON yields a discarded value, which is_object() refuses.
  const auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string() ||
      !claims.contains("ver") || !claims["ver"].is_number_integer() || !claims.contains("exp") ||
      !claims["exp"].is_number_integer()) {
    return std::nullopt;
  }
  TokenClaims out{claims["sub"].get<std::string>(), claims["ver"].get<std::int64_t>(),
                  claims["exp"].get<std::int64_t>()};
  // With exp 100, a token passes at 99 and fails at 100.
  if (out.expires <= now) return std::nullopt;
  return out;
}

}  // namespace sprig::server
