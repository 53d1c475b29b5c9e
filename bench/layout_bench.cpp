// Layout: a 200-item grid (a menu page of thumbnails, each a picture with a
// label) in a content size fitter, rebuilt at once, checked for changes by the
// layout phase when nothing changed, rebuilt after one item is added, and a
// tap raycast over the grid.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"

namespace {

constexpr int kItems = 200;

// A canvas with a 5-column grid of kItems cells, each with a background and two children.
sw::Object* BuildGrid() {
  sw::Log::SetEchoToStderr(false);
  sw::Engine::Reset();
  sw::Engine::Get().time().fixedStep = 1.0 / 60;
  sw::Engine::Get().SetScreen(1080, 1920, 160);
  sw::Object::Create("Main Camera")->AddComponent<sw::Camera>();
  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  sw::Object* content = sw::Object::CreateRect("Content", canvas);
  content->transform().SetAnchors({0, 1}, {1, 1});
  content->transform().SetPivot({0.5f, 1});
  content->transform().SetSizeDelta({0, 100});
  auto* grid = content->AddComponent<sw::GridLayoutGroup>();
  grid->cellSize = {200, 260};
  grid->spacing = {12, 12};
  grid->padding = {20, 20, 20, 20};
  grid->constraint = sw::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 5;
  content->AddComponent<sw::ContentSizeFitter>()->verticalFit = sw::ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < kItems; ++i) {
    sw::Object* item = sw::Object::CreateRect("Item " + std::to_string(i), content);
    item->AddComponent<sw::RawImage>();
    sw::Object* picture = sw::Object::CreateRect("Picture", item);
    picture->transform().SetSizeDelta({160, 160});
    picture->AddComponent<sw::RawImage>();
    sw::Object* label = sw::Object::CreateRect("Label", item);
    label->transform().SetSizeDelta({180, 60});
  }
  sw::Engine::Get().Step();  // the first layout
  return content;
}

void BM_Grid200_ForceRebuild(benchmark::State& state) {
  sw::Object* content = BuildGrid();
  for (auto _ : state) {
    sw::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    benchmark::DoNotOptimize(content->transform().sizeDelta());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  sw::Engine::Reset();
}
BENCHMARK(BM_Grid200_ForceRebuild);

// What the layout phase pays every frame for a grid that did not change.
void BM_Grid200_UnchangedFrameCheck(benchmark::State& state) {
  sw::Object* content = BuildGrid();
  for (auto _ : state) {
    sw::LayoutRebuilder::RebuildDirty();
    benchmark::DoNotOptimize(content->transform().sizeDelta());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  sw::Engine::Reset();
}
BENCHMARK(BM_Grid200_UnchangedFrameCheck);

// One item comes and goes: each change is noticed and the grid rebuilt.
void BM_Grid200_AddAndRemoveOne(benchmark::State& state) {
  sw::Object* content = BuildGrid();
  sw::Object* extra = sw::Object::CreateRect("Extra", content);
  bool shown = true;
  for (auto _ : state) {
    shown = !shown;
    extra->SetActive(shown);
    sw::LayoutRebuilder::RebuildDirty();
    benchmark::DoNotOptimize(extra->transform().anchoredPosition());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  sw::Engine::Reset();
}
BENCHMARK(BM_Grid200_AddAndRemoveOne);

// A tap on the grid: every one of the 400 graphics is tested, topmost first.
void BM_Grid200_RaycastTap(benchmark::State& state) {
  BuildGrid();
  for (auto _ : state) {
    auto hits = sw::EventSystem::RaycastAll({540, 1500});
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  sw::Engine::Reset();
}
BENCHMARK(BM_Grid200_RaycastTap);

}  // namespace
