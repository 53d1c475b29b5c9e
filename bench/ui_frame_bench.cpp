// A puzzle-like UI frame at 1080x1920, headless: a full-screen picture, 40
// sprites (images with their own textures, some filled, some with a shadow)
// and 20 texts (labels of a tray, a title with an outline). Measures the CPU
// time to build the frame's draw list with every mesh cached, a whole frame
// step with it, the cost when the texts change or the shine band sweeps, and
// the frame drawn through the offscreen renderer.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Text.h"

namespace sw {
namespace {

std::shared_ptr<Texture> Noise(const std::string& name, int w, int h, uint32_t seed) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    px[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
  }
  return Texture::FromPixels(name, w, h, std::move(px));
}

const char* kWords[] = {"pingüino", "árbol", "corazón", "estrella", "sombrero", "limón", "camión",
                        "reloj",    "búho",  "cohete",  "paraguas", "tortuga",  "piña",  "caracol",
                        "guitarra", "ratón", "balón",   "llave",    "ancla",    "cámara"};

struct UiScene {
  std::unique_ptr<RenderDevice> device;
  std::vector<Image*> sprites;
  std::vector<Text*> texts;
  std::shared_ptr<Material> shine;

  UiScene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Engine::Get().SetScreen(1080, 1920, 160);
    Engine::Get().time().fixedStep = 1.0 / 60;
    RenderDevice::Options o;
    o.headless = true;
    auto d = RenderDevice::Create(o);
    if (d) device = std::move(d.value());

    Object::Create("Main Camera")->AddComponent<Camera>();
    Object* canvas = Object::CreateRect("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Object* pic = Object::CreateRect("Picture", canvas);
    pic->transform().StretchToParent();
    auto* picture = pic->AddComponent<Image>();
    picture->SetSprite(Sprite::FromTexture(Noise("picture", 1080, 1920, 7)));
    picture->raycastTarget = false;

    shine = MaterialLibrary::CreateShine();
    for (int i = 0; i < 40; ++i) {
      Object* s = Object::CreateRect(fmt::format("Sprite{}", i), canvas);
      s->transform().SetAnchoredPosition(
          {static_cast<float>((i % 8) * 125 - 440), static_cast<float>((i / 8) * 160 - 500)});
      s->transform().SetSizeDelta({110, 110});
      s->transform().SetLocalRotation(static_cast<float>((i % 5) * 7));
      auto* img = s->AddComponent<Image>();
      img->SetSprite(
          Sprite::FromTexture(Noise(fmt::format("s{}", i), 128, 128, 100u + static_cast<uint32_t>(i))));
      img->SetPreserveAspect(true);
      if (i % 10 == 3) {
        img->SetType(Image::Type::Filled);
        img->SetFillAmount(0.6f);
      }
      if (i % 4 == 0) s->AddComponent<Shadow>()->SetEffectDistance({6, -6});
      if (i < 10) img->SetMaterial(shine);  // the hidden objects' shared shine
      sprites.push_back(img);
    }
    for (int i = 0; i < 20; ++i) {
      Object* t = Object::CreateRect(fmt::format("Label{}", i), canvas);
      t->transform().SetAnchoredPosition(
          {static_cast<float>((i % 4) * 260 - 390), static_cast<float>(700 - (i / 4) * 70)});
      t->transform().SetSizeDelta({250, 60});
      auto* text = t->AddComponent<Text>();
      text->SetFontSize(40);
      text->SetAlignment(TextAnchor::MiddleCenter);
      text->SetText(kWords[i]);
      texts.push_back(text);
    }
    Object* title = Object::CreateRect("Title", canvas);
    title->transform().SetAnchoredPosition({0, 860});
    title->transform().SetSizeDelta({1000, 120});
    auto* titleText = title->AddComponent<Text>();
    titleText->SetFontSize(72);
    titleText->SetAlignment(TextAnchor::MiddleCenter);
    titleText->SetText("<b>¡Encuentra los objetos!</b>");
    title->AddComponent<Outline>()->SetEffectDistance({3, 3});
    texts.push_back(titleText);

    Engine::Get().Step();  // start the components, fill every cache
    DrawList warm;
    SceneRenderer::BuildDrawList(warm);
  }
  ~UiScene() {
    Engine::Reset();
    device.reset();
  }
};

// The steady state: nothing changed, every mesh and layout cached.
void BM_UiFrame_BuildDrawList(benchmark::State& state) {
  UiScene s;
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["triangles"] = static_cast<double>(list.triangleCount());
  state.counters["commands"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_UiFrame_BuildDrawList)->Unit(benchmark::kMicrosecond);

// A whole frame step (components, tweens, late updates) plus the draw list.
void BM_UiFrame_StepAndBuild(benchmark::State& state) {
  UiScene s;
  DrawList list;
  for (auto _ : state) {
    Engine::Get().Step();
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_UiFrame_StepAndBuild)->Unit(benchmark::kMicrosecond);

// Every frame the 20 labels fade: meshes are recoloured, layouts reused.
void BM_UiFrame_TextsFading(benchmark::State& state) {
  UiScene s;
  DrawList list;
  float a = 1;
  for (auto _ : state) {
    a = a > 0.1f ? a - 0.01f : 1;
    for (Text* t : s.texts) t->SetAlpha(a);
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_UiFrame_TextsFading)->Unit(benchmark::kMicrosecond);

// Worst case: every frame one label gets a new text (relayout, glyphs cached).
void BM_UiFrame_OneTextChanging(benchmark::State& state) {
  UiScene s;
  DrawList list;
  int n = 0;
  for (auto _ : state) {
    s.texts[0]->SetText(fmt::format("{} / 12", n++ % 1000));
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_UiFrame_OneTextChanging)->Unit(benchmark::kMicrosecond);

// The hint: the shared shine band sweeps over the 10 hidden objects.
void BM_UiFrame_ShineSweep(benchmark::State& state) {
  UiScene s;
  DrawList list;
  float loc = -0.5f;
  for (auto _ : state) {
    loc = loc < 1 ? loc + 0.02f : -0.5f;
    s.shine->SetFloat(kShineLocation, loc);
    Engine::Get().Step();
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_UiFrame_ShineSweep)->Unit(benchmark::kMicrosecond);

// Confetti over the frame: 120 particles simulated and rebuilt every frame.
void BM_UiFrame_WithConfetti(benchmark::State& state) {
  UiScene s;
  Object* canvas = Object::Find("Canvas");
  ParticleSystem* confetti = ParticlePresets::Create(ParticlePresets::Kind::Confetti, canvas);
  confetti->looping = true;
  confetti->Play();
  for (int i = 0; i < 30; ++i) Engine::Get().Step();
  DrawList list;
  for (auto _ : state) {
    Engine::Get().Step();
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["particles"] = static_cast<double>(confetti->particleCount());
}
BENCHMARK(BM_UiFrame_WithConfetti)->Unit(benchmark::kMicrosecond);

// The frame built and drawn through the offscreen renderer (submission; Mesa queues the work).
void BM_UiFrame_DrawHeadless(benchmark::State& state) {
  UiScene s;
  if (!s.device) {
    state.SkipWithError("no headless device");
    return;
  }
  DrawList list;
  for (auto _ : state) {
    list.Clear();
    SceneRenderer::BuildDrawList(list);
    s.device->Draw(list, Color::Black());
    s.device->Present();
  }
}
BENCHMARK(BM_UiFrame_DrawHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw
