// The frame loop: an empty frame, and a frame with 1,000 objects whose
// components update (no drawing: headless runs draw only when asked).

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {
namespace {

class Spinner : public Component {
 protected:
  void Update() override { transform().SetLocalRotation(transform().localRotation() + 0.5f); }
};

void BM_EmptyFrame(benchmark::State& state) {
  Engine::Reset();
  Engine::Get().time().fixedStep = 1.0 / 60;
  Engine::Get().drawThisFrame = false;
  for (auto _ : state) Engine::Get().Step();
  Engine::Reset();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith1000Objects(benchmark::State& state) {
  Engine::Reset();
  Engine::Get().time().fixedStep = 1.0 / 60;
  Engine::Get().drawThisFrame = false;
  // A few deep trees, as scenes are built.
  for (int t = 0; t < 10; ++t) {
    Object* root = Object::Create("root");
    for (int i = 0; i < 99; ++i) {
      Object* o = Object::Create("item", i % 3 == 0 ? root : root->child(root->childCount() - 1));
      o->AddComponent<Spinner>();
    }
  }
  Engine::Get().Step();
  for (auto _ : state) Engine::Get().Step();
  state.counters["components"] = static_cast<double>(Engine::Get().world().componentCount());
  Engine::Reset();
}
BENCHMARK(BM_FrameWith1000Objects);

}  // namespace
}  // namespace sw
