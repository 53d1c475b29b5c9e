// The menu: switching to a category page of 30 thumbnails (the thumbnail
// bundle opened and its sprites decoded, the thumbnails built and laid out,
// the first frame drawn), and a frame of the idle menu.
//
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/menu_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuPage.h"
#include "game/menu/MenuScene.h"
#include "game/menu/NavigationBar.h"
#include "game/progression/ProgressionUtils.h"

namespace sprig {
namespace {

// Two categories of 30 entries each, over the thumbnails of the first two
// categories of the starter pack (the entries repeat their puzzles).
std::string Catalogue() {
  std::string text = R"({"categories": [)";
  for (int c = 0; c < 2; ++c) {
    text += std::string(c ? "," : "") + R"({"name": "Sky", "type": "Normal", "uid": )" +
            std::to_string(c + 2) + R"(, "puzzles": [)";
    for (int i = 0; i < 30; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "%05d", c * 6 + 1 + i % 6);
      text +=
          std::string(i ? "," : "") + R"({"app_uid": ")" + id + R"(", "url": "puzzles/puzzle)" + id + R"("})";
    }
    text += "]}";
  }
  return text + "]}";
}

struct Fixture {
  std::filesystem::path data;
  std::unique_ptr<sw::RenderDevice> device;
  sw::DrawList list;

  explicit Fixture(bool withDevice) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sw::Log::SetEchoToStderr(getenv("SW_BENCH_LOG") != nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "sw-menu-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) data = pattern;
    AppServices::InstallForTests(std::filesystem::path(SW_BINARY_DIR) / "package", data);
    sw::Engine::Reset();
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    sw::Engine::Get().SetScreen(1080, 1920, 160);
    RegisterMenuFurnitureScenes();
    RegisterMenuScene();
    NavigationBarButton::SetDownloadExplainationPopupShown(true);
    ProgressionUtils::SetUnlockedCategories(2);
    (void)CategoriesManager::GetOrCreate().LoadCatalogueText(Catalogue());
    if (withDevice) {
      sw::RenderDevice::Options o;
      o.headless = true;
      if (auto d = sw::RenderDevice::Create(o)) device = std::move(d.value());
    }
  }
  ~Fixture() {
    sw::HttpClient::Shared().AbortAll();
    sw::Engine::Reset();
    device.reset();
    AppServices::Uninstall();
    std::error_code ec;
    if (!data.empty()) std::filesystem::remove_all(data, ec);
  }
  static MenuCategoryPage* Page() {
    sw::Object* o = sw::Object::Find("MenuController");
    MenuController* m = o ? o->GetComponent<MenuController>() : nullptr;
    return m ? dynamic_cast<MenuCategoryPage*>(m->page.get()) : nullptr;
  }
  // Runs frames (polling the network as the program does) until `done`, for at most 600 frames.
  template <typename F>
  static bool Until(F done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      sw::HttpClient::Shared().WaitForActivity(std::chrono::milliseconds(1));
      sw::HttpClient::Shared().Poll();
      sw::Engine::Get().Step();
    }
    return done();
  }
  bool Open() {
    if (!sw::SceneManager::LoadSceneImmediate(MenuController::SCENE_NAME)) return false;
    return Until([] { return Page() && Page()->isChecked(); });
  }
  bool Show(int32_t index) {
    NavigationBarButton::onNavigationButtonClicked.Invoke(index);
    return Until([index] { return Page() && Page()->pageIndex == index && Page()->isLoaded(); });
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

// From the category button's event to the first frame of the new page (30 thumbnails).
void BM_SwitchToCategoryPage30(benchmark::State& state) {
  Fixture f(true);
  if (!f.Open()) {
    state.SkipWithError("the menu did not open (is the package built?)");
    return;
  }
  int32_t next = 1;
  for (auto _ : state) {
    if (!f.Show(next)) {
      state.SkipWithError("the page did not fill");
      return;
    }
    f.Draw();
    next = 1 - next;
  }
  if (MenuCategoryPage* p = Fixture::Page())
    state.counters["thumbnails"] = static_cast<double>(p->thumbnails.size());
}
BENCHMARK(BM_SwitchToCategoryPage30)->Unit(benchmark::kMillisecond);

// A frame of the menu at rest on a page of 30 thumbnails: the update and the draw list (CPU only).
void BM_IdleMenuFrame(benchmark::State& state) {
  Fixture f(false);
  if (!f.Open()) {
    state.SkipWithError("the menu did not open (is the package built?)");
    return;
  }
  for (int i = 0; i < 120; ++i) sw::Engine::Get().Step();
  for (auto _ : state) {
    sw::Engine::Get().Step();
    f.Draw();
    benchmark::DoNotOptimize(f.list.vertices().data());
  }
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sprig
