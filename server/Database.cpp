/*
 * Hands out pooled database connections and runs statements on them, with SQLite as the engine
 * implemented here. A call to Run or Transaction leases a connection, executes on it and gives it
 * back when the lease dies, whether it ends normally or by an exception. The idle list is the
 * state threads share, guarded by one mutex; a leased connection belongs to its holder alone, so
 * its statement cache needs no lock. OpenSqlite builds the pool and reports failure through its
 * error text, while later failures are thrown as StoreError.
 */
#include "server/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <map>

namespace sprig::server {

std::int64_t Rows::Int(std::size_t row, std::size_t column) const {
  const std::string& text = Text(row, column);
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one number in range: "12a" stops early and "" (also how NULL reads)
  // parses nothing, so both throw.
  if (ec != std::errc() || end != text.data() + text.size())
    throw StoreError("the database answered '" + text + "' where a number belongs");
  return v;
}

Database::Database(Dialect dialect, std::vector<std::unique_ptr<Connection>> connections)
    : dialect_(dialect), size_(static_cast<int>(connections.size())), idle_(std::move(connections)) {}

Database::~Database() = default;

Database::Lease::~Lease() {
  // A moved-from lease holds null and must not put an empty entry into the pool.
  if (!c_) return;
  {
    std::lock_guard lock(db_->mutex_);
    db_->idle_.push_back(std::move(c_));
  }
  db_->freed_.notify_one();
}

Database::Lease Database::Acquire() {
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, std::chrono::seconds(5), [&] { return !idle_.empty(); }))
    throw StoreError("no database connection became free");
  // Taking from the back reuses the connection returned last.
  auto c = std::move(idle_.back());
  idle_.pop_back();
  // The mutex must be free before Revive: if that throws, the lease's destructor locks it again to
  // return the connection.
  lock.unlock();
  Lease lease(this, std::move(c));
  lease->Revive();
  return lease;
}

Rows Database::Run(std::string_view sql, const std::vector<Value>& values) {
  auto c = Acquire();
  return c->Run(sql, values);
}

// The work must use the connection it is given: calling Database::Run inside would lease a second
// one, outside this transaction.
void Database::Transaction(const std::function<void(Connection&)>& work) {
  auto c = Acquire();
  c->Run(dialect_ == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN", {});
  try {
    work(*c);
    // Inside the try, so a failed commit is rolled back too.
    c->Run("COMMIT", {});
  } catch (...) {
    try {
      c->Run("ROLLBACK", {});
    } catch (const StoreError&) {
      // The connection is gone or the transaction ended itself; the error above is the one to tell.
    }
    throw;
  }
}

namespace {

// "$1" placeholders become SQLite's "?1".
std::string SqliteText(std::string_view sql) {
  std::string out(sql);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    // Only the sign changes, so "$12" becomes "?12" and value i still binds at position i + 1.
    if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
  }
  return out;
}

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    // SQLite refuses to close a connection that still has unfinalized statements.
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Rows Run(std::string_view sql, const std::vector<Value>& values) override {
    sqlite3_stmt* stmt = Prepare(sql);
    Rows out;
    int rc = SQLITE_OK;
    for (std::size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
      const int at = static_cast<int>(i + 1);
      if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
        rc = sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* t = std::get_if<std::string>(&values[i])) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the cached statement outlives the
        // caller's values.
        rc = sqlite3_bind_text(stmt, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      } else {
        const auto& b = std::get<Bytes>(values[i]).bytes;
        rc = sqlite3_bind_blob(stmt, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) Fail(stmt, rc);
    const int columns = sqlite3_column_count(stmt);
    for (int busy = 0;;) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        auto& row = out.rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          // The length is asked for after the text conversion, and keeps any NUL bytes inside the
          // value.
          row.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))) : "");
        }
        continue;
      }
      // A statement of its own (no BEGIN around it) that meets another connection's write may be
      // told "busy" at once, without the busy timeout's wait; it changed nothing, so it runs again.
      if ((rc & 0xff) == SQLITE_BUSY && out.rows.empty() && sqlite3_get_autocommit(db_) && ++busy < 2500) {
        sqlite3_reset(stmt);
        // At 2 ms a round, 2499 retries sleep for about five seconds, then the busy code reaches
        // Fail.
        sqlite3_sleep(2);
        continue;
      }
      break;
    }
    if (rc != SQLITE_DONE) Fail(stmt, rc);
    out.changed = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    // A reset keeps bindings; without this, a later run with fewer values would see old ones
    // instead of NULL.
    sqlite3_clear_bindings(stmt);
    return out;
  }

 private:
  // Statements are cached under the caller's text until the connection closes, so varying data
  // belongs in the values, not in the text.
  sqlite3_stmt* Prepare(std::string_view sql) {
    const std::string key(sql);
    if (const auto it = statements_.find(key); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    const std::string text = SqliteText(sql);
    if (const int rc = sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        rc != SQLITE_OK)
      throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    statements_.emplace(key, stmt);
    return stmt;
  }

  [[noreturn]] void Fail(sqlite3_stmt* stmt, int rc) {
    // The message is copied first, because later SQLite calls may replace it.
    std::string message = std::string("SQLite: ") + sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    throw StoreError(message, rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY);
  }

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file, int connections, std::string* error) {
  // The file (and the journal files SQLite makes beside it, which take its mode) is for this user only.
  if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0)
    ::close(fd);
  std::vector<std::unique_ptr<Connection>> pool;
  // At least one connection, or every Acquire would time out.
  for (int i = 0; i < std::max(1, connections); ++i) {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking, which relies on a lease keeping each connection to one
    // thread at a time.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
      sqlite3_close(db);
      return nullptr;
    }
    // Fail can tell a unique violation from other constraint errors only with extended codes on.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    // Foreign keys and the synchronous level are per-connection settings, so each connection runs
    // this.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
                     nullptr, nullptr, &message) != SQLITE_OK) {
      *error = "cannot set up " + file.string() + ": " + (message ? message : "unknown error");
      sqlite3_free(message);
      sqlite3_close(db);
      return nullptr;
    }
    pool.push_back(std::make_unique<SqliteConnection>(db));
  }
  return std::make_unique<Database>(Dialect::Sqlite, std::move(pool));
}

}  // namespace sprig::server
