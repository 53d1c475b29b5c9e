// Race mode: a frame of the race while the strip scrolls (race 00032: four
// pictures side by side, 15 hidden objects), as the CPU's frame step and draw
// list, and drawn through the headless renderer.
//
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/race_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/menu/DevMenu.h"
#include "game/race/RaceScenes.h"
#include "game/race/RacerManager.h"
#include "game/race/ScoreMenu.h"
#include "game/winscreen/WinScreenScenes.h"

namespace sprig {
namespace {

constexpr const char* kBundle = "StarterPack/Puzzles/puzzle00032";

struct Fixture {
  std::filesystem::path data;
  std::unique_ptr<sw::RenderDevice> device;
  sw::DrawList list;

  explicit Fixture(bool withDevice) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sw::Log::SetEchoToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-race-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) data = pattern;
    AppServices::InstallForTests(std::filesystem::path(SW_BINARY_DIR) / "package", data);
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterMenuFurnitureScenes();
    RegisterDevMenuScene();
    RegisterWinScreenScenes();
    RegisterRaceScenes();
    if (withDevice) {
      sw::RenderDevice::Options o;
      o.headless = true;
      if (auto d = sw::RenderDevice::Create(o)) device = std::move(d.value());
    }
  }
  ~Fixture() {
    sw::Engine::Reset();
    device.reset();
    AppServices::Uninstall();
    std::error_code ec;
    if (!data.empty()) std::filesystem::remove_all(data, ec);
  }

  // Opens the race and runs it past the countdown, so that the strip is moving.
  bool OpenScrolling() {
    auto bundle = sw::Bundle::OpenFile((std::filesystem::path(SW_BINARY_DIR) / "package" / kBundle).string());
    if (!bundle) return false;
    PuzzleManager::PrepareSceneWithPuzzle(PuzzleType::Racer, "00032", 6, *bundle);
    if (!sw::SceneManager::LoadSceneImmediate(kRaceScene)) return false;
    for (int i = 0; i < 60 * 10; ++i) sw::Engine::Get().Step();
    RacerManager* m = RacerManager::GetInstance();
    return m && m->areImagesResized && m->CountdownLeft() == 0 && !m->isEnded();
  }
  void Draw() {
    list.Clear();
    sw::SceneRenderer::BuildDrawList(list);
    if (device) {
      device->Draw(list, sw::Color::Black());
      device->Present();
    }
  }
};

// One frame of the running race: frame step (every hidden object, the tray,
// the hint button, the race's sequence moving the strip) and its draw list.
// When the strip nears its end the race is opened again, off the clock.
void RunScrolling(benchmark::State& state, bool withDevice) {
  Fixture f(withDevice);
  if (withDevice && !f.device) {
    state.SkipWithError("no headless device");
    return;
  }
  if (!f.OpenScrolling()) {
    state.SkipWithError("the starter race did not open (is the package built?)");
    return;
  }
  for (auto _ : state) {
    RacerManager* m = RacerManager::GetInstance();
    if (!m || m->RemainingTime() < 1) {
      state.PauseTiming();
      if (!f.OpenScrolling()) {
        state.SkipWithError("the race did not open again");
        return;
      }
      state.ResumeTiming();
    }
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
  state.counters["objects"] = ScoreMenu::GetObjectsNumber();
  state.counters["triangles"] = static_cast<double>(f.list.triangleCount());
}

void BM_RaceFrameScrolling(benchmark::State& state) {
  RunScrolling(state, false);
}
BENCHMARK(BM_RaceFrameScrolling)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameScrollingDrawnHeadless(benchmark::State& state) {
  RunScrolling(state, true);
}
BENCHMARK(BM_RaceFrameScrollingDrawnHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sprig
