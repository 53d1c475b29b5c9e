// Runs start-up e2e scripts against the real program with a backend of its
// own: the fake backend of the game tests on a loopback port, a configuration
// file that points every address at it, the program played headless on a fresh
// data folder, and checks of what reached the backend afterwards.
//
//   startup_e2e --program P --script S --data D --workdir W [--behaviour normal|hang|garbage|500|forced]
//               [--expect-score ID=VALUE] [--expect-document NAME] [--dump FILE] [--second S2]
//
// --expect-score: after the run, an account on the backend holds VALUE for ID.
// --expect-document NAME: after the run, the data folder's top level (the documents folder) holds NAME.
// --dump FILE: the dump the script wrote there (in the working folder) must hold no token.
// --second: a second data folder (D-second) is logged into that same account,
// as an older build would have left it (uid and tokens in the plain store),
// and S2 is played on it. Every log file of both folders is then searched for
// the account's tokens: none may appear.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "tests/game/api/FakeBackend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using sprig::test::Behaviour;
using sprig::test::FakeBackend;

int Run(const std::vector<std::string>& args, const fs::path& workdir) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(workdir);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  fs::current_path(previous);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Seeds `data` with a logged-in session in the plain store, the form an older build kept.
bool SeedSession(const fs::path& data, const FakeBackend::Account& account) {
  // The program's layout: the key-value store in the data folder's "prefs" subfolder.
  std::error_code ec;
  fs::create_directories(data / "prefs", ec);
  auto store = sw::KeyValueStore::Open(data / "prefs");
  if (!store) return false;
  (*store)->SetString("IsUserLoggedTag", "true");
  (*store)->SetString("UidTag", account.uid);
  (*store)->SetString("AccessTokenTag", account.accessToken);
  (*store)->SetString("RefreshTokenTag", account.refreshToken);
  return (*store)->Save().ok();
}

bool NoTokenIn(const fs::path& file, const std::vector<FakeBackend::Account>& accounts) {
  const std::string text = ReadAll(file);
  for (const auto& a : accounts) {
    for (const std::string& secret : {a.accessToken, a.refreshToken}) {
      if (!secret.empty() && text.find(secret) != std::string::npos) {
        std::cerr << "startup_e2e: a token appears in " << file << "\n";
        return false;
      }
    }
  }
  return true;
}

