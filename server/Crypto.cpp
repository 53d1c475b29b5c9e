/*
 * Wraps libsodium for text encodings, random tokens, hashes and password checks, and loads 32-byte
 * secret keys from disk. InitCrypto has to succeed before the other functions are used. Digests
 * and MACs are returned as raw bytes, so they need an encoding step before they go into text.
 * Secrets come in two ways: one loader creates a missing key file itself, the other only reads a
 * file that was put there, as raw bytes or hex. Both loaders report failure through `error` and
 * use `warning` for a key that is still returned.
 */
#include "server/Crypto.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sprig::server {

bool InitCrypto() {
  // sodium_init returns 1 when it has already run, so repeated calls succeed too.
  return sodium_init() >= 0;
}

std::string Base64Url(std::string_view bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  // The encoded length includes a terminating NUL, which this removes.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Decoding never makes text longer, so a buffer of text.size() is enough; it is cut to the real
// length afterwards.
std::optional<std::string> FromBase64Url(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at a foreign character without failing. Comparing it
  // with the end of the text refuses input such as "QUJD!" instead of returning the part before
  // "!".
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string RandomToken() {
  std::string bytes(32, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  // 32 random bytes become 43 characters without padding.
  return Base64Url(bytes);
}

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // sodium_bin2hex also writes a NUL, so 8 bytes need 17 characters; pop_back leaves the 16
  // digits.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  hex.pop_back();
  return hex;
}

std::string Sha256(std::string_view text) {
  std::string out(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                     reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return out;
}

std::string HmacSha256(const SecretKey& key, std::string_view message) {
  std::string out(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256_state state;
  // The multi-part calls are used because init takes the key's length explicitly.
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // sodium_memcmp reads both inputs over one length, so the sizes must match first. Its running
  // time does not depend on where the bytes differ.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The result is a string that carries the algorithm, salt and cost. VerifyPassword therefore needs
// no cost argument, and older hashes still verify after `cost` changes.
std::optional<std::string> HashPassword(std::string_view password, const PasswordCost& cost) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;  // out of memory
  }
  return std::string(out);
}

bool VerifyPassword(const std::string& encoded, std::string_view password) {
  return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

std::optional<SecretKey> LoadOrCreateSecret(const std::filesystem::path& file, std::string* error,
                                            std::string* warning) {
  SecretKey key{};
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // Only a file that does not exist leads to a new key. Other errors, such as denied access, are
  // reported, so an existing secret is not replaced.
  if (fd < 0 && errno == ENOENT) {
    randombytes_buf(key.data(), key.size());
    // O_EXCL makes this fail if another process created the file in the meantime, rather than
    // overwrite its key.
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      *error = "cannot create the secret " + file.string() + ": " + std::strerror(errno);
      return std::nullopt;
    }
    const bool written =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file is removed, since the size check below would refuse it on the next
    // start.
    if (!written) {
      ::unlink(file.c_str());
      *error = "cannot write the secret " + file.string();
      return std::nullopt;
    }
    return key;
  }
  if (fd < 0) {
    *error = "cannot read the secret " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(key.size()) ||
      ::read(fd, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
    ::close(fd);
    *error = "the secret " + file.string() + " is not a 32-byte file";
    return std::nullopt;
  }
  // The mask picks the group and other bits: 0640 & 077 is 040, so group read access alone is
  // enough.
  if ((st.st_mode & 077) != 0) {
    ::fchmod(fd, 0600);
    *warning = "the secret " + file.string() + " could be read by others; its mode is now 0600";
  }
  ::close(fd);
  return key;
}

}  // namespace sprig::server

namespace sprig::server {

std::optional<SecretKey> SecretFromHex(std::string_view text) {
  // Trims the line ending an editor or shell leaves after the digits; leading blanks are not
  // trimmed and fail the length check.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  SecretKey key{};
  std::size_t length = 0;
  const char* end = nullptr;
  if (text.size() != 2 * key.size() ||
      sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, &end) != 0 ||
      length != key.size() || end != text.data() + text.size())
    return std::nullopt;
  return key;
}

// Unlike LoadOrCreateSecret, this follows symbolic links, creates nothing and leaves the file's
// mode alone.
std::optional<SecretKey> ReadSecretFile(const std::filesystem::path& file, std::string* error,
                                        std::string* warning) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read the secret " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  // Larger than either accepted form, so a 33-byte file is seen as 33 bytes and refused, not cut
  // to a valid 32.
  std::string bytes(80, '\0');
  const ssize_t n =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, bytes.data(), bytes.size()) : -1;
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::optional<SecretKey> key = SecretFromHex(bytes);
  // Raw bytes are tried second without ambiguity: 32 bytes can never be 64 hex digits.
  if (!key && bytes.size() == SecretKey{}.size()) {
    key.emplace();
    std::memcpy(key->data(), bytes.data(), key->size());
  }
  // Wiped before the outcome is tested, so the buffer is cleared on failure as well.
  sodium_memzero(bytes.data(), bytes.size());
  if (!key) {
    *error = "the secret " + file.string() + " is neither 32 bytes nor 64 hexadecimal digits";
    return std::nullopt;
  }
  // A shared secret's file belongs to whoever deploys it: it is read as it is, with a word when
  // others may read it too.
  if ((st.st_mode & 077) != 0)
    *warning = "the secret " + file.string() + " can be read by other users of this machine";
  return key;
}

}  // namespace sprig::server
