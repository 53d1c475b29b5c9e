/*
 * Turns the command line into a ParsedOptions and holds the help text. ParseOptions walks the
 * arguments once from left to right, taking each option together with the value after it, and the
 * first bad one ends the walk with nothing returned. Checks cover only the form of a value: number
 * ranges, address prefixes, IP syntax and fault rules; file paths and the host are stored as
 * given. Options left out keep what ServerOptions starts with.
 */
#include "server/Options.h"

#include <arpa/inet.h>

#include <charconv>

#include "server/Faults.h"

namespace sprig::server {
namespace {
bool IsIpAddress(const std::string& text) {
  // Sixteen bytes hold an IPv6 address, the longer of the two; the converted bytes themselves are
  // not used.
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}
}  // namespace

// Written by hand, so a changed option, default or range in the code has to be changed here too.
const char* UsageText() {
  return R"(usage: sprigwells-server [options]
  --host HOST            address to listen on (default 127.0.0.1)
  --port N               port (default 8765; 0 takes a free one)
  --public-url URL       base of the addresses handed out (default http://HOST:PORT)
  --data DIR             database and secret (default ~/.local/share/sprigwells-server)
  --content DIR          content tree with ios/ and android/ (default: the build's server tree)
  --remote-config FILE   serve this remote configuration instead of the built-in one
  --daily FILE           daily challenges by date ({"challenges": [{"date": ..., "id": ..., "path": ...}]})
  --game-config FILE     once listening, write the game's configuration for this server
  --database URL         postgresql://USER@HOST:PORT/NAME (default: SQLite in the data folder)
  --database-connections N  connections this process keeps to the database (default 8)
  --token-secret FILE    the tokens' signing secret shared by every process (32 bytes, or 64 hex
                         digits; else $SPRIGWELLS_TOKEN_SECRET, else the data folder's secret.key)
  --trusted-proxy ADDR   a proxy whose X-Forwarded-For names the client (repeatable)
  --log FILE             one line per request: method, path, status, milliseconds
  --log-max-bytes N      the log moves to FILE.1 at this size (default 16 MiB; 3 older kept)
  --hashing-threads N    password hashes computed at once (default: a quarter of the processors)
  --refresh-retry-seconds N  a refresh token used again this soon, its successor unused, is a retry
                         of a lost answer (default 60; 0 to 600; 0: every second use ends the chain)
  --web DIR              serve the browser build's site (build/web/site) under /web/
  --web-test DIR         for tests: lay DIR (build/web/test-site: the page that runs
                         driver scripts, and the scripts) over the site
  --fault RULE           STATUS:PATH, hang:PATH, garbage:PATH, slow:PATH:MS, close:PATH (repeatable)
  --threads N            worker threads (default 32)
Once listening it prints "listening on http://HOST:PORT" on stdout.
)";
}

// `error` must point to a string. An option given twice keeps its last value, except the two that
// append to a list.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  ParsedOptions parsed;
  auto& o = parsed.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tested before a value is demanded, since help takes none. Parsing goes on, so a bad argument
    // after --help still fails the line.
    if (a == "--help" || a == "-h") {
      parsed.help = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = a.rfind("--", 0) == 0 ? a + " wants a value" : "unknown argument '" + a + "'";
      return std::nullopt;
    }
    // Steps past the value, so the loop's own increment lands on the next option. The value may
    // itself start with dashes: "--host --port" makes "--port" the host.
    const std::string& v = args[++i];
    auto number = [&](int low, int high, int* out) {
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // All the checks are needed: "80x" parses as 80 but stops before the end, and "99999999999"
      // overflows yet consumes every digit and leaves n at 0, which --port would accept.
      if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) {
        *error = a + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
      }
      *out = n;
      return true;
    };
    if (a == "--host") {
      o.host = v;
    } else if (a == "--port") {
      if (!number(0, 65535, &o.port)) return std::nullopt;
    } else if (a == "--threads") {
      if (!number(4, 1024, &o.threads)) return std::nullopt;
    } else if (a == "--public-url") {
      // rfind from position 0 can match only at the start, so this is a prefix test, and it minds
      // case.
      if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        *error = "--public-url wants an http or https address";
        return std::nullopt;
      }
      o.publicUrl = v;
    } else if (a == "--data") {
      o.dataDir = v;
    } else if (a == "--content") {
      o.contentDir = v;
    } else if (a == "--remote-config") {
      o.remoteConfigFile = v;
    } else if (a == "--daily") {
      o.dailyFile = v;
    } else if (a == "--game-config") {
      o.gameConfigFile = v;
    } else if (a == "--log") {
      o.logFile = v;
    } else if (a == "--log-max-bytes") {
      int n = 0;
      // The upper bound is 1073741824, which still fits the int that number() fills.
      if (!number(4096, 1 << 30, &n)) return std::nullopt;
      o.logMaxBytes = n;
    } else if (a == "--database") {
      if (v.rfind("postgresql://", 0) != 0 && v.rfind("postgres://", 0) != 0) {
        *error = "--database wants a postgresql:// address";
        return std::nullopt;
      }
      o.databaseUrl = v;
    } else if (a == "--database-connections") {
      if (!number(1, 256, &o.databaseConnections)) return std::nullopt;
    } else if (a == "--token-secret") {
      o.tokenSecretFile = v;
    } else if (a == "--trusted-proxy") {
      if (!IsIpAddress(v)) {
        *error = "--trusted-proxy wants an IP address";
        return std::nullopt;
      }
      o.trustedProxies.push_back(v);
    } else if (a == "--hashing-threads") {
      if (!number(1, 256, &o.limits.hashingThreads)) return std::nullopt;
    } else if (a == "--refresh-retry-seconds") {
      if (!number(0, 600, &o.limits.refreshRetrySeconds)) return std::nullopt;
    } else if (a == "--web") {
      o.webDir = v;
    } else if (a == "--web-test") {
      o.webTestDir = v;
    } else if (a == "--fault") {
      // Parsed here only to refuse a bad rule at startup; the text itself is what is kept.
      if (!ParseFaultRule(v, error)) return std::nullopt;
      o.faults.push_back(v);
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace sprig::server
