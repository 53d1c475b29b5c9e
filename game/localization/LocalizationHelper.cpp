/*
 * Turns text keys into the player's language. The first lookup picks a table file by the device's
 * language, parses it and keeps it in an engine service; later lookups reuse it until Reset. A key
 * with no text comes back as itself, so a missing or unreadable table leaves keys on screen
 * instead of stopping the game. Placeholders are filled after the lookup.
 */
#include "game/localization/LocalizationHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "game/foundation/AppServices.h"

namespace sprig {
namespace {

constexpr std::string_view kTablesFolder = "Text";
constexpr std::string_view kTableResource = "localization";
constexpr std::string_view kSupportedLanguages[] = {"en", "es"};

// The table of this run, held by the engine so that a new run reads it again.
struct Table {
  bool loaded = false;
  std::string localizationFile;
  std::unordered_map<std::string, std::string> localizedStrings;
};

void Load(Table& table) {
  // Set before anything can fail: a missing or broken table is tried and logged once, not again at
  // every lookup.
  table.loaded = true;
  table.localizationFile = LocalizationHelper::GetLocalizedResourceName(kTableResource, "json");
  auto path = AppServices::Folders().PackagePath(std::string(kTablesFolder) + "/" + table.localizationFile);
  if (!path) {
    sw::Log::Error("brask error: text table {}: {}", table.localizationFile, path.error());
    return;
  }
  auto text = sw::files::ReadTextFile(path.value());
  if (!text) {
    sw::Log::Error("brask error: text table {}: {}", table.localizationFile, text.error());
    return;
  }
  auto strings = LocalizationHelper::ParseTable(text.value());
  if (!strings) {
    sw::Log::Error("brask error: text table {} is not a JSON object; texts show their keys",
                   table.localizationFile);
    return;
  }
  table.localizedStrings = std::move(*strings);
}

Table& LoadedTable() {
  Table& table = sw::Engine::Get().Service<Table>();
  if (!table.loaded) Load(table);
  return table;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position and the loop might never end.
  if (from.empty()) return;
  // The search goes on after the inserted text, so a replacement that contains `from` is not
  // replaced again: "$1" with "$1x" gives "$1x" and stops.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::optional<std::unordered_map<std::string, std::string>> LocalizationHelper::ParseTable(
    std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value, which is no object and so
  // ends as nullopt like an array or a bare number.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  std::unordered_map<std::string, std::string> strings;
  for (const auto& [key, value] : doc.items()) {
    // Values that are not strings are kept as their JSON text: 5 becomes "5" and true becomes
    // "true".
    strings[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return strings;
}

std::string LocalizationHelper::GetLanguage() {
  std::string language = AppServices::Device().Language();
  // Lower-cased to match the supported list, so "ES" finds "es". The lambda takes unsigned char
  // because tolower is undefined for negative values, which bytes above 127 can be as plain char.
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return language;
}

bool LocalizationHelper::IsSupportedLanguage(std::string_view language) {
  // The match is exact: "es" is supported, "es-mx" is not.
  return std::find(std::begin(kSupportedLanguages), std::end(kSupportedLanguages), language) !=
         std::end(kSupportedLanguages);
}

// For "localization" and "json", a device set to "es" gives "localization_es.json"; an unsupported
// language takes DEFAULT_LANGUAGE_SUFFIX instead. An empty extension adds no dot.
std::string LocalizationHelper::GetLocalizedResourceName(std::string_view resource,
                                                         std::string_view extension) {
  std::string language = GetLanguage();
  if (!IsSupportedLanguage(language)) language = std::string(DEFAULT_LANGUAGE_SUFFIX);
  std::string name = std::string(resource) + "_" + language;
  if (!extension.empty()) {
    name += '.';
    name += extension;
  }
  return name;
}

std::string LocalizationHelper::GetLocalizedString(std::string_view key) {
  const Table& table = LoadedTable();
  auto it = table.localizedStrings.find(std::string(key));
  return it == table.localizedStrings.end() ? std::string(key) : it->second;
}

// Tells a missing key from one whose text happens to equal the key, which GetLocalizedString
// cannot show.
bool LocalizationHelper::HasLocalizedString(std::string_view key) {
  return LoadedTable().localizedStrings.count(std::string(key)) > 0;
}

std::string LocalizationHelper::GetLocalizedStringWithPlaceholder(std::string_view key,
                                                                  std::string_view value) {
  const std::string values[] = {std::string(value)};
  return FillPlaceholders(GetLocalizedString(key), values);
}

std::string LocalizationHelper::GetLocalizedStringWithPlaceholders(std::string_view key,
                                                                   std::span<const std::string> values) {
  return FillPlaceholders(GetLocalizedString(key), values);
}

std::string LocalizationHelper::GetLocalizedStringWithPlaceholders(
    std::string_view key, std::initializer_list<std::string> values) {
  // The span only views the caller's list, which lives until the call is over, so nothing is
  // copied here.
  return FillPlaceholders(GetLocalizedString(key),
                          std::span<const std::string>(values.begin(), values.size()));
}

// Values are numbered from 1: "$1 of $2" with "3" and "10" gives "3 of 10". A placeholder with no
// value stays in the text, and a value with no placeholder is ignored.
std::string LocalizationHelper::FillPlaceholders(std::string text, std::span<const std::string> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    std::string placeholder = std::to_string(i + 1);
    placeholder.insert(placeholder.begin(), '$');
    ReplaceAll(text, placeholder, values[i]);
  }
  return text;
}

std::string LocalizationHelper::localizationFile() {
  // Asking for the name does not load a table; before the first lookup, and after Reset, the
  // result is empty.
  if (!sw::Engine::Get().HasService<Table>()) return {};
  return sw::Engine::Get().Service<Table>().localizationFile;
}

void LocalizationHelper::Reset() {
  // The fresh table has loaded set to false, so the next lookup asks for the device's language
  // again and reads the file anew.
  sw::Engine::Get().Service<Table>() = Table{};
}

}  // namespace sprig