// No token of any account in any file under the data folder's logs, nor in a status file.
bool NoTokenLogged(const fs::path& data, const std::vector<FakeBackend::Account>& accounts) {
  bool clean = true;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const bool logLike = entry.path().string().find("/logs/") != std::string::npos || name == "statuslog" ||
                         entry.path().extension() == ".log" || entry.path().extension() == ".jsonl";
    if (logLike) clean = NoTokenIn(entry.path(), accounts) && clean;
  }
  return clean;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> o;
  for (int i = 1; i + 1 < argc; i += 2) o[argv[i]] = argv[i + 1];
  for (const char* required : {"--program", "--script", "--data", "--workdir"}) {
    if (!o.count(required)) {
      std::cerr << "startup_e2e: " << required << " is missing\n";
      return 2;
    }
  }
  FakeBackend backend;
  const std::string behaviour = o.count("--behaviour") ? o["--behaviour"] : "normal";
  if (behaviour == "hang") {
    backend.check = backend.config = backend.api = Behaviour::Hang;
  } else if (behaviour == "garbage") {
    backend.check = backend.config = backend.api = Behaviour::Garbage;
  } else if (behaviour == "500") {
    backend.config = backend.api = Behaviour::ServerError;
  } else if (behaviour == "forced") {
    backend.configDocument = R"({"version_android":"99.0","abtest_cohort":"_5_2"})";
  } else if (behaviour != "normal") {
    std::cerr << "startup_e2e: unknown behaviour '" << behaviour << "'\n";
    return 2;
  }
  if (!backend.Start()) {
    std::cerr << "startup_e2e: the backend does not start\n";
    return 2;
  }
  const fs::path workdir = o["--workdir"];
  const fs::path data = o["--data"];
  const fs::path second = data.string() + "-second";
  fs::remove_all(data);
  fs::remove_all(second);
  fs::create_directories(workdir);
  if (o.count("--dump")) fs::remove(workdir / o["--dump"]);
  const fs::path config = workdir / (data.filename().string() + "-config.json");
  std::ofstream(config) << "{\n"
                        << "  \"API_BASE_PRODUCTION\": \"" << backend.Url("/api/v1") << "\",\n"
                        << "  \"API_BASE_STAGING\": \"" << backend.Url("/staging/api/v1") << "\",\n"
                        << "  \"PROD_AWS_S3\": \"" << backend.Url("/") << "\",\n"
                        << "  \"DEV_AWS_S3\": \"" << backend.Url("/test-content/") << "\",\n"
                        << "  \"PROD_SW_CONFIGURATION_JSON\": \""
                        << backend.Url("/documents/sw_configuration.json") << "\",\n"
                        << "  \"DEV_SW_CONFIGURATION_JSON\": \""
                        << backend.Url("/test-content/documents/sw_configuration.json") << "\",\n"
                        << "  \"PROD_SW_LOCALIZATION_JSON\": \""
                        << backend.Url("/documents/sw_localizations.json?versionId=") << "\",\n"
                        << "  \"DEV_SW_LOCALIZATION_JSON\": \""
                        << backend.Url("/test-content/documents/sw_localizations.json?versionId=") << "\"\n"
                        << "}\n";
  const auto play = [&](const fs::path& folder, const std::string& script) {
    return Run({o["--program"], "--headless", "--data-dir", folder.string(), "--config", config.string(),
                "--script", script},
               workdir);
  };

  int rc = play(data, o["--script"]);
  if (rc != 0) {
    std::cerr << "startup_e2e: the first run ended with status " << rc << "\n";
    return 1;
  }
  if (o.count("--expect-document") && !fs::exists(data / o["--expect-document"])) {
    std::cerr << "startup_e2e: the documents folder lacks " << o["--expect-document"] << "\n";
    return 1;
  }
  FakeBackend::Account account;
  bool found = false;
  if (o.count("--expect-score")) {
    const std::string want = o["--expect-score"];
    const auto eq = want.find('=');
    const int64_t id = std::stoll(want.substr(0, eq));
    const int64_t value = std::stoll(want.substr(eq + 1));
    for (const auto& a : backend.Accounts()) {
      auto it = a.scores.find(id);
      if (it != a.scores.end() && it->second == value) account = a, found = true;
    }
    if (!found) {
      std::cerr << "startup_e2e: no account on the backend holds " << value << " for puzzle " << id << "\n";
      return 1;
    }
  }
  if (o.count("--second")) {
    if (!found) {
      if (backend.Accounts().empty()) {
        std::cerr << "startup_e2e: the first run left no account to log into\n";
        return 1;
      }
      account = backend.Accounts().front();
    }
    if (!SeedSession(second, backend.IssueTokens(account.uid))) {
      std::cerr << "startup_e2e: the second data folder cannot be prepared\n";
      return 2;
    }
    rc = play(second, o["--second"]);
    if (rc != 0) {
      std::cerr << "startup_e2e: the second run ended with status " << rc << "\n";
      return 1;
    }
  }
  bool clean = NoTokenLogged(data, backend.Accounts());
  // A dump the script wrote (--dump FILE, relative to the working folder) holds no token either.
  if (o.count("--dump")) {
    if (!fs::exists(workdir / o["--dump"])) {
      std::cerr << "startup_e2e: the script wrote no dump " << o["--dump"] << "\n";
      return 1;
    }
    clean = NoTokenIn(workdir / o["--dump"], backend.Accounts()) && clean;
  }
  if (fs::exists(second)) clean = NoTokenLogged(second, backend.Accounts()) && clean;
  return clean ? 0 : 1;
}
