#pragma once
// Which addresses may be fetched when they come from outside the package (a
// server's answer, the catalogue, the remote configuration): only web
// addresses. The HTTP client also reads file:// for the starter pack, but a
// server must never be able to make the game read a local file and keep it as
// a download.

#include <string_view>

namespace sw {

// True for "http://HOST…" and "https://HOST…" (scheme in any case) with a
// non-empty host; false for every other scheme, a relative path or an empty text.
bool IsWebUrl(std::string_view url);

}  // namespace sw
