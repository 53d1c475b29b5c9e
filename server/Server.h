#pragma once
// sprigwells-server: the game's reference backend (guest and registered
// accounts, sessions, scores, the daily challenge, e-mail capture) and its
// content server (bundles, the connection check, the remote configuration and
// the word list), on one loopback address. See docs/server.md.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/Crypto.h"

namespace sprig::server {

struct RateLimit {
  int requests = 10;       // at most this many ...
  int windowSeconds = 60;  // ... per address in any window this long
};

struct ServerLimits {
  int maxFailedLogins = 5;    // failures in a row that lock an account ...
  int lockSeconds = 15 * 60;  // ... for this long (answered 423)
  // Lifetimes. The game renews an account's access token at every start-up with its refresh
  // token, so that token lives a day: a stolen one is worth little, and a day outlasts any
  // play between two starts. A guest has no refresh token (the game keeps none for it) and
  // never renews its token, so a guest's lives as long as the installation's guest; it ends
  // when the guest registers.
  int accessTokenSeconds = 24 * 60 * 60;            // a registered account's "JWT"
  int guestTokenSeconds = 10 * 365 * 24 * 60 * 60;  // a guest's "JWT"
  int refreshTokenSeconds = 90 * 24 * 60 * 60;
  // A refresh token used again this soon after its first use, while its successor has not been
  // used, is the device asking again for an answer the network lost: it gets a new successor (the
  // unanswered one ends). Any other second use ends the whole chain. 0: every second use does.
  int refreshRetrySeconds = 60;
  int resetTokenSeconds = 60 * 60;
  RateLimit login{10, 60};
  RateLimit registration{10, 60};
  RateLimit passwordReset{5, 60};
  RateLimit guest{30, 60};
  RateLimit email{10, 60};
  // No password is longer (registration refuses more); a login with a longer one is refused
  // before any lookup or hashing, and counts as no failure.
  std::size_t maxPasswordBytes = 128;
  PasswordCost passwordCost;
  // Password hashes computed at once, and requests that may wait for one; beyond both a
  // request is answered 503 at once (0: a quarter of the processors, at least 2; four waiting
  // per hashing thread).
  int hashingThreads = 0;
  int hashingQueue = 0;
};

// The HTTP front's bounds (docs/server.md, "The HTTP front"): what one connection may
// cost before it is refused or closed.
struct HttpLimits {
  std::size_t maxHeadBytes = 16 * 1024;  // the request line and every header together
  std::size_t maxTargetBytes = 8 * 1024;
  int maxHeaders = 100;
  std::size_t maxBodyBytes = 64 * 1024;  // with a length or chunked alike
  int headMs = 10'000;   // a request's whole head, from its first byte (a new connection's from the accept)
  int bodyMs = 30'000;   // its whole body, from the end of the head
  int idleMs = 30'000;   // a kept-alive connection waiting for its next request
  int sendMs = 30'000;   // an answer that makes no progress this long is dropped
  int lingerMs = 2'000;  // after a refusal, what the client still sends is read and dropped this long
  int maxConnections = 10'000;  // beyond it the one waiting longest for a head makes room (and the fd limit)
  int maxRequestsPerConnection = 10'000;
  int backlog = 4096;
  int maxQueued = 1024;  // complete requests waiting for a worker; beyond it 503
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8765;        // 0 takes a free port
  std::string publicUrl;  // base of the addresses handed out; empty: http://HOST:PORT
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::filesystem::path remoteConfigFile;  // empty: the built-in document
  std::filesystem::path dailyFile;         // empty: the built-in rotation
  std::filesystem::path gameConfigFile;    // written once listening, when set
  // "postgresql://..." for a PostgreSQL database shared by several processes; empty: the SQLite
  // file of the data folder.
  std::string databaseUrl;
  int databaseConnections = 8;  // the pool of this process
  // The access tokens' signing secret, the same for every process: a file of 32 bytes (or 64
  // hexadecimal digits), else 64 hexadecimal digits as given (main takes them from
  // SPRIGWELLS_TOKEN_SECRET), else the data folder's secret.key (made at first start).
  std::filesystem::path tokenSecretFile;
  std::string tokenSecretHex;
  // Proxies whose X-Forwarded-For entry names the client for the rate limits.
  std::vector<std::string> trustedProxies;
  std::filesystem::path logFile;                // one line per request, when set
  std::int64_t logMaxBytes = 16 * 1024 * 1024;  // then it moves to FILE.1 (FILE.2, FILE.3 kept)
  std::filesystem::path webDir;                 // the browser build's site, served under /web/, when set
  std::filesystem::path webTestDir;             // the test page and scripts over it (tests only), when set
  std::vector<std::string> faults;
  int threads = 32;
  ServerLimits limits;
  HttpLimits http;
  // Seconds since 1970 (UTC); tests pass their own clock.
  std::function<std::int64_t()> clock;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the data folder, reads the documents, binds the port and serves on a
  // thread of its own. Empty on success, else why not (nothing is served then).
  std::string Start();
  // Ends every connection (hanging faults included) and joins the threads.
  void Stop();

  int Port() const;
  // "http://HOST:PORT" as handed out in answers (--public-url, else the listening address,
  // 127.0.0.1 standing for every address).
  std::string PublicUrl() const;
  // "http://HOST:PORT" of the socket it listens on.
  std::string ListenUrl() const;

  // The address of the browser build's page ("http://HOST:PORT/web/"), empty without --web.
  std::string PageUrl() const;

  // The game's configuration file (the format of config/config.json) with this
  // server's addresses.
  std::string GameConfiguration() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the build's content server tree is (contentgen's output), the default of --content.
std::filesystem::path DefaultContentDir();
// $XDG_DATA_HOME/sprigwells-server, else ~/.local/share/sprigwells-server.
std::filesystem::path DefaultDataDir();

}  // namespace sprig::server
