/*
 * Builds JSON request bodies as ASCII text. GenerateBody wraps an attribute list in the "data"
 * envelope, JsonAttributes::ToJson writes the entries in order, and JsonValue::WriteTo appends
 * each value by its held type. Keys and texts go through JsonQuote, which decodes UTF-8 one code
 * point at a time, so malformed input changes the text but cannot break the JSON around it.
 */
#include "game/api/ApiBody.h"

#include <cstdio>

namespace sprig {
namespace {

// The mask keeps the number to four digits, so the escape and its terminator take 7 of the 8
// bytes.
void AppendEscape(std::string& out, uint32_t unit) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit & 0xFFFF));
  out += buffer;
}

// Decodes one UTF-8 sequence at `i`; an ill-formed one reads as U+FFFD and one byte.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    // Stray continuation bytes, 0xC0 and 0xC1 (overlong forms only) and leads above 0xF4 (beyond
    // U+10FFFF) end here.
    ++i;
    return 0xFFFD;
  }
  if (i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead is consumed, so a quote after a broken lead is still read and escaped by
      // itself.
      ++i;
      return 0xFFFD;
    }
    // For é, bytes C3 A9: 3 shifted by 6 is 0xC0, and adding 0x29 gives 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Two-byte forms need no check, as their overlong leads were refused above. E0 80 AF would
  // decode to "/" (0x2F) and is refused here.
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return cp;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // No increment here: NextCodePoint moves i by at least one byte, which also ends the loop.
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp >= 32 && cp <= 126) {
          out += static_cast<char>(cp);
        } else if (cp > 0xFFFF) {
          // U+1F600 leaves v = 0xF600: the top bits give d83d, the low ten de00.
          const uint32_t v = cp - 0x10000;
          AppendEscape(out, 0xD800 + (v >> 10));
          AppendEscape(out, 0xDC00 + (v & 0x3FF));
        } else {
          AppendEscape(out, cp);
        }
    }
  }
  out += '"';
  return out;
}

void JsonValue::WriteTo(std::string& out) const {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int64_t>) {
          out += std::to_string(v);
        } else {
          out += JsonQuote(v);
        }
      },
      value_);
}

std::string JsonAttributes::ToJson() const {
  std::string out = "{";
  bool first = true;
  // Nothing merges keys: one added twice is written twice. With no entries the result is {}.
  for (const auto& [key, value] : entries_) {
    if (!first) out += ',';
    first = false;
    out += JsonQuote(key);
    out += ':';
    value.WriteTo(out);
  }
  out += '}';
  return out;
}

std::string GenerateBody(std::string_view type, const JsonAttributes& attributes) {
  std::string out = "{\"data\":{";
  if (!type.empty()) out += "\"type\":" + JsonQuote(type) + ",";
  out += "\"attributes\":" + attributes.ToJson() + "}}";
  return out;
}

}  // namespace sprig
