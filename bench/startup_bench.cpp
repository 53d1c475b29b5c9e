// The start-up: from the start scene to the menu's first frame against a
// loopback backend (a guest made, the configuration, scores and word list
// fetched), with the game seconds it took as a counter; and the cold start of
// the program to its first frame beside a bare SDL program showing one picture.
//
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/startup_bench

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/menu/DevMenu.h"
#include "game/progression/CatalogueView.h"
#include "game/startup/SplashScreenManager.h"
#include "game/startup/StartupScenes.h"
#include "tests/game/api/FakeBackend.h"

// Times the start-up in two ways: inside this process, by stepping the engine from the splash
// scene to the menu, and from outside, by launching whole programs and waiting for them to exit.
// The first way rebuilds services, configuration and engine around each iteration with the clock
// paused, so only the frames count. The second way goes through Spawn, and its two benchmarks
// share that launching cost, which makes their times comparable. POSIX leaves this variable for
// the program to declare; handing it to the child passes on the values set with setenv.
extern char** environ;

namespace sprig {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X characters at the end of name in place, so name must end in six of them.
// The result is an empty path if no folder could be made.
fs::path TempFolder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / name).string();
  return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Overwrites the caller's value, unlike the line above, so that a proxy set in the environment
  // does not take the loopback requests.
  setenv("NO_PROXY", "127.0.0.1", 1);
  sw::Log::SetEchoToStderr(false);
  test::FakeBackend backend;
  if (!backend.Start()) {
    state.SkipWithError("no loopback backend");
    return;
  }
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = TempFolder("sw-startup-bench-XXXXXX");
    // Must come before the credential store is opened, since that asks AppServices for its folder.
    AppServices::InstallForTests(fs::path(SW_BINARY_DIR) / "package", data);
    if (!sw::CredentialStore::OpenShared(
            {AppServices::Folders().credentialsFolder(), sw::CredentialStore::Backend::File}))
      state.SkipWithError("no credential store");
    // Starts from the defaults and points the addresses used here at the loopback backend, before
    // the scenes that will fetch from them are loaded.
    AppConfig config = AppConfig::Defaults();
    config.apiBaseProduction = backend.Url("/api/v1");
    config.prodAwsS3 = backend.Url("/");
    config.prodSwConfigurationJson = backend.Url("/documents/sw_configuration.json");
    config.prodSwLocalizationJson = backend.Url("/documents/sw_localizations.json?versionId=");
    AppConfig::Set(config);
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterStartupScenes();
    RegisterMenuFurnitureScenes();
    RegisterDevMenuScene();
    state.ResumeTiming();

    sw::SceneManager::LoadSceneImmediate(SceneManagementUtils::SplashScreen);
    // Frames as the headless program runs them: each waits a little for network activity.
    int frames = 0;
    // The cap ends a start-up that does not reach the menu: 3,600 frames of 1/60 s are 60 game
    // seconds.
    while (!sw::SceneManager::IsLoaded(SceneManagementUtils::Menu) && frames < 60 * 60) {
      sw::HttpClient& http = sw::HttpClient::Shared();
      // Game time moves 1/60 s per step however fast the loop runs. Without this wait, many frames
      // would pass while a reply is on its way, and game_s would grow with the machine's speed.
      if (http.PendingCount() > 0) http.WaitForActivity(std::chrono::milliseconds(5));
      http.Poll();
      sw::Engine::Get().Step();
      ++frames;
    }
    sw::Engine::Get().Step();  // the menu's first frame
    // Read before the engine is reset below. The counter ends up with the value of the last
    // iteration.
    gameSeconds = sw::Time::unscaledTime();

    state.PauseTiming();
    // Requests are dropped first, while the engine still exists, and the folder is deleted last,
    // after the store and services that use it are closed. The state cleared here is process-wide
    // and would otherwise carry over into the next iteration.
    sw::HttpClient::Shared().AbortAll();
    sw::Engine::Reset();
    CatalogueView::source = nullptr;
    AppConfig::Reset();
    sw::CredentialStore::CloseShared();
    AppServices::Uninstall();
    std::error_code ec;
    fs::remove_all(data, ec);
    state.ResumeTiming();
  }
  state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Runs a program to its end and returns its exit code, or -1 if it could not be launched or was
// ended by a signal. args must not be empty, and args[0] must be a path, as PATH is not searched.
int Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the call; the list must end with a null
  // pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program from exec to its first frame drawn (a screenshot forces the draw) and out.
void BM_ColdStart_Program(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path work = TempFolder("sw-cold-start-XXXXXX");
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before a child reads it.
  std::ofstream(work / "first_frame.script") << "screenshot " << (work / "first.png").string() << "\nquit\n";
  for (auto _ : state) {
    // The ten runs share one data folder, so later runs find what the first left there.
    const int rc = Spawn({std::string(SW_BINARY_DIR) + "/program/sprigwells", "--headless", "--data-dir",
                          (work / "data").string(), "--script", (work / "first_frame.script").string()});
    if (rc != 0) state.SkipWithError("the program failed");
  }
  std::error_code ec;
  fs::remove_all(work, ec);
}
BENCHMARK(BM_ColdStart_Program)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The baseline for the program's cold start: process launch and SDL set-up are in both times, so
// the difference is the program's own work.
void BM_ColdStart_BareSdl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::string picture = std::string(SW_BINARY_DIR) + "/package/UI/logo.png";
  for (auto _ : state) {
    if (Spawn({std::string(SW_BINARY_DIR) + "/bench/bare_sdl_first_frame", picture}) != 0)
      state.SkipWithError("the bare SDL program failed");
  }
}
BENCHMARK(BM_ColdStart_BareSdl)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace sprig
