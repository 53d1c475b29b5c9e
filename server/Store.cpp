/*
 * Keeps the backend's rows in one SQLite database and gives other code typed calls instead of SQL.
 * Open prepares the file and its tables and hands over the Store that owns the connection. Each
 * later call takes the mutex, builds a short-lived Statement, binds its values and steps it, so
 * steps that belong together, such as a check and its update, run without another thread in
 * between. The mutex isn't recursive: a public method must not call another one while it holds the
 * lock. Tokens go in by digest and come out once, through the shared helper Consume.
 */
#include "server/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace sprig::server {
namespace {

// One prepared statement, finalized on every path.
class Statement {
 public:
  // A failed prepare leaves stmt_ null and ok_ false. Binds and steps then do nothing, so a chain
  // of calls needs just one check at its end.
  Statement(sqlite3* db, const char* sql) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  // Finalizing a null statement is harmless, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Positions count from 1, while the columns read by Text and Int count from 0. SQLITE_TRANSIENT
  // makes SQLite copy the bytes, so the string may go away before the step.
  Statement& Bind(int i, const std::string& v) {
    if (ok_)
      ok_ = sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // Digests are raw bytes in BLOB columns. SQLite never treats a blob and a text as equal, so a
  // digest must be bound this way both when it is stored and when it is looked up.
  Statement& BindBlob(int i, const std::string& v) {
    if (ok_)
      ok_ = sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, std::int64_t v) {
    if (ok_) ok_ = sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK;
    return *this;
  }
  // True while a row is there.
  bool Step() {
    if (!ok_) return false;
    const int rc = sqlite3_step(stmt_);
    // Separates "no more rows" from an error: both return false, but only an error clears ok_.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ok_ = false;
    return rc == SQLITE_ROW;
  }
  // For statements that return no rows: one step does the whole work. True means it ran without
  // error, even if it matched no row; callers that need to know ask sqlite3_changes.
  bool Run() {
    Step();
    return ok_;
  }
  std::string Text(int c) const {
    // The text is fetched before its byte count, the order SQLite asks for, as fetching may
    // convert the value. NULL becomes an empty string.
    const auto* p = sqlite3_column_text(stmt_, c);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, c)))
             : std::string();
  }
  std::int64_t Int(int c) const { return sqlite3_column_int64(stmt_, c); }
  bool ok() const { return ok_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// Runs at every Open, hence IF NOT EXISTS throughout; a changed column here does not reach a table
// that is already there. The e-mail index ignores case and skips NULL, so any number of guests can
// exist without an address while two accounts can't share one.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  uid TEXT PRIMARY KEY,
  email TEXT,
  password_hash TEXT NOT NULL DEFAULT '',
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  marketing_consent INTEGER NOT NULL DEFAULT 0,
  registered INTEGER NOT NULL DEFAULT 0,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  token_version INTEGER NOT NULL DEFAULT 0,
  games_played INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(lower(email)) WHERE email IS NOT NULL;
CREATE TABLE IF NOT EXISTS refresh_tokens (
  digest BLOB PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS reset_tokens (
  digest BLOB PRIMARY KEY, uid TEXT NOT NULL, expires_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS scores (
  uid TEXT NOT NULL, playable_id INTEGER NOT NULL, value INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  PRIMARY KEY (uid, playable_id));
CREATE TABLE IF NOT EXISTS emails (
  id INTEGER PRIMARY KEY, email TEXT NOT NULL, source TEXT NOT NULL, uid TEXT NOT NULL, created_at INTEGER NOT NULL);
)sql";

// FindWhere reads these columns by position, so the order here and its indexes 0 to 7 must change
// together.
constexpr const char* kAccountColumns =
    "SELECT uid, coalesce(email, ''), password_hash, registered, failed_logins, locked_until, token_version, "
    "games_played FROM accounts ";

}  // namespace

Store::~Store() {
  // SQLite refuses to close a connection with unfinalized statements; none are left, as each one
  // lives inside a single call.
  sqlite3_close(db_);
}

std::unique_ptr<Store> Store::Open(const std::filesystem::path& file, std::string* error) {
  // The file (and the journal files SQLite makes beside it, which take its mode) is for this user only.
  if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0)
    ::close(fd);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // A failed open can still yield a handle that must be closed. Its error text is copied into
    // the message first, since it dies with the handle.
    sqlite3_close(db);
    return nullptr;
  }
  // Set before the setup below, so that waits up to 5 seconds for another connection's lock too.
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; ") + kSchema;
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    *error = "cannot set up " + file.string() + ": " + (message ? message : "unknown error");
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  // The private constructor rules out std::make_unique. From here the Store owns the connection.
  return std::unique_ptr<Store>(new Store(db));
}

