#pragma once
// Access tokens (the "JWT" answer header).
//
// An access token is a compact JWT signed with HMAC-SHA256 under the server's
// secret: {"alg":"HS256","typ":"JWT"} . {"sub": uid, "ver": token version,
// "iat": issued, "exp": expires} . signature. The game never decodes it; the
// server checks the signature in constant time, the expiry against its clock
// and the version against the account (a new password ends older tokens).

#include <cstdint>
#include <optional>
#include <string>

#include "server/Crypto.h"

namespace sprig::server {

struct TokenClaims {
  std::string uid;
  std::int64_t version = 0;
  std::int64_t expires = 0;
};

class AccessTokens {
 public:
  explicit AccessTokens(const SecretKey& key) : key_(key) {}
  std::string Issue(const std::string& uid, std::int64_t version, std::int64_t now,
                    std::int64_t lifetime) const;
  // The claims of a well-signed token that has not expired at `now`.
  std::optional<TokenClaims> Verify(const std::string& token, std::int64_t now) const;

 private:
  SecretKey key_;
};

}  // namespace sprig::server
