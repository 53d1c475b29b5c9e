#pragma once
// The request bodies the backend reads, written byte for byte as it expects:
//
//   {"data":{"type":"scores","attributes":{"gameId":"00042","value":3}}}
//
// No blanks between tokens; attributes in the order they were added; strings
// in double quotes with \" \\ \b \f \n \r \t escaped, "/" left as it is, and
// every other character outside printable ASCII (32..126) written as \u and
// four lower-case hexadecimal digits (é is \u00e9; characters beyond U+FFFF
// as their UTF-16 pair). Bytes that are not UTF-8 become \ufffd. The result is
// plain ASCII.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sprig {

// One attribute value: text, integer, boolean or null.
class JsonValue {
 public:
  static JsonValue Text(std::string text) { return JsonValue(std::move(text)); }
  static JsonValue Number(int64_t number) { return JsonValue(number); }
  static JsonValue Boolean(bool value) { return JsonValue(value); }
  static JsonValue Null() { return JsonValue(nullptr); }

  void WriteTo(std::string& out) const;

 private:
  using Value = std::variant<std::nullptr_t, bool, int64_t, std::string>;
  explicit JsonValue(Value value) : value_(std::move(value)) {}
  Value value_;
};

// Attributes in the order they were added.
class JsonAttributes {
 public:
  JsonAttributes& Add(std::string key, JsonValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  bool empty() const { return entries_.empty(); }
  // {"key":value,...}
  std::string ToJson() const;

 private:
  std::vector<std::pair<std::string, JsonValue>> entries_;
};

// A JSON string literal, quotes included, escaped as above.
std::string JsonQuote(std::string_view text);

// {"data":{"type":TYPE,"attributes":{...}}}; "type" is left out when `type` is empty.
std::string GenerateBody(std::string_view type, const JsonAttributes& attributes);

}  // namespace sprig
