#include "engine/device/Locale.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace sw {
namespace {

constexpr const char* kDefaultLanguage = "en";

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::string> LanguageFromLocale(std::string_view locale) {
  // The language ends where the territory, code set or modifier begins.
  std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  if (language == "C" || language == "POSIX") return std::string(kDefaultLanguage);
  if (language.size() != 2 || !IsLetter(language[0]) || !IsLetter(language[1])) return std::nullopt;
  std::string code(language);
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

std::string DetectLanguage() {
  // POSIX precedence: the first of these that is set and not empty is the locale.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      if (auto language = LanguageFromLocale(value)) return *language;
      break;
    }
  }
  // Platforms that do not speak through the environment (and LANGUAGE lists on Linux).
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::optional<std::string> language;
    for (SDL_Locale* l = locales; l->language && !language; ++l) language = LanguageFromLocale(l->language);
    SDL_free(locales);
    if (language) return *language;
  }
  return kDefaultLanguage;
}

}  // namespace sw
