#include "server/Server.h"

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "server/Faults.h"
#include "server/Http.h"
#include "server/RequestLog.h"
#include "server/Routes.h"
#include "server/WebSite.h"

#ifndef SW_SERVER_CONTENT_DIR
#error "SW_SERVER_CONTENT_DIR must name the build's content server tree"
#endif

namespace sprig::server {
namespace {

std::int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Nothing comes back only when the file cannot be opened; an empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary beside the file and a rename, so a reader never sees half a file.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text) {
  // The temporary lies in the same folder because a rename replaces the target in one step only
  // within one file system.
  const auto temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // The flush brings out write errors, such as a full disk, before the rename; the end of this
    // block closes the file.
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace

std::filesystem::path DefaultContentDir() {
  return SW_SERVER_CONTENT_DIR;
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither one the folder is relative to
  // the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "sprigwells-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/sprigwells-server";
  return "sprigwells-server-data";
}

namespace {

// The game's configuration with the addresses under `u`.
std::string GameConfigurationAt(const std::string& u) {
  // `u` must not end in "/", or the addresses get a double slash. The paths have to stay in step
  // with Routes(): the staging and test entries rely on the bases "/staging/api/v1" and
  // "/test-content" registered there.
  Json config;
  config["API_BASE_PRODUCTION"] = u + "/api/v1";
  config["API_BASE_STAGING"] = u + "/staging/api/v1";
  config["PROD_AWS_S3"] = u + "/";
  config["DEV_AWS_S3"] = u + "/test-content/";
  config["PROD_SW_CONFIGURATION_JSON"] = u + "/documents/sw_configuration.json";
  config["DEV_SW_CONFIGURATION_JSON"] = u + "/test-content/documents/sw_configuration.json";
  config["PROD_SW_LOCALIZATION_JSON"] = u + "/documents/sw_localizations.json?versionId=";
  config["DEV_SW_LOCALIZATION_JSON"] = u + "/test-content/documents/sw_localizations.json?versionId=";
  config["CONNECTION_CHECK_URL"] = u + "/content.json";
  return config.dump(2) + "\n";
}

}  // namespace

struct Server::Impl {
  Context ctx;
  Router router;
  std::unique_ptr<HttpServer> http;
  std::vector<FaultRule> faults;
  std::string remoteConfiguration;
  std::string wordList;
  std::int64_t wordListVersion = 0;
  std::string contentIndex;
  int port = 0;
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  RequestLog log;

  std::string Prepare();
  void Routes();
  void ServeContent(httplib::Response& res, const std::string& relative);
  // Every request, on a worker thread: the faults, then the routes.
  HttpOutcome Handle(httplib::Request& req, httplib::Response& res);
  // True when a fault rule answered (or is to close or hang the connection, in *outcome).
  bool ApplyFaults(const httplib::Request& req, httplib::Response& res, HttpOutcome* outcome);
  void Log(const httplib::Request& req, int status, std::chrono::steady_clock::time_point start);
  // Waits up to `ms` milliseconds, or until the server stops. False when it stopped.
  bool WaitOrStop(int ms);
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) {
  // Fills the gaps once, so later code can call the clock and use both folders without checking
  // them.
  if (!options.clock) options.clock = SystemNow;
  if (options.contentDir.empty()) options.contentDir = DefaultContentDir();
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  impl_->ctx.options = std::move(options);
}

Server::~Server() {
  // Destroying a thread that is still joinable ends the process, so it must be joined before Impl
  // goes.
  Stop();
}

bool Server::Impl::WaitOrStop(int ms) {
  std::unique_lock lock(stopMutex);
  // wait_for returns the value of `stopping`, hence the negation. The flag is tested before
  // sleeping, so a call made after Stop returns false at once.
  return !stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
}

std::string Server::Impl::Prepare() {
  auto& o = ctx.options;
  if (!InitCrypto()) return "libsodium could not start";
  for (const auto& text : o.faults) {
    std::string error;
    auto rule = ParseFaultRule(text, &error);
    if (!rule) return error;
    faults.push_back(*rule);
  }

  // The data folder: the database and the signing secret, for this user only.
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) return "cannot create the data folder " + o.dataDir.string() + ": " + ec.message();
  ::chmod(o.dataDir.c_str(), 0700);
  std::string error, warning;
  // Every process of one service signs with the same secret: a shared file or the environment.
  std::optional<SecretKey> secret;
  if (!o.tokenSecretFile.empty()) {
    secret = ReadSecretFile(o.tokenSecretFile, &error, &warning);
  } else if (!o.tokenSecretHex.empty()) {
    secret = SecretFromHex(o.tokenSecretHex);
    if (!secret) error = "SPRIGWELLS_TOKEN_SECRET is not 64 hexadecimal digits";
  } else {
    secret = LoadOrCreateSecret(o.dataDir / "secret.key", &error, &warning);
  }
  if (!secret) return error;
  if (!warning.empty()) std::cerr << "sprigwells-server: " << warning << "\n";
  ctx.tokens = std::make_unique<AccessTokens>(*secret);
  ctx.store = Store::Open(o.databaseUrl, o.dataDir / "sprigwells.sqlite3", o.databaseConnections, &error);
  if (!ctx.store) return error;
  // At most half the worker threads run or wait for a hash: the other half always serve the rest.
  const int half = std::max(1, o.threads / 2);
  const int hashing =
      std::min(half, o.limits.hashingThreads > 0
                         ? o.limits.hashingThreads
                         : std::max(2, static_cast<int>(std::thread::hardware_concurrency() / 4)));
  const int waiting =
      std::min(half - hashing, o.limits.hashingQueue > 0 ? o.limits.hashingQueue : 4 * hashing);
  ctx.hashing = std::make_unique<HashingQueue>(hashing, waiting);
  ctx.outbox = o.dataDir / "outbox";
  std::filesystem::create_directories(ctx.outbox, ec);
  ::chmod(ctx.outbox.c_str(), 0700);
  const auto dummy = HashPassword(RandomToken(), o.limits.passwordCost);
  if (!dummy) return "cannot hash passwords (out of memory)";
  ctx.dummyPasswordHash = *dummy;

  // The documents.
  ctx.content = ContentTree(o.contentDir);
  if (!std::filesystem::is_directory(o.contentDir))
    std::cerr << "sprigwells-server: the content folder " << o.contentDir
              << " is missing; bundles will be 404\n";
  const ContentIndex index = ReadContentIndex(ctx.content);
  contentIndex = ctx.content.Read("content.json").value_or(R"({"daily_challenges":[],"monthly_puzzles":[]})");
  if (!o.remoteConfigFile.empty()) {
    auto text = ReadFile(o.remoteConfigFile);
    if (!text) return "cannot read the remote configuration " + o.remoteConfigFile.string();
    if (!nlohmann::json::accept(*text)) return o.remoteConfigFile.string() + " is not JSON";
    remoteConfiguration = std::move(*text);
  } else {
    const std::time_t now = static_cast<std::time_t>(ctx.Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    remoteConfiguration = BuiltInRemoteConfiguration(index, utc.tm_mon + 1);
  }
  wordList = ctx.content.Read("documents/sw_localizations.json").value_or(R"({"version":0,"words":{}})");
  const auto words = nlohmann::json::parse(wordList, nullptr, false);
  if (words.is_object() && words.contains("version") && words["version"].is_number_integer())
    wordListVersion = words["version"].get<std::int64_t>();
  if (!o.dailyFile.empty()) {
    auto text = ReadFile(o.dailyFile);
    if (!text) return "cannot read the daily challenges " + o.dailyFile.string();
    auto calendar = DailyCalendar::FromText(*text, &error);
    if (!calendar) return o.dailyFile.string() + ": " + error;
    ctx.daily = std::move(*calendar);
  } else {
    ctx.daily = DailyCalendar::Rotation(index.daily);
  }
  ctx.knownIds = KnownPlayableIds(ctx.content, index, ctx.daily);

  if (!o.webDir.empty()) {
    std::error_code webError;
    if (!std::filesystem::is_regular_file(o.webDir / "index.html", webError))
      return "the page folder " + o.webDir.string() + " has no index.html (build the preset web)";
  }
  if (!o.webTestDir.empty() && o.webDir.empty()) return "--web-test wants --web (the site it lies over)";
  if (!o.logFile.empty()) {
    if (auto problem = log.Open(o.logFile, o.logMaxBytes); !problem.empty()) return problem;
  }
  return {};
}

void Server::Impl::ServeContent(httplib::Response& res, const std::string& relative) {
  auto file = ctx.content.Open(relative);
  if (!file) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return;
  }
  res.status = 200;
  // Read a piece at a time as the client takes it: a slow reader holds a piece, never the bundle.
  res.set_content_provider(file->Size(), "application/octet-stream",
                           [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             const auto piece = file->ReadAt(offset, length);
                             return piece && !piece->empty() && sink.write(piece->data(), piece->size());
                           });
}

void Server::Impl::Routes() {
  // The browser build's page, on the same origin as the API and the content.
  // Its config.json hands the page this server's addresses.
  auto& routes = router;
  if (!ctx.options.webDir.empty()) {
    RegisterWebSite(routes, {ctx.options.webDir, ctx.options.webTestDir,
                             [this] { return GameConfigurationAt(ctx.publicUrl); }});
  }
  // Content: the platform trees, under the production base and the test base alike.
  const std::string test = "(?:/test-content)?";
  routes.Get(test + R"(/((?:ios|android)/.+))", [this](const httplib::Request& req, httplib::Response& res) {
    ServeContent(res, req.matches[1]);
  });
  // The connection check asks for the content index.
  routes.Get(test + R"(/content\.json)", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(contentIndex, "application/json");
  });
  routes.Get(test + R"(/documents/sw_configuration\.json)",
             [this](const httplib::Request&, httplib::Response& res) {
               res.set_content(remoteConfiguration, "application/json");
             });
  // The word list, or the JSON string "updated" when the device's version is current.
  routes.Get(test + R"(/documents/sw_localizations\.json)",
             [this](const httplib::Request& req, httplib::Response& res) {
               const auto raw = RawQueryValue(req.target, "versionId");
               if (raw) {
                 const auto text = PercentDecode(*raw);
                 std::int64_t version = 0;
                 std::size_t used = 0;
                 try {
                   version = std::stoll(text.value_or("x"), &used);
                 } catch (const std::exception&) {
                   used = 0;
                 }
                 if (!text || used == 0 || used != text->size()) {
                   SendError(res, 400, "INVALID", "versionId must be a whole number");
                   return;
                 }
                 if (version >= wordListVersion) {
                   res.set_content("\"updated\"", "application/json");
                   return;
                 }
               }
               res.set_content(wordList, "application/json");
             });

