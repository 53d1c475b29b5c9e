#pragma once
// The device language: the two-letter code of the locale, lower-cased ("es" for
// "es_ES.UTF-8"). The C and POSIX locales mean English.

#include <optional>
#include <string>
#include <string_view>

namespace sw {

// The language of a locale name as the environment or the platform writes it
// ("es_ES.UTF-8", "pt-BR", "de", "C"); nothing when it does not start with a
// two-letter language code.
std::optional<std::string> LanguageFromLocale(std::string_view locale);

// The language of this process: LC_ALL, then LC_MESSAGES, then LANG (the first that is
// set and not empty decides), then the platform's preferred locales through SDL; "en"
// when none of them names a language.
std::string DetectLanguage();

}  // namespace sw
