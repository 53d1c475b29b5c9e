// Puzzle play: opening a starter puzzle (the bundle opened and read, the
// picture and 15 objects decoded and built, the tray laid out, the first
// frame drawn) and a frame of play with 15 objects (idle, while a finger pans
// the zoomed picture, and drawn through the headless renderer).
//
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/puzzle_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Image.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "game/board/PuzzleManager.h"
#include "game/foundation/AppServices.h"
#include "game/menu/DevMenu.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/puzzle/SprigwellsManager.h"

namespace sprig {
namespace {

// puzzle00012: a portrait puzzle with 15 hidden objects.
constexpr const char* kBundle = "StarterPack/Puzzles/puzzle00012";

struct Fixture {
  std::filesystem::path data;
  std::unique_ptr<sw::RenderDevice> device;
  sw::DrawList list;

  explicit Fixture(bool withDevice) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sw::Log::SetEchoToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-puzzle-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) data = pattern;
    AppServices::InstallForTests(std::filesystem::path(SW_BINARY_DIR) / "package", data);
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterPuzzleScenes();
    RegisterDevMenuScene();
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

  bool Open() {
    auto bundle = sw::Bundle::OpenFile((std::filesystem::path(SW_BINARY_DIR) / "package" / kBundle).string());
    if (!bundle) return false;
    PuzzleManager::PrepareSceneWithPuzzle(PuzzleType::Normal, "00012", 3, *bundle);
    if (!sw::SceneManager::LoadSceneImmediate(kPuzzleScene)) return false;
    sw::Engine::Get().Step();  // the puzzle is built
    return SprigwellsManager::GetInstance() && SprigwellsManager::GetInstance()->GetHiddenObject(14);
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

void BM_OpenPuzzleToFirstFrame(benchmark::State& state) {
  Fixture f(true);
  for (auto _ : state) {
    if (!f.Open()) {
      state.SkipWithError("the starter puzzle did not open (is the package built?)");
      return;
    }
    f.Draw();
  }
  SprigwellsManager* m = SprigwellsManager::GetInstance();
  MenuObjects* tray = m ? m->menuObjects.get() : nullptr;
  if (tray) state.counters["objects"] = tray->GetHiddenObjectsCount();
}
BENCHMARK(BM_OpenPuzzleToFirstFrame)->Unit(benchmark::kMillisecond);

// Past the opening zoom, nothing touched: every hidden object follows the
// (absent) finger, the hint button cools down, the picture's layers follow.
void BM_PlayFrame15Objects(benchmark::State& state) {
  Fixture f(false);
  if (!f.Open()) {
    state.SkipWithError("the starter puzzle did not open (is the package built?)");
    return;
  }
  for (int i = 0; i < 80; ++i) sw::Engine::Get().Step();
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
}
BENCHMARK(BM_PlayFrame15Objects)->Unit(benchmark::kMicrosecond);

// Zoomed in at 2x with one finger panning to and fro: the zoom moves and
// limits the picture every frame, and the wrong-guess layer follows it.
void BM_PlayFrame15ObjectsPanning(benchmark::State& state) {
  Fixture f(false);
  if (!f.Open()) {
    state.SkipWithError("the starter puzzle did not open (is the package built?)");
    return;
  }
  for (int i = 0; i < 80; ++i) sw::Engine::Get().Step();
  SprigwellsManager* m = SprigwellsManager::GetInstance();
  sw::Image* picture = m ? m->mainImage.get() : nullptr;
  PinchZoom* zoom = picture ? picture->object()->GetComponent<PinchZoom>() : nullptr;
  if (!zoom) {
    state.SkipWithError("the puzzle has no zoom");
    return;
  }
  zoom->ApplyScale({2, 2, 1});
  zoom->ResetImage();
  sw::Input::QueueTouchDown(0, {540, 900});
  sw::Engine::Get().Step();
  int frame = 0;
  for (auto _ : state) {
    const float direction = (frame / 30) % 2 == 0 ? 1.0f : -1.0f;
    const float x = 540 + 300 * direction * static_cast<float>(frame % 30) / 30;
    ++frame;
    sw::Input::QueueTouchMove(0, {x, 900});
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
}
BENCHMARK(BM_PlayFrame15ObjectsPanning)->Unit(benchmark::kMicrosecond);

void BM_PlayFrame15ObjectsDrawnHeadless(benchmark::State& state) {
  Fixture f(true);
  if (!f.device) {
    state.SkipWithError("no headless device");
    return;
  }
  if (!f.Open()) {
    state.SkipWithError("the starter puzzle did not open (is the package built?)");
    return;
  }
  for (int i = 0; i < 80; ++i) sw::Engine::Get().Step();
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
  }
  state.counters["triangles"] = static_cast<double>(f.list.triangleCount());
}
BENCHMARK(BM_PlayFrame15ObjectsDrawnHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sprig
