// A frame of the menu and of the win screen at 1080x1920: the frame's step
// (components, routines, tweens, layout) and its draw list, the CPU the game
// spends before the graphics driver takes over; and the menu's frame drawn
// through the headless renderer. The puzzle's frames are in puzzle_bench.
//
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/screens_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/PuzzleType.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/menu/DevMenu.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenScenes.h"

namespace sprig {
namespace {

struct Fixture {
  std::filesystem::path data;
  std::unique_ptr<sw::RenderDevice> device;
  sw::DrawList list;

  explicit Fixture(bool withDevice) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sw::Log::SetEchoToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-screens-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) data = pattern;
    const auto package = std::filesystem::path(SW_BINARY_DIR) / "package";
    AppServices::InstallForTests(package, data);
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    sw::Fonts::Shared().SetFolder((package / "Fonts").string());
    RegisterPuzzleScenes();
    RegisterDevMenuScene();
    RegisterMenuFurnitureScenes();
    RegisterWinScreenScenes();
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
  void Draw() {
    list.Clear();
    sw::SceneRenderer::BuildDrawList(list);
    if (device) {
      device->Draw(list, sw::Color::Black());
      device->Present();
    }
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      sw::Engine::Get().Step();
      Draw();
    }
  }
};

// The developer menu at rest, every category's thumbnails on its list.
void BM_MenuFrameIdle(benchmark::State& state) {
  Fixture f(false);
  if (!sw::SceneManager::LoadSceneImmediate(kDevMenuScene)) {
    state.SkipWithError("no menu");
    return;
  }
  f.Frames(30);
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
  state.counters["triangles"] = static_cast<double>(f.list.triangleCount());
}
BENCHMARK(BM_MenuFrameIdle)->Unit(benchmark::kMicrosecond);

// A finger dragging the menu's list up and down: the list scrolls and its mask clips.
void BM_MenuFrameScrolling(benchmark::State& state) {
  Fixture f(false);
  if (!sw::SceneManager::LoadSceneImmediate(kDevMenuScene)) {
    state.SkipWithError("no menu");
    return;
  }
  f.Frames(30);
  sw::Input::QueueTouchDown(0, {540, 1000});
  sw::Engine::Get().Step();
  int frame = 0;
  for (auto _ : state) {
    const float direction = (frame / 40) % 2 == 0 ? 1.0f : -1.0f;
    ++frame;
    sw::Input::QueueTouchMove(0, {540, 1000 + 400 * direction * static_cast<float>(frame % 40) / 40});
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
}
BENCHMARK(BM_MenuFrameScrolling)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameDrawnHeadless(benchmark::State& state) {
  Fixture f(true);
  if (!f.device || !sw::SceneManager::LoadSceneImmediate(kDevMenuScene)) {
    state.SkipWithError("no headless device or no menu");
    return;
  }
  f.Frames(30);
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
  }
}
BENCHMARK(BM_MenuFrameDrawnHeadless)->Unit(benchmark::kMillisecond);

// The win screen of a three-star puzzle while its stars, sunburst and confetti play.
void BM_WinScreenFrame(benchmark::State& state) {
  Fixture f(false);
  if (!sw::SceneManager::LoadSceneImmediate(kDevMenuScene)) {
    state.SkipWithError("no menu");
    return;
  }
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, 3, 42, Orientation::PORTRAIT);
  sw::SceneManager::LoadScene(WinScreenManager::SCENE_NAME, sw::LoadSceneMode::Additive);
  f.Frames(60);
  if (!WinScreenManager::sharedInstance()) {
    state.SkipWithError("the win screen did not start");
    return;
  }
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
  state.counters["triangles"] = static_cast<double>(f.list.triangleCount());
}
BENCHMARK(BM_WinScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sprig
