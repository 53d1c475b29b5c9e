// Plays a driver script against the real program and the real reference
// server (sprigwells-server) started with fault rules, then checks what the
// run left behind.
//
//   fault_e2e --program P --server S --script F --data D --workdir W [--login 0|1] [--fault RULE]...
//             [--second F2] [--limit SECONDS] [--package-dir DIR]
//
// --login 1: before the faulty server starts, a clean one on the same server
// data registers an account (guest user, then upgrade with an e-mail address
// and a password) and the data folder is seeded with its session, so the run
// refreshes the session, reads and posts scores as a logged-in player does.
// --login 2: the account is registered but the data folder is fresh: the
// script logs in itself (the driver's api-login, with the address and
// password Register() uses).
// --second: a second run on the same data folder and server (the game
// restarted after the faults). --limit: the real seconds a run may take before
// it counts as a screen that waits for ever (default 240). --package-dir: the
// program's package folder (a sanitized build can play the debug build's).
//
// After the runs: the program exited 0 every time; no access token, refresh
// token, password or e-mail address appears in any log, dump or status log
// (the data folder's logs, its top-level files, the dumps the script wrote,
// the server's request log); the credential folder is the owner's only
// (folder 0700, files 0600); nothing but plain top-level files and the
// game's own subfolders was made in the data folder.

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "server/Faults.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& workdir, const fs::path& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const fs::path previous = fs::current_path();
  fs::current_path(workdir);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for `pid` at most `limit`; kills it after that. -1: it had to be killed.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The reference server on a free loopback port, stopped (SIGTERM) when this goes.
class Server {
 public:
  Server(const std::string& program, const fs::path& data, const fs::path& workdir, const fs::path& config,
         const std::vector<std::string>& faults) {
    out_ = workdir / (data.filename().string() + "-listening.txt");
    std::vector<std::string> args{program,         "--port",      "0",
                                  "--data",        data.string(), "--game-config",
                                  config.string(), "--log",       (data.string() + "-requests.log")};
    for (const std::string& f : faults) args.insert(args.end(), {"--fault", f});
    pid_ = Spawn(args, workdir, out_);
    for (int i = 0; i < 400 && pid_ > 0; ++i) {
      const std::string text = ReadAll(out_);
      if (auto at = text.find("listening on ");
          at != std::string::npos && text.find('\n', at) != std::string::npos) {
        url_ = text.substr(at + 13, text.find('\n', at) - at - 13);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (WaitFor(pid_, std::chrono::seconds(10)) == -1)
        std::cerr << "fault_e2e: the server had to be killed\n";
    }
  }
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  fs::path out_;
  std::string url_;
};

struct Login {
  std::string uid, accessToken, refreshToken, email, password;
};

// Registers an account as the game would: a guest user, upgraded with an address and a password.
bool Register(const std::string& url, Login& login) {
  httplib::Client client(url);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  auto guest = client.Post("/api/v1/guest_user", "{}", "application/json");
  if (!guest || guest->status != 201) return false;
  login.uid = nlohmann::json::parse(guest->body)["data"]["attributes"]["uid"];
  const std::string guestToken = guest->get_header_value("JWT");
  login.email = "fault.player+e2e@example.org";
  login.password = "Sekr1t-pass-phrase";
  const nlohmann::json body = {{"data",
                                {{"type", "guestUser"},
                                 {"attributes",
                                  {{"email", login.email},
                                   {"password", login.password},
                                   {"password_confirmation", login.password},
                                   {"first_name", "Fault"},
                                   {"last_name", "Player"},
                                   {"marketing_consent", false}}}}}};
  httplib::Headers headers{{"Authorization", "Bearer " + guestToken}};
  auto upgraded = client.Put("/api/v1/guest_user/upgrade", headers, body.dump(), "application/json");
  if (!upgraded || upgraded->status != 200) return false;
  login.accessToken = upgraded->get_header_value("JWT");
  login.refreshToken = nlohmann::json::parse(upgraded->body)["data"]["attributes"]["refreshToken"];
  return !login.accessToken.empty() && !login.refreshToken.empty();
}

// The session as an older build kept it (the plain store); the game moves the tokens to its credential store.
bool SeedSession(const fs::path& data, const Login& login) {
  std::error_code ec;
  fs::create_directories(data / "prefs", ec);
  auto store = sw::KeyValueStore::Open(data / "prefs");
  if (!store) return false;
  (*store)->SetString("IsUserLoggedTag", "true");
  (*store)->SetString("UidTag", login.uid);
  (*store)->SetString("AccessTokenTag", login.accessToken);
  (*store)->SetString("RefreshTokenTag", login.refreshToken);
  return (*store)->Save().ok();
}

bool HoldsSecret(const fs::path& file, const std::vector<std::string>& secrets) {
  const std::string text = ReadAll(file);
  for (const std::string& secret : secrets) {
    if (!secret.empty() && text.find(secret) != std::string::npos) {
      std::cerr << "fault_e2e: a secret (" << secret.size() << " bytes) appears in " << file << "\n";
      return true;
    }
  }
  return false;
}

// The entries of the game's credential file: "sprigwells-credentials 1", then
// one "HEXKEY HEXVALUE" line per entry.
std::map<std::string, std::string> CredentialsOf(const fs::path& file) {
  const auto unhex = [](const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  };
  std::map<std::string, std::string> entries;
  std::istringstream in(ReadAll(file));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto blank = line.find(' ');
    if (blank != std::string::npos) entries[unhex(line.substr(0, blank))] = unhex(line.substr(blank + 1));
  }
  return entries;
}

