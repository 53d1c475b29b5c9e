#pragma once
// Faults the server can be told to make, for tests of the game's error paths
// (--fault RULE, repeatable). A rule names a kind and a request path; a path
// ending in "*" matches every path that starts with what comes before it.
//
//   STATUS:PATH     answer with that HTTP status (100-599) and an error body, e.g. 500:/api/v1/guest_user
//   hang:PATH       never answer (the connection stays open until the server stops)
//   garbage:PATH    answer 200 with bytes that are not JSON
//   slow:PATH:MS    wait MS milliseconds, then answer as usual
//   close:PATH      close the connection without answering

#include <optional>
#include <string>
#include <string_view>

namespace sprig::server {

struct FaultRule {
  enum class Kind { Status, Hang, Garbage, Slow, Close };
  Kind kind = Kind::Status;
  int status = 0;
  int milliseconds = 0;
  std::string path;
  bool prefix = false;

  bool Matches(std::string_view requestPath) const;
};

std::optional<FaultRule> ParseFaultRule(std::string_view text, std::string* error);

// The body of a garbage answer: not JSON, not UTF-8.
std::string_view GarbageBody();

}  // namespace sprig::server
