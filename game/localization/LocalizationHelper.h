#pragma once
// The packaged text tables: every text the player sees is written in scenes and
// code as a key and turned into the device's language here.
//
// One table per supported language ("en", "es") in the package folder's "Text"
// folder, localization_<language>.json: one JSON object from key to text (any
// JSON value is taken in its text form). The table is read on the first lookup
// of a run (an engine run: Engine::Reset starts a new one) and kept; the
// language is not looked at again during the run. A device language without a
// table uses English. A missing key, or a missing or unreadable table, gives
// the key itself.
//
// Placeholders are "$1", "$2" ...: "Level $1 of $2" with "3" and "7" gives
// "Level 3 of 7". Main thread only.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sprig {

class LocalizationHelper {
 public:
  static constexpr std::string_view DEFAULT_LANGUAGE_SUFFIX = "en";

  // The device language, a lower-case two-letter code (not limited to the tables there are).
  static std::string GetLanguage();
  // Whether there is a packaged table for this language.
  static bool IsSupportedLanguage(std::string_view language);
  // resource + "_" + language + "." + extension (no "." when the extension is empty);
  // the language is the device's when supported, else "en".
  static std::string GetLocalizedResourceName(std::string_view resource, std::string_view extension);

  // The text for `key`, or `key` itself.
  static std::string GetLocalizedString(std::string_view key);
  // Whether the table has a text for `key`.
  static bool HasLocalizedString(std::string_view key);
  // The text with every "$1" replaced by `value`.
  static std::string GetLocalizedStringWithPlaceholder(std::string_view key, std::string_view value);
  // The text with every "$1" replaced by the first value, then every "$2" by the second ...
  static std::string GetLocalizedStringWithPlaceholders(std::string_view key,
                                                        std::span<const std::string> values);
  static std::string GetLocalizedStringWithPlaceholders(std::string_view key,
                                                        std::initializer_list<std::string> values);

  // The replacement itself, for texts that are not keys (each step works on the
  // result of the one before).
  static std::string FillPlaceholders(std::string text, std::span<const std::string> values);

  // Name of the loaded table; empty until the first lookup of the run.
  static std::string localizationFile();
  // A packaged text table: key -> text (values that are not texts as their
  // JSON text); nothing when the document is not a JSON object.
  static std::optional<std::unordered_map<std::string, std::string>> ParseTable(std::string_view text);
  // Forgets the loaded table, so the next lookup reads it again (tests).
  static void Reset();
};

}  // namespace sprig
