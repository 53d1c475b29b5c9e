/*
 * Turns the text of a --fault rule into a FaultRule and tests request paths against it.
 * ParseFaultRule splits off the kind at the first colon, settles the kind and its number, then
 * checks the path that is left. On failure it sets `*error` and returns nothing.
 */
#include "server/Faults.h"

#include <charconv>

namespace sprig::server {
namespace {

bool ParseInt(std::string_view text, int* out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // from_chars stops at the first non-digit, so "50x" parses as 50 with text left over; the end
  // check refuses it.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool FaultRule::Matches(std::string_view requestPath) const {
  if (prefix) return requestPath.substr(0, path.size()) == path;
  return requestPath == path;
}

std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string* error) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    *error = "a fault rule is KIND:PATH (500, hang, garbage, slow:PATH:MS, close), not '" +
             std::string(text) + "'";
    return std::nullopt;
  }
  const auto kind = text.substr(0, colon);
  auto path = text.substr(colon + 1);
  FaultRule rule;
  if (kind == "hang") {
    rule.kind = FaultRule::Kind::Hang;
  } else if (kind == "garbage") {
    rule.kind = FaultRule::Kind::Garbage;
  } else if (kind == "close") {
    rule.kind = FaultRule::Kind::Close;
  } else if (kind == "slow") {
    rule.kind = FaultRule::Kind::Slow;
    // The last colon parts the path from the time, so the path may hold colons itself:
    // "slow:/a:b:250" gives "/a:b" and 250.
    const auto last = path.rfind(':');
    if (last == std::string_view::npos || !ParseInt(path.substr(last + 1), &rule.milliseconds) ||
        rule.milliseconds < 0 || rule.milliseconds > 600000) {
      *error = "slow wants slow:PATH:MS with MS from 0 to 600000, not '" + std::string(text) + "'";
      return std::nullopt;
    }
    path = path.substr(0, last);
  } else if (ParseInt(kind, &rule.status) && rule.status >= 100 && rule.status <= 599) {
    rule.kind = FaultRule::Kind::Status;
  } else {
    *error =
        "unknown fault kind '" + std::string(kind) + "' (a status 100-599, hang, garbage, slow or close)";
    return std::nullopt;
  }
  if (path.empty() || path.front() != '/') {
    *error = "a fault's path starts with '/', not '" + std::string(path) + "'";
    return std::nullopt;
  }
  if (path.back() == '*') {
    rule.prefix = true;
    path.remove_suffix(1);
  }
  rule.path = std::string(path);
  return rule;
}

std::string_view GarbageBody() {
  static constexpr char kBytes[] = "\x1f\x8b<<not json>>\xff\xfe{\"data\":";
  // The -1 leaves out the literal's closing zero byte.
  return {kBytes, sizeof kBytes - 1};
}

}  // namespace sprig::server
