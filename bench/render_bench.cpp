// A headless frame at 1080x1920: the draw list built from a scene and drawn
// through the same renderer as the window (Mesa's software OpenGL here).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"

namespace sw {
namespace {

// Fills a w by h RGBA image from a linear congruential generator with a fixed seed, so each run
// draws the same pixels. The multiplication wraps modulo 2^32, which leaves the low bits with
// short cycles, so the top byte is taken. Byte 3 of each pixel is set to 255, making the picture
// opaque.
std::shared_ptr<Texture> Noise(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < px.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    px[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
  }
  return Texture::FromPixels("noise", w, h, std::move(px));
}

struct Fixture {
  std::unique_ptr<RenderDevice> device;
  Fixture() {
    // The last argument 0 keeps a video driver the caller has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Engine::Get().SetScreen(1080, 1920, 160);
    RenderDevice::Options o;
    o.headless = true;
    auto d = RenderDevice::Create(o);
    // On failure device stays null and the scene is still built: BM_BuildDrawList needs no device,
    // and the benchmarks that draw test for one first.
    if (d) device = std::move(d.value());
    Object::Create("Main Camera")->AddComponent<Camera>();
    Object* canvas = Object::CreateRect("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* pic = Object::CreateRect("Picture", canvas);
    pic->transform().StretchToParent();
    pic->AddComponent<RawImage>()->SetTexture(Noise(1024, 1024));
    auto small = Noise(128, 128);
    // Eight columns by five rows around the canvas centre: i = 0 lands at (-420, -300) and i = 39
    // at (420, 300), turned by 351 degrees. All forty share one texture.
    for (int i = 0; i < 40; ++i) {
      Object* s = Object::CreateRect("Sprite", canvas);
      s->transform().SetAnchoredPosition(
          {static_cast<float>((i % 8) * 120 - 420), static_cast<float>((i / 8) * 150 - 300)});
      s->transform().SetSizeDelta({110, 110});
      s->transform().SetLocalRotation(static_cast<float>(i * 9));
      s->AddComponent<RawImage>()->SetTexture(small);
    }
  }
  ~Fixture() {
    // The scene is torn down while the device still exists, then the device goes.
    Engine::Reset();
    device.reset();
  }
};

void BM_BuildDrawList(benchmark::State& state) {
  Fixture f;
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_BuildDrawList);

void BM_HeadlessFrame1080x1920(benchmark::State& state) {
  Fixture f;
  if (!f.device) {
    state.SkipWithError("no headless device");
    return;
  }
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    f.device->Draw(list, Color::Black());
    f.device->Present();
  }
  state.counters["software"] = f.device->isSoftware() ? 1 : 0;
}
BENCHMARK(BM_HeadlessFrame1080x1920)->Unit(benchmark::kMillisecond);

// What a screenshot adds: reading the whole frame back.
void BM_ReadBackFrame1080x1920(benchmark::State& state) {
  Fixture f;
  if (!f.device) {
    state.SkipWithError("no headless device");
    return;
  }
  DrawList list;
  SceneRenderer::BuildDrawList(list);
  // Drawn once before the loop, so the timing covers the read-back alone.
  f.device->Draw(list, Color::Black());
  for (auto _ : state) {
    int w = 0, h = 0;
    benchmark::DoNotOptimize(f.device->ReadPixels(&w, &h));
  }
}
BENCHMARK(BM_ReadBackFrame1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw
