/*
 * Keeps typed preferences (32-bit integers, floats, strings) in a sorted map in memory, backed by
 * one SQLite table. Opening a store reads the rows into the map, so lookups never touch the
 * database. Writes and deletes change the map at once and queue the change in pending_, and Save()
 * replays that queue in one transaction. A store without a database runs through the same methods
 * but queues nothing. A file judged damaged is renamed and an empty one started in its place,
 * while other open errors leave it alone.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#if defined(__EMSCRIPTEN__)
#include "engine/storage/WebPersist.h"
#endif

namespace sw {
namespace {

// The table holds the type beside the value, so an integer and a float that
// happen to be equal stay apart and a text "12" is never read as a number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  value"
    ") WITHOUT ROWID";
constexpr int kSchemaVersion = 1;

// Result codes that mean the file itself is damaged or is not our database,
// as opposed to a folder or lock problem that must not cost the player data.
bool IsDamage(int code) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// `damaged` decides what Open() does next: true renames the file and tries once more, false
// returns the error and leaves the file where it is.
struct OpenFailure {
  std::string message;
  bool damaged = false;
};

// Joins SQLite's general text for the code with the connection's own message when the two differ.
// Call it before anything else runs on the connection, since the next call can replace that
// message.
std::string Describe(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* detail = sqlite3_errmsg(db);
    if (detail && text != detail) {
      text += ": ";
      text += detail;
    }
  }
  return text;
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Reusable: a statement already held is finalized first, and finalizing null does nothing. After
  // a failed prepare stmt_ is null.
  int Prepare(sqlite3* db, const char* sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The text is fetched before its size because fetching may convert the value, and the byte count
// must be that of the converted text. A NULL column gives an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  const int size = sqlite3_column_bytes(stmt, column);
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Reads the first column of the first row. A query without rows ends in SQLITE_DONE, which is
// turned into SQLITE_ERROR so that callers see a failure; `out` is written only on success.
int QueryInt(sqlite3* db, const char* sql, int& out) {
  Statement query;
  int rc = query.Prepare(db, sql);
  if (rc == SQLITE_OK) rc = sqlite3_step(query.get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
  out = sqlite3_column_int(query.get(), 0);
  return SQLITE_OK;
}

}  // namespace

namespace {

// Closes the connection after every statement of the Database is finalized
// (members are destroyed in reverse order, so this one goes last).
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  // Also needed after a failed open, which usually still hands back a handle. Closing null does
  // nothing.
  ~Connection() { sqlite3_close_v2(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

}  // namespace

struct KeyValueStore::Database {
  Connection connection;
  // An alias, not a second pointer: sqlite3_open_v2 stores the handle through it and ~Connection
  // closes that same handle.
  sqlite3*& db = connection.db;
  Statement upsert;
  Statement remove;
  Statement clear;

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

namespace {

using ValueMap = std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>>;

// Opens the file, checks that it is an intact database of ours and reads
// every row. Anything that points at a damaged or foreign file is reported
// as damage so that the caller can set the file aside.
template <typename Database>
std::variant<OpenFailure, std::unique_ptr<Database>> OpenDatabase(const std::filesystem::path& path,
                                                                  ValueMap& values) {
  // Owned locally, so each early return below closes the connection, and the caller can then
  // rename the file.
  auto database = std::make_unique<Database>();
  int rc = sqlite3_open_v2(path.c_str(), &database->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string_view what) {
    return OpenFailure{std::string(what) + ": " + Describe(database->db, code), IsDamage(code)};
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open");
  sqlite3_extended_result_codes(database->db, 1);
  // Waits up to 2 seconds for a lock held by another connection; SetLockWait() replaces this.
  sqlite3_busy_timeout(database->db, 2000);

  // Everything is checked before anything is written, so that a file that
  // is set aside is kept exactly as it was found.
  {
    // Opening does not yet read the file, so one that is no database at all first shows up here,
    // as SQLITE_NOTADB. A sound file answers with the single row "ok".
    Statement check;
    rc = check.Prepare(database->db, "PRAGMA quick_check");
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc, "cannot check");
    if (std::string result = ColumnText(check.get(), 0); result != "ok") {
      return OpenFailure{"integrity check failed: " + result, true};
    }
  }
  int version = 0;
  if ((rc = QueryInt(database->db, "PRAGMA user_version", version)) != SQLITE_OK) {
    return fail(rc, "cannot read");
  }
  // Version 0 is what a new file reports. A file whose table was created but whose version was
  // never written also has 0 and still opens.
  if (version != 0 && version != kSchemaVersion) {
    return OpenFailure{"unknown store version " + std::to_string(version), true};
  }
  int others = 0;
  if ((rc = QueryInt(database->db,
                     "SELECT count(*) FROM sqlite_schema WHERE name <> 'prefs' AND name NOT LIKE 'sqlite_%'",
                     others)) != SQLITE_OK) {
    return fail(rc, "cannot read");
  }
  if (others > 0) return OpenFailure{"holds tables that are not ours", true};

  // Zero means a new or empty file, whose table is created further down, after the checks.
  int tables = 0;
  if ((rc = QueryInt(database->db,
                     "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables)) !=
      SQLITE_OK) {
    return fail(rc, "cannot read");
  }
  constexpr const char* kSelect = "SELECT key, type, value FROM prefs";
  if (tables > 0) {
    // Preparing is the whole test: SQLite resolves the column names at that point and no row is
    // read.
    Statement columns;
    if ((rc = columns.Prepare(database->db, kSelect)) != SQLITE_OK) {
      // A table named prefs with other columns: someone else's database.
      return OpenFailure{"not a key-value store: " + Describe(database->db, rc), true};
    }
  }

  // Write-ahead log with full syncs: a committed Save() is on disk before it
  // returns, and a crash in the middle of one leaves the previous state.
  {
    Statement journal;
    rc = journal.Prepare(database->db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = sqlite3_step(journal.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "cannot configure");
  }
  // Unlike the WAL mode, which is recorded in the file, this setting belongs to the connection and
  // must be made on each open.
  if ((rc = database->Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "cannot configure");

  if (tables == 0) {
    if ((rc = database->Exec(kSchema)) != SQLITE_OK) return fail(rc, "cannot create table");
    if ((rc = database->Exec("PRAGMA user_version=1")) != SQLITE_OK) return fail(rc, "cannot write");
  }
  Statement select;
  if ((rc = select.Prepare(database->db, kSelect)) != SQLITE_OK) return fail(rc, "cannot read");

  int skipped = 0;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    sqlite3_stmt* row = select.get();
    const int type = sqlite3_column_int(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    // A row is taken only when its type number and SQLite's storage class agree. A row typed
    // String that holds the integer 12 matches no branch and is skipped.
    if (type == static_cast<int>(KeyValueStore::Type::Int) && storage == SQLITE_INTEGER) {
      values[std::move(key)] = static_cast<std::int32_t>(sqlite3_column_int64(row, 2));
    } else if (type == static_cast<int>(KeyValueStore::Type::Float) &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL)) {
      // SQLite stores NaN as NULL.
      values[std::move(key)] =
          storage == SQLITE_NULL ? std::nanf("") : static_cast<float>(sqlite3_column_double(row, 2));
    } else if (type == static_cast<int>(KeyValueStore::Type::String) && storage == SQLITE_TEXT) {
      values[std::move(key)] = ColumnText(row, 2);
    } else {
      // The row stays in the file, but its key counts as absent until a new write replaces it.
      ++skipped;
    }
  }
  // The loop also ends on a read error. Failing the whole open then keeps a half-filled map from
  // passing for the complete store.
  if (rc != SQLITE_DONE) return fail(rc, "cannot read");
  if (skipped > 0)
    Log::Warning("key-value store: skipped {} unreadable entries in {}", skipped, path.string());

  // Prepared last because the table must exist by now. These three live as long as the store, and
  // Save() runs them again and again.
  if ((rc = database->upsert.Prepare(
           database->db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)")) !=
          SQLITE_OK ||
      (rc = database->remove.Prepare(database->db, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK ||
      (rc = database->clear.Prepare(database->db, "DELETE FROM prefs")) != SQLITE_OK) {
    return fail(rc, "cannot prepare");
  }
  return database;
}

// Renames a damaged database (and its write-ahead log) out of the way, keeping
// it for inspection. Returns the new name of the main file.
Result<std::filesystem::path> SetAside(const std::filesystem::path& path) {
  const std::filesystem::path target = files::AsideName(path);
  std::error_code ec;
  // The main file goes first: if this rename fails, nothing has been moved.
  std::filesystem::rename(path, target, ec);
  if (ec) return MakeError("cannot rename '" + path.string() + "': " + ec.message());
  // The suffix goes after the new name ("x-wal" becomes "x.corrupt-<time>-wal"), so SQLite still
  // finds the log beside its database, and the fresh file does not meet a stale one.
  for (const char* suffix : {"-wal", "-journal"}) {
    std::filesystem::path side = path;
    side += suffix;
    std::filesystem::path side_target = target;
    side_target += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, side_target, ec);
  }
  // Only an index into the write-ahead log, which SQLite can rebuild, so it is deleted and not
  // kept.
  std::filesystem::path shm = path;
  shm += "-shm";
  std::filesystem::remove(shm, ec);
  return target;
}

// Guards Put() and DeleteKey(). A refused key turns the call into a no-op with a warning, and the
// caller gets no error.
bool ValidKey(std::string_view key, const char* operation) {
  if (key.find('\0') == std::string_view::npos) return true;
  Log::Warning("key-value store: {} ignored a key with a NUL byte ('{}')", operation,
               files::PrintableName(key));
  return false;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> db,
                             std::map<std::string, Value, std::less<>> values)
    : path_(std::move(path)), db_(std::move(db)), values_(std::move(values)) {}

// The last chance to write queued changes. A destructor cannot return the error, so a failure is
// only logged.
KeyValueStore::~KeyValueStore() {
  if (HasUnsavedChanges()) {
    if (Status s = Save(); !s) Log::Error("key-value store: changes lost on close: {}", s.error());
  }
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::Open(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    return MakeError("key-value store: cannot create folder '" + folder.string() +
                     "': " + (ec ? ec.message() : std::string("a file is in the way")));
  }
  const std::filesystem::path path = folder / kFileName;

  // At most two attempts: the second runs only after a damaged file was moved away, and so starts
  // on a new one. The map is made afresh each time, so rows read before a failure do not leak into
  // the empty store.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ValueMap values;
    auto opened = OpenDatabase<Database>(path, values);
    if (auto* db = std::get_if<std::unique_ptr<Database>>(&opened)) {
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(path, std::move(*db), std::move(values)));
    }
    const OpenFailure failure = std::get<OpenFailure>(std::move(opened));
    // A lock or permission problem ends here with the file untouched, as does damage reported on
    // the second attempt.
    if (!failure.damaged || attempt > 0) {
      return MakeError("key-value store: '" + path.string() + "': " + failure.message);
    }
    // The connection is closed by now (the failed attempt is gone), so the
    // file can be moved.
    auto aside = SetAside(path);
    if (!aside) return MakeError("key-value store: '" + path.string() + "' is damaged and " + aside.error());
    Log::Warning("key-value store: '{}' was damaged ({}); kept it as '{}' and started an empty store",
                 path.string(), failure.message, aside->filename().string());
  }
  return MakeError("key-value store: cannot open '" + path.string() + "'");
}

std::unique_ptr<KeyValueStore> KeyValueStore::CreateInMemory() {
  // With a null database HasUnsavedChanges() stays false and Save() succeeds without doing
  // anything.
  return std::unique_ptr<KeyValueStore>(new KeyValueStore({}, nullptr, {}));
}

// Values are equal only if their types are too: the integer 1 over the float 1.0 is a change. NaN
// never equals itself, so setting it again is queued each time.
void KeyValueStore::Put(std::string_view key, Value value) {
  if (!ValidKey(key, "a write")) return;
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else if (it->second == value) {
    // The same type and value: nothing to write, and a start that sets its usual values again
    // leaves Save() with no transaction to flush to disk.
    return;
  } else {
    it->second = std::move(value);
  }
  // One entry per key, the latest winning: setting a key to 1, 2 and 3 before a Save() writes one
  // row holding 3.
  if (db_) pending_.insert_or_assign(it->first, it->second);
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
  Put(key, value);
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
  Put(key, value);
}
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}

// Types are not converted: a key that holds the float 3.0 gives `defaultValue` here, just as a
// missing key does. GetFloat() and GetString() follow the same rule.
std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<KeyValueStore::Type> KeyValueStore::TypeOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // The variant's index doubles as the type number, so the order of its alternatives must match
  // Type.
  return static_cast<Type>(it->second.index());
}

std::vector<std::string> KeyValueStore::Keys(std::string_view prefix) const {
  std::vector<std::string> keys;
  // Keys are sorted, so those sharing a prefix stand together. With "a", "lv1", "lv2", "m" and
  // prefix "lv", the walk starts at "lv1" and stops at "m". An empty prefix lists all keys.
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (!ValidKey(key, "a delete")) return;
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // An empty optional marks a delete and replaces any write queued for the key. If the key never
  // reached the file, the DELETE matches no row and does no harm.
  if (db_) pending_.insert_or_assign(std::string(key), std::nullopt);
}

// Queued changes can be dropped because the table will be emptied anyway. Writes made after this
// call queue up again, and Save() applies them after the clear.
void KeyValueStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  if (db_) clearFirst_ = true;
}

void KeyValueStore::SetLockWait(std::chrono::milliseconds wait) {
  if (db_) sqlite3_busy_timeout(db_->db, static_cast<int>(wait.count()));
}

bool KeyValueStore::HasUnsavedChanges() const {
  return clearFirst_ || !pending_.empty();
}

// Applies the clear and then the queued changes as one transaction. The queue is emptied only
// after COMMIT succeeds, so a failed save leaves it whole for the next try.
Status KeyValueStore::Save() {
  if (!db_ || !HasUnsavedChanges()) return Status::Ok();

  auto failed = [&](int code, std::string_view what) -> Status {
    std::string message =
        "key-value store: save failed (" + std::string(what) + "): " + Describe(db_->db, code);
    // Autocommit is off only inside a transaction, so nothing is rolled back when BEGIN itself
    // failed or SQLite has already undone the work. The message is built first because ROLLBACK
    // would replace the connection's error text.
    if (sqlite3_get_autocommit(db_->db) == 0) db_->Exec("ROLLBACK");
    Log::Error("{}", message);
    return MakeError(std::move(message));
  };
  // The reset makes the statement ready for the next key, since SQLite refuses new bindings on one
  // that is still running. Clearing the bindings frees the copied text.
  auto run = [](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };

  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not halfway
  // through the changes.
  int rc = db_->Exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return failed(rc, "begin");
  if (clearFirst_ && (rc = run(db_->clear.get())) != SQLITE_OK) return failed(rc, "clear");
  for (const auto& [key, change] : pending_) {
    if (!change) {
      sqlite3_stmt* stmt = db_->remove.get();
      BindText(stmt, 1, key);
      if ((rc = run(stmt)) != SQLITE_OK) return failed(rc, "delete");
      continue;
    }
    sqlite3_stmt* stmt = db_->upsert.get();
    BindText(stmt, 1, key);
    // This number is what OpenDatabase() compares with Type when it reads the row back.
    sqlite3_bind_int(stmt, 2, static_cast<int>(change->index()));
    if (const auto* i = std::get_if<std::int32_t>(&*change)) {
      sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&*change)) {
      // Widening to double is exact, so loading gives back the same float. NaN is stored as NULL
      // and read back as NaN.
      sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
      BindText(stmt, 3, std::get<std::string>(*change));
    }
    if ((rc = run(stmt)) != SQLITE_OK) return failed(rc, "write");
  }
  if ((rc = db_->Exec("COMMIT")) != SQLITE_OK) return failed(rc, "commit");
  pending_.clear();
  clearFirst_ = false;
#if defined(__EMSCRIPTEN__)
  // Reached only after a commit, not after a failed save or one with nothing to write.
  RequestWebPersist();
#endif
  return Status::Ok();
}

namespace {

std::unique_ptr<KeyValueStore>& SharedSlot() {
  // The shared store saves (and may log) when it is destroyed at exit, so the
  // log's state is made to exist first and is therefore destroyed after it.
  [[maybe_unused]] static const bool logFirst = (Log::History(), true);
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

}  // namespace

// The new store is opened before the old one is replaced, so on failure the shared store stays as
// it was. Values held by an in-memory store are not carried over.
Status KeyValueStore::OpenShared(const std::filesystem::path& folder) {
  auto opened = Open(folder);
  if (!opened) return MakeError(opened.error());
  SharedSlot() = std::move(*opened);  // the previous store saves in its destructor
  return Status::Ok();
}

// The reference holds until the next OpenShared() or CloseShared(), which destroys the store
// behind it, so callers should not keep it across those calls.
KeyValueStore& KeyValueStore::Shared() {
  auto& slot = SharedSlot();
  if (!slot) {
    Log::Warning("key-value store used before it was opened; values will not outlive this run");
    slot = CreateInMemory();
  }
  return *slot;
}

// Destroying the store saves its queued changes. A later Shared() starts an empty in-memory store.
void KeyValueStore::CloseShared() {
  SharedSlot().reset();
}

}  // namespace sw
