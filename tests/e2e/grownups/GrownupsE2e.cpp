// The grown-ups' end-to-end runs against a backend of their own: the test
// backend (tests/game/api/FakeBackend.h) on loopback, a configuration file
// pointing the game at it, and the real program played by driver scripts on
// separate data folders, one after the other:
//   register_a   device A registers its guest through the gate, then wins a puzzle
//   login_b      device B (a fresh folder) signs in with that account
//   errors_c     the gate's error, a refused registration and a locked login, with
//                screenshots at 1080x1920, 1536x2048 and 1080x2400
//   parent_page  the parents' page, its way back (key and button), with screenshots
//
//   grownups_e2e PROGRAM SCRIPT_FOLDER WORK_FOLDER

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/api/FakeBackend.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool Contains(const fs::path& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return content.find(text) != std::string::npos;
}

int Run(const std::string& program, const fs::path& workdir, const fs::path& data, const std::string& scene,
        const fs::path& script, const fs::path& config, const std::string& size) {
  fs::create_directories(workdir);
  fs::remove_all(data);
  std::string command = "cd " + Quote(workdir.string()) + " && " + Quote(program) +
                        " --headless --data-dir " + Quote(data.string()) + " --config " +
                        Quote(config.string()) + " --scene " + Quote(scene) + " --script " +
                        Quote(script.string());
  if (!size.empty()) command += " --size " + size;
  command += " 2>" + Quote((workdir / (script.stem().string() + ".stderr")).string()) + " >/dev/null";
  const int status = std::system(command.c_str());
  const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  if (rc != 0) {
    std::ifstream err(workdir / (script.stem().string() + ".stderr"));
    std::cerr << "grownups e2e: " << script.filename().string() << " (" << (size.empty() ? "1080x1920" : size)
              << ") ended with " << rc << "\n"
              << err.rdbuf() << "\n";
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: grownups_e2e PROGRAM SCRIPT_FOLDER WORK_FOLDER\n";
    return 2;
  }
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  const std::string program = argv[1];
  const fs::path scripts = argv[2];
  const fs::path work = argv[3];
  fs::create_directories(work);

  sprig::test::FakeBackend backend;
  if (!backend.Start()) {
    std::cerr << "grownups e2e: the backend did not start\n";
    return 1;
  }
  const fs::path config = work / "grownups_config.json";
  {
    nlohmann::json c = {
        {"API_BASE_PRODUCTION", backend.Url("/api/v1")},
        {"API_BASE_STAGING", backend.Url("/staging/api/v1")},
        {"PROD_AWS_S3", backend.Url("/")},
        {"DEV_AWS_S3", backend.Url("/test-content/")},
        {"PROD_SW_CONFIGURATION_JSON", backend.Url("/documents/sw_configuration.json")},
        {"DEV_SW_CONFIGURATION_JSON", backend.Url("/test-content/documents/sw_configuration.json")},
        {"PROD_SW_LOCALIZATION_JSON", backend.Url("/documents/sw_localizations.json?versionId=")},
        {"DEV_SW_LOCALIZATION_JSON", backend.Url("/test-content/documents/sw_localizations.json?versionId=")},
        {"CONNECTION_CHECK_URL", ""},
        {"SUPPORT_PAGE_URL", "https://sprigwells.example/support"},
        {"TERMS_OF_SERVICE_URL", "https://sprigwells.example/privacy-and-terms"},
        {"STORE_IOS", "https://sprigwells.example/store/ios"},
        {"STORE_ANDROID", "https://sprigwells.example/store/android"},
        {"INFO_AND_TIPS_IOS_URL", "https://sprigwells.example/info_and_tips/info_ios.html"},
        {"INFO_AND_TIPS_ANDROID_URL", "https://sprigwells.example/info_and_tips/info_android.html"},
        {"CROSS_PROMO_IOS_URL", "https://sprigwells.example/store/sibling/ios"},
        {"CROSS_PROMO_ANDROID_URL", "https://sprigwells.example/store/sibling/android"}};
    std::ofstream(config) << c.dump(2);
  }

  // "-" as the program: only serve (for a look by hand), until killed.
  if (program == "-") {
    std::cout << "serving; configuration " << config.string() << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  int failures = 0;
  const std::string settings = "_Scenes/Settings";
  failures += Run(program, work, work / "grownups-a", "_Scenes/SplashScreen", scripts / "register_a.script",
                  config, "") != 0;
  if (backend.Count("PUT", "/guest_user/upgrade") != 1 || !backend.MarketingConsent("parent@example.com")) {
    std::cerr << "grownups e2e: the backend did not get one registration with the opt-in\n";
    ++failures;
  }
  // Both devices start as the game does (the start scene makes the score keeper
  // that sends and receives the account's scores) and reach the settings from the menu.
  failures += Run(program, work, work / "grownups-b", "_Scenes/SplashScreen", scripts / "login_b.script",
                  config, "") != 0;
  // The passwords went into the requests only: not into the dumps, the logs or the stores.
  for (const fs::path& folder : {work / "grownups-a", work / "grownups-b"}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file() && Contains(entry.path(), "garden-path7")) {
        std::cerr << "grownups e2e: a password was written to " << entry.path() << "\n";
        ++failures;
      }
    }
  }
  for (const char* name :
       {"grownups_register_typed.json", "grownups_register_a.json", "grownups_login_typed.json",
        "grownups_login_b.json", "register_a.stderr", "login_b.stderr"}) {
    if (Contains(work / name, "garden-path7") || Contains(work / name, "wrong-path1")) {
      std::cerr << "grownups e2e: a password shows in " << name << "\n";
      ++failures;
    }
  }
  for (const std::string size : {"1080x1920", "1536x2048", "1080x2400"}) {
    failures += Run(program, work / size, work / "grownups-c", settings, scripts / "errors_c.script", config,
                    size) != 0;
    failures += Run(program, work / size, work / "grownups-d", "_Scenes/ParentPage",
                    scripts / "parent_page.script", config, size) != 0;
  }
  failures += Run(program, work, work / "grownups-e", "_Scenes/ParentPage",
                  scripts / "parent_page_button.script", config, "") != 0;
  backend.Stop();
  return failures == 0 ? 0 : 1;
}
