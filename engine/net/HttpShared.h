#pragma once
// Internal to engine/net: what both transports (libcurl on the desktop,
// emscripten's fetch in the browser) do alike with header fields.

#include <string>
#include <string_view>
#include <utility>

#include "engine/net/HttpRequest.h"

namespace sw::http {

inline constexpr const char* kAbortedText = "Request aborted";

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Without the spaces and tabs around it (and a line's closing break).
std::string_view Trim(std::string_view s);
bool HasHeader(const HttpHeaders& headers, std::string_view name);
// A field name is an HTTP token; a value may hold anything but line breaks
// and NUL, so nothing a caller passes on (a token from a server, say) can
// smuggle extra header lines into the request.
bool IsValidHeader(const std::pair<std::string, std::string>& header);

}  // namespace sw::http
