#pragma once
// The persistent key-value store behind the game's preferences: one typed value
// (32-bit integer, 32-bit float or text) per case-sensitive key, kept in an
// SQLite file (<folder>/prefs.sqlite).
//
// Reads are served from memory, so a write is visible to the next read at
// once. Writes become durable on Save(), which commits every pending change in
// one transaction; a process killed after Save() returns loses nothing. The
// destructor saves what is still pending, and the program calls Save() when it
// is sent to the background or closes.
//
// Opening never crashes the game: a folder that cannot be written is an error
// value, and a damaged or foreign database file is renamed aside
// (prefs.sqlite.corrupt-<time>) with a logged warning and replaced by an empty
// store. Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Result.h"

namespace sw {

class KeyValueStore {
 public:
  enum class Type { Int = 0, Float = 1, String = 2 };
  static constexpr std::string_view kFileName = "prefs.sqlite";

  // Opens (or creates) <folder>/prefs.sqlite, creating the folder if needed.
  static Result<std::unique_ptr<KeyValueStore>> Open(const std::filesystem::path& folder);
  // A store that keeps values for this run only; Save() does nothing.
  static std::unique_ptr<KeyValueStore> CreateInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // The stored value, or `defaultValue` when the key is missing or holds a
  // value of another type.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  bool HasKey(std::string_view key) const;
  std::optional<Type> TypeOf(std::string_view key) const;
  // Every key that starts with `prefix` (all keys for an empty prefix), sorted.
  std::vector<std::string> Keys(std::string_view prefix = {}) const;

  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every change since the last Save() in one transaction. On failure
  // the changes stay pending (and readable) and the next Save() tries again.
  Status Save();
  bool HasUnsavedChanges() const;

  // How long Save() waits for another process (a second copy of the game)
  // that is writing the same file before it fails. Two seconds by default.
  void SetLockWait(std::chrono::milliseconds wait);

  // The database file, empty for an in-memory store.
  const std::filesystem::path& filePath() const { return path_; }

  // The game-wide store. Until OpenShared() succeeds it is an in-memory store
  // (with a warning on first use); OpenShared() and CloseShared() save the
  // previous store first, so tests can reopen it on a temporary folder.
  static Status OpenShared(const std::filesystem::path& folder);
  static KeyValueStore& Shared();
  static void CloseShared();

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Database;

  KeyValueStore(std::filesystem::path path, std::unique_ptr<Database> db,
                std::map<std::string, Value, std::less<>> values);
  void Put(std::string_view key, Value value);

  std::filesystem::path path_;
  std::unique_ptr<Database> db_;
  std::map<std::string, Value, std::less<>> values_;
  // Changes since the last Save(): a value to write, or nullopt to delete.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  // DeleteAll() was called since the last Save(): clear the table first.
  bool clearFirst_ = false;
};

}  // namespace sw
