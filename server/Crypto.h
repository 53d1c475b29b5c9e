#pragma once
// The server's cryptography, all from libsodium: random tokens, SHA-256 for
// stored token digests, HMAC-SHA256 for signed access tokens, Argon2id for
// passwords, and the secret key kept in the data folder.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sprig::server {

using SecretKey = std::array<unsigned char, 32>;

// Must be called once before anything below (safe to call again).
bool InitCrypto();

std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);

// A fresh random token of 32 bytes, base64url without padding.
std::string RandomToken();
// Lower-case hexadecimal of `bytes` random bytes.
std::string RandomHex(std::size_t bytes);

// SHA-256 of `text`, as 32 raw bytes (how refresh and reset tokens are stored).
std::string Sha256(std::string_view text);

// HMAC-SHA256 of `message` under `key`, 32 raw bytes.
std::string HmacSha256(const SecretKey& key, std::string_view message);
// Constant-time equality of two byte strings (false when the sizes differ).
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// Argon2id in libsodium's encoded form (algorithm, parameters and salt inside).
struct PasswordCost {
  unsigned long long ops = 2;
  std::size_t memoryBytes = 19u * 1024u * 1024u;
};
std::optional<std::string> HashPassword(std::string_view password, const PasswordCost& cost);
bool VerifyPassword(const std::string& encoded, std::string_view password);

// The server's signing key: read from `file`, or made at first start and written
// with mode 0600. A key file that others may read is tightened to 0600 (with a
// warning in `*warning`). Empty optional and `*error` set when it cannot be had.
std::optional<SecretKey> LoadOrCreateSecret(const std::filesystem::path& file, std::string* error,
                                            std::string* warning);

// A secret written as 64 hexadecimal digits (a line end after them is allowed).
std::optional<SecretKey> SecretFromHex(std::string_view text);
// A secret shared by several processes: a file of 32 bytes (as secret.key) or of 64
// hexadecimal digits. `*warning` set when other users may read it.
std::optional<SecretKey> ReadSecretFile(const std::filesystem::path& file, std::string* error,
                                        std::string* warning);

}  // namespace sprig::server
