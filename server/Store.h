#pragma once
// The server's data: accounts, refresh and reset tokens (kept as SHA-256
// digests only), scores and collected e-mail addresses, in one SQLite file of
// the data folder. Every statement binds its values; one connection, one lock.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace sprig::server {

struct Account {
  std::string uid;
  std::string email;
  std::string passwordHash;
  bool registered = false;
  int failedLogins = 0;
  std::int64_t lockedUntil = 0;
  std::int64_t tokenVersion = 0;
  std::int64_t gamesPlayed = 0;
};

struct Registration {
  std::string email, passwordHash, firstName, lastName;
  bool marketingConsent = false;
};

class Store {
 public:
  ~Store();
  // Opens (and creates or upgrades) the database file.
  static std::unique_ptr<Store> Open(const std::filesystem::path& file, std::string* error);

  bool CreateGuest(const std::string& uid, std::int64_t now);
  std::optional<Account> FindByUid(const std::string& uid);
  std::optional<Account> FindByEmail(const std::string& email);

  enum class UpgradeResult { Ok, NoAccount, AlreadyRegistered, EmailTaken, Failed };
  UpgradeResult Upgrade(const std::string& uid, const Registration& r);

  // Counts one failed login; locks the account for `lockSeconds` when the count reaches `max`.
  void RecordFailedLogin(const std::string& uid, std::int64_t now, int max, int lockSeconds);
  void ClearFailedLogins(const std::string& uid);

  void AddRefreshToken(const std::string& digest, const std::string& uid, std::int64_t expires);
  // Takes the token out (each refresh token works once); its account, when it was valid.
  std::optional<std::string> ConsumeRefreshToken(const std::string& digest, std::int64_t now);

  void AddResetToken(const std::string& digest, const std::string& uid, std::int64_t expires);
  std::optional<std::string> ConsumeResetToken(const std::string& digest, std::int64_t now);
  // New password: every access and refresh token of the account stops working.
  void SetPassword(const std::string& uid, const std::string& passwordHash);

  // Counts one play and keeps the better of the stored and the posted value. The value now stored.
  std::int64_t PostScore(const std::string& uid, std::int64_t playableId, std::int64_t value,
                         std::int64_t now);
  std::vector<std::pair<std::int64_t, std::int64_t>> Scores(const std::string& uid);

  void AddEmail(const std::string& email, const std::string& source, const std::string& uid,
                std::int64_t now);
  std::int64_t EmailCount();

 private:
  explicit Store(sqlite3* db) : db_(db) {}
  std::optional<Account> FindWhere(const char* sql, const std::string& value);
  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace sprig::server
