#pragma once
// Access tokens (the "JWT" answer header) and per-address rate limits.
//
// An access token is a compact JWT signed with HMAC-SHA256 under the server's
// secret: {"alg":"HS256","typ":"JWT"} . {"sub": uid, "ver": token version,
// "iat": issued, "exp": expires} . signature. The game never decodes it; the
// server checks the signature in constant time, the expiry against its clock
// and the version against the account (a new password ends older tokens).

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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

// A sliding window of request times per (bucket, address); windows up to an hour.
class RateLimiter {
 public:
  // True when the request may go ahead (and is counted).
  bool Allow(const std::string& bucket, const std::string& address, int limit, int windowSeconds,
             std::int64_t now);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::deque<std::int64_t>> seen_;
  std::uint64_t calls_ = 0;
};

}  // namespace sprig::server
