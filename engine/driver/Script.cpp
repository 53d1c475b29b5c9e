/*
 * Splits script lines into words and converts words to numbers. The driver's parser uses these
 * functions to check a script before it runs, and the ScriptCommand accessors repeat the
 * conversion when a handler asks for a value.
 */
#include "engine/driver/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sw {

Result<std::vector<std::string>> SplitArguments(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        // Only a quote or another backslash can be escaped; before any other character the
        // backslash is kept as text.
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        word += c;
        ++i;
      }
      if (!closed) return MakeError("unterminated quote");
      // Rejects "a"b instead of guessing between one word and two. A quote inside an unquoted word
      // is ordinary text.
      if (i < n && !blank(line[i])) return MakeError("a quoted argument must be followed by a blank");
    } else {
      while (i < n && !blank(line[i])) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool ParseNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole word must be used up, so "12px" fails, as do "inf", "nan" and the overflowing
  // "1e999". On failure *out is left untouched.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ParseInteger(const std::string& text, long long* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  *out = v;
  return true;
}

// An index past the given arguments throws from at(), so check an optional argument with Has
// first.
double ScriptCommand::Number(size_t i) const {
  double v = 0;
  ParseNumber(args.at(i), &v);
  return v;
}

int ScriptCommand::Int(size_t i) const {
  long long v = 0;
  ParseInteger(args.at(i), &v);
  return static_cast<int>(v);
}

}  // namespace sw