bool LogLike(const fs::path& path) {
  const std::string s = path.string();
  const std::string ext = path.extension().string();
  return s.find("/logs/") != std::string::npos || ext == ".log" || ext == ".json" || ext == ".jsonl" ||
         path.filename() == "statuslog";
}

// Whether the server's request log ("METHOD PATH STATUS MSms" a line) shows the fault rule at
// work: a request on its path (or under it, for PATH*) that got the faulted answer. A rule whose
// path has drifted from what the game asks for would otherwise pass without testing anything.
bool FaultFired(const fs::path& requestLog, size_t from, const std::string& text) {
  using sprig::server::FaultRule;
  std::string error;
  const std::optional<FaultRule> rule = sprig::server::ParseFaultRule(text, &error);
  if (!rule) {
    std::cerr << "fault_e2e: " << error << "\n";
    return false;
  }
  // Closed and hung connections are logged as 499: nothing reached the client.
  const std::string status = rule->kind == FaultRule::Kind::Garbage  ? "200"
                             : rule->kind == FaultRule::Kind::Status ? std::to_string(rule->status)
                                                                     : "499";
  const bool slow = rule->kind == FaultRule::Kind::Slow;
  const std::string log = ReadAll(requestLog);
  std::istringstream in(log.substr(std::min(from, log.size())));
  std::string method, requested, answered, took;
  while (in >> method >> requested >> answered >> took) {
    if (!rule->Matches(requested)) continue;
    // A slow answer counts when it took its time, or when the run ended while it waited (the
    // stopping server answers 503 then).
    if (slow ? std::stoll(took) >= rule->milliseconds || answered == "503" : answered == status) return true;
  }
  std::cerr << "fault_e2e: the rule " << text << " never fired: no request in " << requestLog
            << (slow ? " was slowed" : " got " + status) << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> o;
  std::vector<std::string> faults;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--fault") {
      faults.push_back(argv[i + 1]);
    } else {
      o[argv[i]] = argv[i + 1];
    }
  }
  for (const char* required : {"--program", "--server", "--script", "--data", "--workdir"}) {
    if (!o.count(required)) {
      std::cerr << "fault_e2e: " << required << " is missing\n";
      return 2;
    }
  }
  // The runs start in the working folder: every path given is taken from here first.
  for (const char* path :
       {"--program", "--server", "--script", "--data", "--workdir", "--second", "--package-dir"}) {
    if (o.count(path)) o[path] = fs::absolute(o[path]).string();
  }
  const fs::path workdir = o["--workdir"];
  const fs::path data = o["--data"];
  const fs::path serverData = data.string() + "-server";
  const fs::path config = data.string() + "-config.json";
  const auto limit = std::chrono::seconds(o.count("--limit") ? std::stoi(o["--limit"]) : 240);
  fs::remove_all(data);
  fs::remove_all(serverData);
  fs::remove(serverData.string() + "-requests.log");
  fs::create_directories(workdir);
  fs::create_directories(data);

  Login login;
  const std::string loginMode = o.count("--login") ? o["--login"] : "0";
  if (loginMode == "1" || loginMode == "2") {
    Server clean(o["--server"], serverData, workdir, config, {});
    if (clean.url().empty() || !Register(clean.url(), login) ||
        (loginMode == "1" && !SeedSession(data, login))) {
      std::cerr << "fault_e2e: no account could be registered and seeded\n";
      return 2;
    }
  }
  const fs::file_time_type started = fs::file_time_type::clock::now();
  // The faulty server's lines follow the clean one's in the same request log.
  const fs::path requestLog = serverData.string() + "-requests.log";
  const size_t faultyFrom = fs::exists(requestLog) ? static_cast<size_t>(fs::file_size(requestLog)) : 0;
  std::optional<Server> server(std::in_place, o["--server"], serverData, workdir, config, faults);
  if (server->url().empty()) {
    std::cerr << "fault_e2e: the server does not start\n";
    return 2;
  }
  std::vector<std::string> scripts{o["--script"]};
  if (o.count("--second")) scripts.push_back(o["--second"]);
  for (const std::string& script : scripts) {
    std::vector<std::string> args{o["--program"], "--headless",    "--data-dir", data.string(),
                                  "--config",     config.string(), "--script",   script};
    if (o.count("--package-dir")) args.insert(args.end(), {"--package-dir", o["--package-dir"]});
    const pid_t pid = Spawn(args, workdir, {});
    const int rc = WaitFor(pid, limit);
    if (rc == -1) {
      std::cerr << "fault_e2e: " << script << " still ran after " << limit.count() << " s: killed\n";
      return 1;
    }
    if (rc != 0) {
      std::cerr << "fault_e2e: " << script << " ended with status " << rc << "\n";
      return 1;
    }
  }

  // Stopped first, so that the answers to hung requests are in its log.
  server.reset();
  bool clean = true;
  for (const std::string& rule : faults) clean = FaultFired(requestLog, faultyFrom, rule) && clean;
  std::vector<std::string> secrets{login.accessToken, login.refreshToken, login.password, login.email};
  // The tokens the game holds now (a refresh or a login replaced the first ones).
  for (const auto& [key, value] : CredentialsOf(data / "credentials" / "credentials")) {
    if (key.find("Token") != std::string::npos) secrets.push_back(value);
  }
  std::set<std::string> allowedFolders{"prefs", "credentials", "logs"};
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    const fs::path relative = fs::relative(entry.path(), data);
    if (entry.is_directory() && relative.has_parent_path() == false &&
        !allowedFolders.count(relative.string())) {
      std::cerr << "fault_e2e: an unexpected folder " << relative << " in the data folder\n";
      clean = false;
    }
    if (entry.is_regular_file() && (LogLike(entry.path()) || !relative.has_parent_path())) {
      clean = !HoldsSecret(entry.path(), secrets) && clean;
    }
  }
  // What the script dumped or logged in its working folder (one per run) during this run.
  for (const auto& entry : fs::directory_iterator(workdir)) {
    if (entry.is_regular_file() && entry.last_write_time() >= started && LogLike(entry.path())) {
      clean = !HoldsSecret(entry.path(), secrets) && clean;
    }
  }
  if (!fs::exists(requestLog)) {
    std::cerr << "fault_e2e: the server kept no request log at " << requestLog << "\n";
    clean = false;
  }
  clean = !HoldsSecret(requestLog, secrets) && clean;
  // The credential store: the owner's only.
  if (fs::exists(data / "credentials")) {
    struct stat info {};
    if (stat((data / "credentials").c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
      std::cerr << "fault_e2e: the credential folder has mode " << std::oct << (info.st_mode & 0777) << "\n";
      clean = false;
    }
    for (const auto& entry : fs::directory_iterator(data / "credentials")) {
      if (stat(entry.path().c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        std::cerr << "fault_e2e: " << entry.path() << " has mode " << std::oct << (info.st_mode & 0777)
                  << "\n";
        clean = false;
      }
    }
  } else if (!login.accessToken.empty()) {
    std::cerr << "fault_e2e: a logged-in run kept no credential file\n";
    clean = false;
  }
  return clean ? 0 : 1;
}