  for (const std::string base : {"/api/v1", "/staging/api/v1"}) {
    RegisterAccountRoutes(routes, ctx, base);
    RegisterPlayRoutes(routes, ctx, base);
  }
}

HttpOutcome Server::Impl::Handle(httplib::Request& req, httplib::Response& res) {
  const auto start = std::chrono::steady_clock::now();
  HttpOutcome outcome = HttpOutcome::Answer;
  try {
    if (!ApplyFaults(req, res, &outcome) && !router.Dispatch(req, res)) {
      res.status = 404;
      if (req.path.find("/api/v1/") != std::string::npos)
        SendError(res, 404, "NOT_FOUND", "no such endpoint");
    }
  } catch (const std::exception&) {
    res = httplib::Response();
    SendError(res, 500, "INTERNAL", "the server could not answer");
  }
  if (res.status <= 0) res.status = 200;  // a handler that only set the content
  Log(req, outcome == HttpOutcome::Answer ? res.status : 499, start);
  return outcome;
}

bool Server::Impl::ApplyFaults(const httplib::Request& req, httplib::Response& res, HttpOutcome* outcome) {
  for (const auto& rule : faults) {
    if (!rule.Matches(req.path)) continue;
    switch (rule.kind) {
      case FaultRule::Kind::Status:
        SendError(res, rule.status, "FAULT", "a fault asked for with --fault");
        return true;
      case FaultRule::Kind::Garbage:
        res.status = 200;
        res.set_content(std::string(GarbageBody()), "application/json");
        return true;
      case FaultRule::Kind::Slow:
        if (!WaitOrStop(rule.milliseconds)) {
          SendError(res, 503, "STOPPING", "the server is stopping");
          return true;
        }
        continue;  // then answer as usual (or as a later rule says)
      case FaultRule::Kind::Hang:
        // The connection is held open without a thread until the client leaves or the server stops.
        *outcome = HttpOutcome::Hang;
        return true;
      case FaultRule::Kind::Close:
        *outcome = HttpOutcome::Close;  // no status line: the client sees the connection end
        return true;
    }
  }
  return false;
}

