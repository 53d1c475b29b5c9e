// Tweens: one frame's tween phase with 10,000 tweens running, as plain values
// through a getter and a setter, as object moves, and inside sequences.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kTweens = 10000;

void FreshEngine() {
  sw::Log::SetEchoToStderr(false);
  sw::Engine::Reset();
  sw::Engine::Get().time().fixedStep = 1.0 / 60;
}

// Every tween yoyos for ever, so all of them are still running at every frame measured.
void BM_AdvanceValueTweens(benchmark::State& state) {
  FreshEngine();
  std::vector<float> values(kTweens, 0.f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    sw::Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.f, 1.0 + i % 7 * 0.1)
        .SetEase(sw::Ease::InOutSine)
        .SetLoops(-1, sw::LoopType::Yoyo);
  }
  sw::Engine::Get().Step();  // the tweens' first step
  for (auto _ : state) {
    sw::Engine::Get().Step();
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
  sw::Engine::Reset();
}
BENCHMARK(BM_AdvanceValueTweens)->Unit(benchmark::kMicrosecond);

void BM_AdvanceObjectMoves(benchmark::State& state) {
  FreshEngine();
  sw::Object* root = sw::Object::Create("root");
  for (int i = 0; i < kTweens; ++i) {
    sw::Object* o = sw::Object::Create("o" + std::to_string(i), root);
    sw::Tweens::Move(o, {static_cast<float>(i % 100), 200, 0}, 2.0).SetLoops(-1, sw::LoopType::Yoyo);
  }
  sw::Engine::Get().Step();
  for (auto _ : state) sw::Engine::Get().Step();
  state.SetItemsProcessed(state.iterations() * kTweens);
  sw::Engine::Reset();
}
BENCHMARK(BM_AdvanceObjectMoves)->Unit(benchmark::kMicrosecond);

// 2,000 looping sequences, each of four scales with a callback after each, a
// joined move and a wait: 10,000 tweens in all.
void BM_AdvanceSequences(benchmark::State& state) {
  FreshEngine();
  int callbacks = 0;
  for (int i = 0; i < kTweens / 5; ++i) {
    sw::Object* o = sw::Object::Create("o" + std::to_string(i));
    sw::Sequence s = sw::Tweens::Sequence();
    for (int k = 0; k < 4; ++k) {
      s.Append(sw::Tweens::Scale(o, 1.f + k * 0.1f, 0.2));
      s.AppendCallback([&callbacks] { ++callbacks; });
    }
    s.Join(sw::Tweens::Move(o, {1, 2, 0}, 0.3)).AppendInterval(0.1).SetLoops(-1);
  }
  sw::Engine::Get().Step();
  for (auto _ : state) sw::Engine::Get().Step();
  benchmark::DoNotOptimize(callbacks);
  state.SetItemsProcessed(state.iterations() * kTweens);
  sw::Engine::Reset();
}
BENCHMARK(BM_AdvanceSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
