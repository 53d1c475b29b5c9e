#pragma once
// The driver's script language: one command per line; blank lines and lines
// whose first non-blank character is '#' are skipped ('#' elsewhere is text).
// Arguments are separated by blanks; an argument containing blanks is written
// in double quotes, with \" for a quote inside.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace sw {

struct ScriptCommand {
  int line = 0;  // 1-based line number in the script
  std::string name;
  std::vector<std::string> args;

  double Number(size_t i) const;  // only for arguments the parser checked as numbers
  int Int(size_t i) const;
  const std::string& Text(size_t i) const { return args.at(i); }
  bool Has(size_t i) const { return i < args.size(); }
};

enum class ArgKind { Text, Number, Integer };

struct ArgSpec {
  std::string name;
  ArgKind kind = ArgKind::Text;
  bool optional = false;
};

// Splits one line into words; fails on an unterminated quote.
Result<std::vector<std::string>> SplitArguments(std::string_view line);
bool ParseNumber(const std::string& text, double* out);
bool ParseInteger(const std::string& text, long long* out);

}  // namespace sw
