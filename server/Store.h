#pragma once
// The server's data: accounts, refresh and reset tokens (kept as SHA-256
// digests only), scores, collected e-mail addresses and the request counts of
// the rate limits, in SQLite (a file of the data folder) or PostgreSQL (shared
// by every server process). The statements and the schema are the same for
// both (server/Database.h); each step that must hold together is one statement
// or one transaction, so any number of processes may share one database.
//
// Every method throws StoreError when the database did not do what was asked:
// a request whose write was lost is answered 5xx, never as if it were kept.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/Database.h"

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
  explicit Store(std::unique_ptr<Database> db);
  ~Store();
  // `databaseUrl` "postgresql://..." (or "postgres://..."), or empty for the SQLite file
  // `sqliteFile`; the schema is made or brought up to date. Nothing and `*error` set on failure.
  static std::unique_ptr<Store> Open(const std::string& databaseUrl, const std::filesystem::path& sqliteFile,
                                     int connections, std::string* error);

  Dialect dialect() const { return db_->dialect(); }

  void CreateGuest(const std::string& uid, std::int64_t now);
  std::optional<Account> FindByUid(const std::string& uid);
  std::optional<Account> FindByEmail(const std::string& email);

  // A guest becomes a registered account; every token handed to the guest stops working.
  enum class UpgradeResult { Ok, NoAccount, AlreadyRegistered, EmailTaken };
  UpgradeResult Upgrade(const std::string& uid, const Registration& r);

  // Claims one password check for the account, counted as a failure until ClearFailedLogins:
  // the claim that reaches `max` locks the account until `now + lockSeconds`. False while it is
  // locked (no check may run). One statement, so concurrent guesses get exactly `max` checks.
  bool ClaimLoginAttempt(const std::string& uid, std::int64_t now, int max, int lockSeconds);
  void ClearFailedLogins(const std::string& uid);

  // A refresh token of `family` (the chain of successors of one login).
  void AddRefreshToken(const std::string& digest, const std::string& uid, const std::string& family,
                       std::int64_t expires, std::int64_t now);
  // Uses the token once and stores its successor in the same family; the account, when the
  // token was valid. A token used again less than `retrySeconds` after its first use, while its
  // successor is unused, is a retry of a lost answer: that successor ends and `successor` takes
  // its place. Any other second use revokes the whole family (someone holds a copy). One
  // transaction: of concurrent uses, at most one successor stays live.
  std::optional<std::string> RotateRefreshToken(const std::string& digest, const std::string& successor,
                                                std::int64_t successorExpires, std::int64_t now,
                                                int retrySeconds);

  void AddResetToken(const std::string& digest, const std::string& uid, std::int64_t expires);
  // Takes the token out (each works once); its account, when it was valid.
  std::optional<std::string> ConsumeResetToken(const std::string& digest, std::int64_t now);
  // New password: every access, refresh and reset token of the account stops working.
  void SetPassword(const std::string& uid, const std::string& passwordHash);

  // Counts one play and keeps the better of the stored and the posted value (no row for
  // `playableId` 0, the placeholder). The value now stored; nothing (and nothing written) when
  // the account is gone or its token version is no longer `tokenVersion`: the check of the
  // access token and the write are one step, so a score request costs one trip to the database.
  std::optional<std::int64_t> PostScore(const std::string& uid, std::int64_t tokenVersion,
                                        std::int64_t playableId, std::int64_t value, std::int64_t now);
  // The account's scores in id order; nothing when the account is gone or its token version is
  // no longer `tokenVersion` (one statement, as above).
  std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> Scores(const std::string& uid,
                                                                           std::int64_t tokenVersion);

  void AddEmail(const std::string& email, const std::string& source, const std::string& uid,
                std::int64_t now);
  std::int64_t EmailCount();

  // Counts a request of `address` in `bucket`; true while the window that began with the
  // first counted request holds at most `limit`. The window lasts `windowSeconds`.
  bool CountRequest(const std::string& bucket, const std::string& address, int limit, int windowSeconds,
                    std::int64_t now);

 private:
  std::optional<Account> FindWhere(const char* where, const std::string& value);
  // Now and then: forget expired tokens and quiet rate-limit windows.
  void Tidy(std::int64_t now);
  std::unique_ptr<Database> db_;
  // PostgreSQL: score requests that arrive together share one statement (posts one commit).
  class ScoreBatches;
  std::unique_ptr<ScoreBatches> batches_;
  std::atomic<std::uint64_t> writes_{0};
};

}  // namespace sprig::server