void Server::Impl::Log(const httplib::Request& req, int status, std::chrono::steady_clock::time_point start) {
  if (!log.IsOpen()) return;
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Method, path without its query, status, milliseconds: never a body, a header or a token.
  log.Write(req.method, req.path, status, ms);
}

std::string Server::Start() {
  auto& d = *impl_;
  if (d.http) return "the server is running already";
  std::signal(SIGPIPE, SIG_IGN);  // a client that goes away must not end the server
  // A file that may grow no further (a limit on file sizes) is a failed write, answered as such.
  std::signal(SIGXFSZ, SIG_IGN);
  if (auto error = d.Prepare(); !error.empty()) return error;
  d.Routes();
  const auto& o = d.ctx.options;
  d.http = std::make_unique<HttpServer>(
      o.http, std::max(4, o.threads),
      [this](httplib::Request& req, httplib::Response& res) { return impl_->Handle(req, res); });
  if (auto error = d.http->Listen(o.host, o.port); !error.empty()) {
    d.http.reset();
    return error;
  }
  d.port = d.http->Port();
  std::string host = o.host;
  if (host == "0.0.0.0" || host == "::" || host.empty()) host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  d.ctx.publicUrl = o.publicUrl.empty() ? "http://" + host + ":" + std::to_string(d.port) : o.publicUrl;
  while (!d.ctx.publicUrl.empty() && d.ctx.publicUrl.back() == '/') d.ctx.publicUrl.pop_back();
  d.http->Start();
  if (!o.gameConfigFile.empty() && !WriteFileAtomically(o.gameConfigFile, GameConfiguration())) {
    Stop();
    return "cannot write the game configuration " + o.gameConfigFile.string();
  }
  return {};
}

void Server::Stop() {
  auto& d = *impl_;
  {
    std::lock_guard lock(d.stopMutex);
    d.stopping = true;
  }
  d.stopSignal.notify_all();
  if (d.http) d.http->Stop();
}

int Server::Port() const {
  return impl_->port;
}

std::string Server::PublicUrl() const {
  return impl_->ctx.publicUrl;
}

std::string Server::ListenUrl() const {
  // Gives the host as it was configured, wildcard addresses included, where PublicUrl gives the
  // address meant for clients.
  const std::string& host = impl_->ctx.options.host;
  return "http://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
         std::to_string(impl_->port);
}

std::string Server::PageUrl() const {
  // Empty when no page folder is set, as Routes() then registers nothing under /web.
  if (impl_->ctx.options.webDir.empty()) return {};
  return impl_->ctx.publicUrl + "/web/";
}

std::string Server::GameConfiguration() const {
  return GameConfigurationAt(impl_->ctx.publicUrl);
}

}  // namespace sprig::server
