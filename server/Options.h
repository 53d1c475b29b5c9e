#pragma once
// The command line of sprigwells-server.

#include <optional>
#include <string>
#include <vector>

#include "server/Server.h"

namespace sprig::server {

struct ParsedOptions {
  ServerOptions options;
  bool help = false;
};

// The options after the program name; nothing and `*error` set on a bad line.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);

const char* UsageText();

}  // namespace sprig::server
