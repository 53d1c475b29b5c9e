// The merge of the backend's scores document into the local scores: a
// document of 1,000 entries against a catalogue of 500 puzzles (what a long-
// time player's start-up does), and ten times both to show the cost grows
// with entries plus puzzles, not their product. The store is the in-memory
// one, so the figures are the merge's own work: parsing, matching, storing
// and starting the sends.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

sw::Routine NoSend(PuzzleId, int32_t) {
  co_return;
}

void BM_MergeScores(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const int puzzles = static_cast<int>(state.range(1));
  sw::Log::SetEchoToStderr(false);
  sw::Engine::Reset();
  sw::Engine::Get().time().fixedStep = 1.0 / 60;
  sw::Engine::Get().drawThisFrame = false;

  // Ten categories; every puzzle has a local score of 2.
  std::vector<CatalogueCategory> catalogue(10);
  for (int i = 0; i < puzzles; ++i) {
    std::string uid = fmt::format("{:05d}", i * 2 + 1);
    StarSystemManager::SetScore(uid, 2);
    catalogue[static_cast<size_t>(i % 10)].puzzles.push_back({uid, std::nullopt});
  }
  CatalogueView::source = [&catalogue] { return catalogue; };
  // Every odd id the catalogue holds appears on the server, with 1 or 2: half
  // the matches send the local score back, half are level; the rest of the
  // entries are puzzles this catalogue does not have. The stored scores do not
  // change, so every iteration does the same work.
  std::string doc = R"({"data": [)";
  for (int i = 0; i < entries; ++i) {
    if (i) doc += ',';
    doc += fmt::format(R"({{"type": "scores", "attributes": {{"playableId": {}, "value": {}}}}})", i + 1,
                       1 + (i / 2) % 2);
  }
  doc += "]}";

  StarSystemManager::scoreSender = NoSend;
  auto* manager = sw::Object::Create("StarSystemManager")->AddComponent<StarSystemManager>();
  const uint64_t sendsBefore = StarSystemManager::sendsStarted();
  for (auto _ : state) {
    manager->SetScoresWithJson(doc);
    state.PauseTiming();
    sw::Engine::Get().Step();  // lets the scheduler drop the finished sends
    state.ResumeTiming();
  }
  state.counters["sends/merge"] = static_cast<double>(StarSystemManager::sendsStarted() - sendsBefore) /
                                  static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * (entries + puzzles));
  StarSystemManager::scoreSender = nullptr;
  CatalogueView::source = nullptr;
  sw::Engine::Reset();
}
BENCHMARK(BM_MergeScores)->Args({1000, 500})->Args({10000, 5000})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sprig