// The other columns take the schema's defaults: unregistered, no e-mail, empty password hash. A
// uid already in use breaks the primary key and gives false.
bool Store::CreateGuest(const std::string& uid, std::int64_t now) {
  std::lock_guard lock(mutex_);
  return Statement(db_, "INSERT INTO accounts (uid, created_at) VALUES (?, ?)")
      .Bind(1, uid)
      .Bind(2, now)
      .Run();
}

// `where` is joined into the SQL, so it must be a fixed text with one placeholder; the value
// itself is bound. An SQL error looks the same as no match.
std::optional<Account> Store::FindWhere(const char* where, const std::string& value) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string(kAccountColumns) + where).c_str());
  s.Bind(1, value);
  if (!s.Step()) return std::nullopt;
  Account a;
  a.uid = s.Text(0);
  a.email = s.Text(1);
  a.passwordHash = s.Text(2);
  a.registered = s.Int(3) != 0;
  a.failedLogins = static_cast<int>(s.Int(4));
  a.lockedUntil = s.Int(5);
  a.tokenVersion = s.Int(6);
  a.gamesPlayed = s.Int(7);
  return a;
}

std::optional<Account> Store::FindByUid(const std::string& uid) {
  return FindWhere("WHERE uid = ?", uid);
}

std::optional<Account> Store::FindByEmail(const std::string& email) {
  // Repeats the condition and the expression of the accounts_email index, which lets SQLite use
  // it.
  return FindWhere("WHERE email IS NOT NULL AND lower(email) = lower(?)", email);
}

// Turns a guest's row into a registered account under the same uid, so its scores and play count
// stay. The lookups are written out here because FindByUid and FindByEmail would lock the mutex
// again.
Store::UpgradeResult Store::Upgrade(const std::string& uid, const Registration& r) {
  std::lock_guard lock(mutex_);
  {
    Statement s(db_, "SELECT registered FROM accounts WHERE uid = ?");
    s.Bind(1, uid);
    if (!s.Step()) return s.ok() ? UpgradeResult::NoAccount : UpgradeResult::Failed;
    if (s.Int(0) != 0) return UpgradeResult::AlreadyRegistered;
  }
  {
    Statement s(db_, "SELECT 1 FROM accounts WHERE email IS NOT NULL AND lower(email) = lower(?)");
    s.Bind(1, r.email);
    if (s.Step()) return UpgradeResult::EmailTaken;
  }
  Statement s(db_,
              "UPDATE accounts SET email = ?, password_hash = ?, first_name = ?, last_name = ?, "
              "marketing_consent = ?, registered = 1 WHERE uid = ? AND registered = 0");
  s.Bind(1, r.email).Bind(2, r.passwordHash).Bind(3, r.firstName).Bind(4, r.lastName);
  s.Bind(5, std::int64_t{r.marketingConsent ? 1 : 0}).Bind(6, uid);
  if (!s.Run()) return UpgradeResult::Failed;
  // The count belongs to the update above because the lock is still held. Zero means no
  // unregistered row with this uid was left to change.
  return sqlite3_changes(db_) == 1 ? UpgradeResult::Ok : UpgradeResult::Failed;
}

void Store::RecordFailedLogin(const std::string& uid, std::int64_t now, int max, int lockSeconds) {
  std::lock_guard lock(mutex_);
  // Both CASEs see the count from before the update. With max 5 and lockSeconds 900, failures one
  // to four store 1 to 4; the fifth finds 4 + 1 >= 5, sets the count to 0 and locked_until to now
  // + 900. Counting thus starts afresh after a lock.
  Statement(db_,
            "UPDATE accounts SET failed_logins = CASE WHEN failed_logins + 1 >= ?1 THEN 0 ELSE failed_logins "
            "+ 1 END, "
            "locked_until = CASE WHEN failed_logins + 1 >= ?1 THEN ?2 ELSE locked_until END WHERE uid = ?3")
      .Bind(1, std::int64_t{max})
      .Bind(2, now + lockSeconds)
      .Bind(3, uid)
      .Run();
}

void Store::ClearFailedLogins(const std::string& uid) {
  std::lock_guard lock(mutex_);
  Statement(db_, "UPDATE accounts SET failed_logins = 0, locked_until = 0 WHERE uid = ?").Bind(1, uid).Run();
}

void Store::AddRefreshToken(const std::string& digest, const std::string& uid, std::int64_t expires) {
  std::lock_guard lock(mutex_);
  Statement(db_, "INSERT INTO refresh_tokens (digest, uid, expires_at) VALUES (?, ?, ?)")
      .BindBlob(1, digest)
      .Bind(2, uid)
      .Bind(3, expires)
      .Run();
}

