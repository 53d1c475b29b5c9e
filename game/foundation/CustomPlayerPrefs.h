#pragma once
// The one door through which the game reads and writes its small local values
// (settings, scores, progression counters, account fields, debug switches,
// prompt counters): a static facade over sw::KeyValueStore::Shared().
//
// It adds one convention of its own: booleans are stored as the texts "true"
// and "false", and a boolean read is true only for the exact text "true"
// ("True", "1" or "yes" read as false). Everything else passes straight
// through. A missing key is never an error: reads return the caller's default
// (0, 0.0 or the empty text without one). A write is visible to every later
// read at once; Save() makes the pending writes durable now, and the store
// saves by itself when the program is sent to the background or closes.
//
// The keys the game stores are listed in game/foundation/PrefKeys.h. Main
// thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace sprig {

class CustomPlayerPrefs {
 public:
  static constexpr std::string_view sTrue = "true";
  static constexpr std::string_view sFalse = "false";

  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue);

  static void SetInt(std::string_view key, int32_t value);
  static int32_t GetInt(std::string_view key);
  static int32_t GetInt(std::string_view key, int32_t defaultValue);
  // Stores GetInt(key) + increment (a missing key counts as 0), wrapping around in 32 bits.
  static void IncrementInt(std::string_view key, int32_t increment);

  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key);
  static float GetFloat(std::string_view key, float defaultValue);

  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Removes every key (the credential store is separate and keeps the session).
  static void DeleteAll();
  // Writes every pending change to durable storage now. A failure is logged,
  // not reported: the changes stay pending and the next save tries again.
  static void Save();
};

}  // namespace sprig
