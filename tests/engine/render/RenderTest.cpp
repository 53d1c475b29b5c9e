// The scene renderer and the headless device: what is drawn where, in which
// order, clipped and faded as the scene says.

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"

namespace sw {
namespace {

constexpr int kW = 108, kH = 192;

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetEchoToStderr(false);
    RenderDevice::Options o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    auto d = RenderDevice::Create(o);
    ASSERT_TRUE(d.ok()) << d.error();
    device = std::move(d.value()).release();
  }
  static void TearDownTestSuite() {
    delete device;
    device = nullptr;
  }
  void SetUp() override {
    Engine::Reset();
    Engine::Get().SetScreen(kW, kH, 160);
    Object::Create("Main Camera")->AddComponent<Camera>();
    canvas = Object::CreateRect("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
  }
  RawImage* Box(Object* parent, const char* name, Rect r, Color c) {
    Object* o = Object::CreateRect(name, parent);
    o->transform().SetAnchors({0, 0}, {0, 0});
    o->transform().SetPivot({0, 0});
    o->transform().SetAnchoredPosition({r.x, r.y});
    o->transform().SetSizeDelta({r.width, r.height});
    auto* img = o->AddComponent<RawImage>();
    img->SetColor(c);
    return img;
  }
  // Pixel at (x, y) from the top-left corner.
  Color PixelAt(int x, int y) {
    DrawList list;
    SceneRenderer::BuildDrawList(list);
    device->Draw(list, Color::Black());
    int w = 0, h = 0;
    auto px = device->ReadPixels(&w, &h);
    EXPECT_TRUE(px.ok());
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return Color::FromBytes((*px)[i], (*px)[i + 1], (*px)[i + 2], (*px)[i + 3]);
  }
  static RenderDevice* device;
  Object* canvas = nullptr;
};
RenderDevice* RenderTest::device = nullptr;

void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 0.02f);
  EXPECT_NEAR(got.g, want.g, 0.02f);
  EXPECT_NEAR(got.b, want.b, 0.02f);
}

TEST_F(RenderTest, RectanglesLandWhereTheirRectSaysAndLaterSiblingsOnTop) {
  // Reference 1080x1920 at a tenth: 100 reference units are 10 pixels.
  Box(canvas, "red", {0, 0, 500, 500}, Color(1, 0, 0));
  Box(canvas, "green", {250, 250, 500, 500}, Color(0, 1, 0));
  ExpectColor(PixelAt(5, kH - 5), Color(1, 0, 0));    // bottom-left: red only
  ExpectColor(PixelAt(40, kH - 40), Color(0, 1, 0));  // overlap: green on top
  ExpectColor(PixelAt(kW - 5, 5), Color(0, 0, 0));    // top-right: nothing
}

TEST_F(RenderTest, CanvasGroupFadesAndMaskClips) {
  Object* group = Object::CreateRect("group", canvas);
  group->transform().StretchToParent();
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Box(group, "white", {0, 0, 1080, 1920}, Color(1, 1, 1));
  ExpectColor(PixelAt(50, 50), Color(0.5f, 0.5f, 0.5f));

  group->GetComponent<CanvasGroup>()->alpha = 1;
  group->transform().StretchToParent({0, 0}, {540, 0});  // the left half only
  group->AddComponent<RectMask2D>();
  ExpectColor(PixelAt(20, 50), Color(1, 1, 1));
  ExpectColor(PixelAt(80, 50), Color(0, 0, 0));
}

TEST_F(RenderTest, TexturedQuadSamplesTheTexture) {
  // Left half blue, right half yellow.
  std::vector<uint8_t> px(4 * 2 * 1);
  const uint8_t texels[8] = {0, 0, 255, 255, 255, 255, 0, 255};
  std::copy(texels, texels + 8, px.begin());
  auto tex = Texture::FromPixels("two", 2, 1, px);
  tex->linearFilter = false;
  Box(canvas, "pic", {0, 0, 1080, 1920}, Color::White())->SetTexture(tex);
  ExpectColor(PixelAt(10, 100), Color(0, 0, 1));
  ExpectColor(PixelAt(100, 100), Color(1, 1, 0));
  EXPECT_EQ(device->cachedTextureCount(), 1u);
  tex.reset();
  Object::Destroy(Object::Find("pic"));
  Engine::Get().Step(0);
  EXPECT_EQ(device->cachedTextureCount(), 0u) << "a released texture leaves the backend's cache";
}

// Draws that blending would not change go without it; the rest still blend.
TEST_F(RenderTest, OnlyOpaqueDrawsAtFullAlphaGoWithoutBlending) {
  const struct {
    const char* what;
    uint8_t texelAlpha;  // 0: a plain colour
    float alpha;         // the image's colour alpha
    size_t unblended;
    Color pixel;  // over the red background
  } cases[] = {
      {"opaque picture", 255, 1.0f, 2, Color(0, 0, 1)},
      {"opaque picture faded", 255, 0.5f, 1, Color(0.5f, 0, 0.5f)},
      {"picture with a translucent texel", 128, 1.0f, 1, Color(0.5f, 0, 0.5f)},
      // Two plain colours share one draw: it blends when either is translucent.
      {"plain colour", 0, 1.0f, 1, Color(0, 0, 1)},
      {"plain colour faded", 0, 0.5f, 0, Color(0.5f, 0, 0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Box(canvas, "background", {0, 0, 1080, 1920}, Color(1, 0, 0));
    RawImage* top = Box(canvas, "top", {0, 0, 1080, 1920}, Color(1, 1, 1, c.alpha));
    std::shared_ptr<Texture> tex;
    if (c.texelAlpha > 0) {
      tex = Texture::FromPixels(
          "blue", 2, 2,
          std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, c.texelAlpha});
      tex->linearFilter = false;
      top->SetTexture(tex);
    } else {
      top->SetColor(Color(0, 0, 1, c.alpha));
    }
    // The translucent texel is the bottom-right one.
    ExpectColor(PixelAt(kW - 5, kH - 5), c.pixel);
    EXPECT_EQ(device->unblendedDrawCount(), c.unblended);
    Object::Destroy(Object::Find("background"));
    Object::Destroy(Object::Find("top"));
    Engine::Get().Step(0);
  }
}

TEST_F(RenderTest, ScreenshotWritesAPng) {
  Box(canvas, "red", {0, 0, 1080, 1920}, Color(1, 0, 0));
  DrawList list;
  SceneRenderer::BuildDrawList(list);
  device->Draw(list, Color::Black());
  std::string path = ::testing::TempDir() + "/shot.png";
  ASSERT_TRUE(device->SaveScreenshot(path).ok());
  auto back = Texture::LoadFile(path);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ((*back)->width(), kW);
  EXPECT_EQ((*back)->pixels()[0], 255);
}

}  // namespace
}  // namespace sw
