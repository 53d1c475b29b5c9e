/*
 * Forwards typed reads and writes to the engine's shared key-value store, keeping no state of its
 * own. Booleans and increments are built on the text and integer calls, so they follow the same
 * key and default rules. Writes reach durable storage through Save or the store's own saving.
 */
#include "game/foundation/CustomPlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace sprig {
namespace {

sw::KeyValueStore& Store() {
  return sw::KeyValueStore::Shared();
}

}  // namespace

void CustomPlayerPrefs::SetBool(std::string_view key, bool value) {
  Store().SetString(key, value ? sTrue : sFalse);
}

bool CustomPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  // The default is turned into text too, so one comparison decides both cases: a missing key with
  // default true yields "true" and passes.
  return GetString(key, defaultValue ? sTrue : sFalse) == sTrue;
}

void CustomPlayerPrefs::SetInt(std::string_view key, int32_t value) {
  Store().SetInt(key, value);
}
int32_t CustomPlayerPrefs::GetInt(std::string_view key) {
  return Store().GetInt(key, 0);
}
int32_t CustomPlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
  return Store().GetInt(key, defaultValue);
}

// A read followed by a write, not one atomic step. A negative increment counts down: 5 and -2 give
// 3.
void CustomPlayerPrefs::IncrementInt(std::string_view key, int32_t increment) {
  // Unsigned arithmetic: the wrap-around of a 32-bit counter, without undefined behaviour.
  uint32_t sum = static_cast<uint32_t>(GetInt(key)) + static_cast<uint32_t>(increment);
  // At the upper limit, 2147483647 plus 1 is stored as -2147483648.
  SetInt(key, static_cast<int32_t>(sum));
}

void CustomPlayerPrefs::SetFloat(std::string_view key, float value) {
  Store().SetFloat(key, value);
}
float CustomPlayerPrefs::GetFloat(std::string_view key) {
  return Store().GetFloat(key, 0.0f);
}
float CustomPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}

void CustomPlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}
std::string CustomPlayerPrefs::GetString(std::string_view key) {
  return Store().GetString(key, {});
}
std::string CustomPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}

bool CustomPlayerPrefs::HasKey(std::string_view key) {
  return Store().HasKey(key);
}
void CustomPlayerPrefs::DeleteKey(std::string_view key) {
  Store().DeleteKey(key);
}
void CustomPlayerPrefs::DeleteAll() {
  Store().DeleteAll();
}

void CustomPlayerPrefs::Save() {
  // The status is false on failure; the caller gets no sign of it beyond the log.
  if (sw::Status s = Store().Save(); !s)
    sw::Log::Warning("brask error: the preference store was not saved: {}", s.error());
}

}  // namespace sprig