namespace {
// Callers hold the mutex. The table name can't be bound, so it must be a literal from this code.
std::optional<std::string> Consume(sqlite3* db, const char* table, const std::string& digest,
                                   std::int64_t now) {
  std::optional<std::string> uid;
  std::int64_t expires = 0;
  {
    Statement s(db, (std::string("SELECT uid, expires_at FROM ") + table + " WHERE digest = ?").c_str());
    s.BindBlob(1, digest);
    if (!s.Step()) return std::nullopt;
    uid = s.Text(0);
    expires = s.Int(1);
  }
  Statement del(db, (std::string("DELETE FROM ") + table + " WHERE digest = ?").c_str());
  del.BindBlob(1, digest);
  // The row is deleted before expiry is judged, so an expired token is used up as well. A token
  // that expires at 1000 is already refused when now is 1000.
  if (!del.Run() || sqlite3_changes(db) != 1 || expires <= now) return std::nullopt;
  return uid;
}
}  // namespace

std::optional<std::string> Store::ConsumeRefreshToken(const std::string& digest, std::int64_t now) {
  std::lock_guard lock(mutex_);
  return Consume(db_, "refresh_tokens", digest, now);
}

void Store::AddResetToken(const std::string& digest, const std::string& uid, std::int64_t expires) {
  std::lock_guard lock(mutex_);
  Statement(db_, "INSERT INTO reset_tokens (digest, uid, expires_at) VALUES (?, ?, ?)")
      .BindBlob(1, digest)
      .Bind(2, uid)
      .Bind(3, expires)
      .Run();
}

std::optional<std::string> Store::ConsumeResetToken(const std::string& digest, std::int64_t now) {
  std::lock_guard lock(mutex_);
  return Consume(db_, "reset_tokens", digest, now);
}

void Store::SetPassword(const std::string& uid, const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  Statement(db_,
            "UPDATE accounts SET password_hash = ?, token_version = token_version + 1, failed_logins = 0, "
            "locked_until = 0 WHERE uid = ?")
      .Bind(1, passwordHash)
      .Bind(2, uid)
      .Run();
  // Access tokens have no rows here; for them the raised token_version is the only trace of the
  // change.
  Statement(db_, "DELETE FROM refresh_tokens WHERE uid = ?").Bind(1, uid).Run();
}

std::int64_t Store::PostScore(const std::string& uid, std::int64_t playableId, std::int64_t value,
                              std::int64_t now) {
  std::lock_guard lock(mutex_);
  // Takes the write lock at once, so the play count and the score are committed together.
  sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  Statement(db_, "UPDATE accounts SET games_played = games_played + 1 WHERE uid = ?").Bind(1, uid).Run();
  // With a playableId of 0 or less only the play is counted, and the posted value is returned as
  // it came.
  std::int64_t stored = value;
  if (playableId > 0) {
    Statement(db_,
              "INSERT INTO scores (uid, playable_id, value, updated_at) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (uid, playable_id) DO UPDATE SET value = max(value, excluded.value), "
              "updated_at = excluded.updated_at")
        .Bind(1, uid)
        .Bind(2, playableId)
        .Bind(3, value)
        .Bind(4, now)
        .Run();
    // Reads back what the upsert kept: with 120 stored and 90 posted, max leaves 120 and that is
    // returned, though updated_at still moves to now.
    Statement s(db_, "SELECT value FROM scores WHERE uid = ? AND playable_id = ?");
    s.Bind(1, uid).Bind(2, playableId);
    if (s.Step()) stored = s.Int(0);
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return stored;
}

std::vector<std::pair<std::int64_t, std::int64_t>> Store::Scores(const std::string& uid) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  Statement s(db_, "SELECT playable_id, value FROM scores WHERE uid = ? ORDER BY playable_id");
  s.Bind(1, uid);
  while (s.Step()) out.emplace_back(s.Int(0), s.Int(1));
  return out;
}

void Store::AddEmail(const std::string& email, const std::string& source, const std::string& uid,
                     std::int64_t now) {
  std::lock_guard lock(mutex_);
  // Nothing makes an address unique here; the same one sent twice gives two rows, and EmailCount
  // counts both.
  Statement(db_, "INSERT INTO emails (email, source, uid, created_at) VALUES (?, ?, ?, ?)")
      .Bind(1, email)
      .Bind(2, source)
      .Bind(3, uid)
      .Bind(4, now)
      .Run();
}

std::int64_t Store::EmailCount() {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT count(*) FROM emails");
  return s.Step() ? s.Int(0) : 0;
}

}  // namespace sprig::server
