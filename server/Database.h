#pragma once
// The two databases the store runs on: SQLite (one file of the data folder, the
// embedded default) and PostgreSQL (through libpq, for several server processes
// sharing one database). The store's statements are one text for both, written
// with $1, $2 ... placeholders; each engine binds the values itself, never
// pastes them into the text. Every failure of a statement (a full disk, a lost
// connection, a broken constraint) is thrown as a StoreError: nothing written
// is ever taken for granted.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sprig::server {

class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& what, bool uniqueViolation = false, bool retryable = false)
      : std::runtime_error(what), unique_(uniqueViolation), retryable_(retryable) {}
  // A unique index refused the row (an e-mail address taken meanwhile).
  bool UniqueViolation() const { return unique_; }
  // The database ended the transaction to break a deadlock with another one: nothing of it was
  // written, and the same statement may simply run again.
  bool Retryable() const { return retryable_; }

 private:
  bool unique_;
  bool retryable_;
};

// Raw bytes (token digests), bound as a BLOB / bytea.
struct Bytes {
  std::string bytes;
};
using Value = std::variant<std::int64_t, std::string, Bytes>;

struct Rows {
  std::vector<std::vector<std::string>> rows;  // each column as text; NULL reads as ""
  std::int64_t changed = 0;                    // rows an INSERT, UPDATE or DELETE wrote

  bool empty() const { return rows.empty(); }
  const std::string& Text(std::size_t row, std::size_t column) const { return rows.at(row).at(column); }
  std::int64_t Int(std::size_t row, std::size_t column) const;
};

enum class Dialect { Sqlite, Postgres };

class Connection {
 public:
  virtual ~Connection() = default;
  // One statement with its values; throws StoreError when it fails.
  virtual Rows Run(std::string_view sql, const std::vector<Value>& values) = 0;
  // Makes the connection usable again after the server went away (no-op when it is fine).
  virtual void Revive() {}
};

// A pool of connections, one per request at a time.
class Database {
 public:
  Database(Dialect dialect, std::vector<std::unique_ptr<Connection>> connections);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Dialect dialect() const { return dialect_; }
  // The connections of the pool.
  int size() const { return size_; }

  class Lease {
   public:
    Lease(Database* db, std::unique_ptr<Connection> c) : db_(db), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease();
    Connection* operator->() const { return c_.get(); }
    Connection& operator*() const { return *c_; }

   private:
    Database* db_;
    std::unique_ptr<Connection> c_;
  };
  // A connection of the pool; waits up to a few seconds for one (StoreError after that).
  Lease Acquire();

  // One statement on a connection of the pool.
  Rows Run(std::string_view sql, const std::vector<Value>& values = {});
  // `work` inside one transaction on one connection: committed when it returns, rolled back when
  // it throws. SQLite takes the write lock at the start (BEGIN IMMEDIATE), so a transaction that
  // reads and then writes never fails halfway for a writer that came in between.
  void Transaction(const std::function<void(Connection&)>& work);

 private:
  Dialect dialect_;
  int size_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

// `connections` connections to the SQLite file (made mode 0600 when new; WAL journal).
std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file, int connections, std::string* error);
// `connections` connections to a PostgreSQL database, "postgresql://USER@HOST:PORT/NAME?..." as
// libpq reads it.
std::unique_ptr<Database> OpenPostgres(const std::string& url, int connections, std::string* error);

}  // namespace sprig::server
