// The scene renderer and the headless device: what is drawn where, in which
// order, clipped and faded as the scene says.

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "tools/bundler/StripedPng.h"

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
  // The scene drawn and read back, RGBA rows top to bottom (kW x kH).
  std::vector<uint8_t> Frame() {
    DrawList list;
    SceneRenderer::BuildDrawList(list);
    device->Draw(list, Color::Black());
    int w = 0, h = 0;
    auto px = device->ReadPixels(&w, &h);
    EXPECT_TRUE(px.ok());
    return px.ok() ? *px : std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4);
  }
  // Pixel at (x, y) from the top-left corner.
  Color PixelAt(int x, int y) {
    const std::vector<uint8_t> px = Frame();
    size_t i = (static_cast<size_t>(y) * kW + x) * 4;
    return Color::FromBytes(px[i], px[i + 1], px[i + 2], px[i + 3]);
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

TEST_F(RenderTest, DecodedAndDeferredPicturesOfOneFrameAreAllDrawnAndNoneKeepsItsPixels) {
  // A frame that first draws pictures decoded ahead (large and small) and one that decodes when
  // drawn: each lands in its place, and every one drops its decoded pixels once uploaded.
  auto picture = [](const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = 255;
    }
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_TRUE(WritePng(path, w, h, px).ok());
    return path;
  };
  auto large = Texture::LoadFile(picture("large", 64, 64, 255, 0, 0));
  auto small = Texture::LoadFile(picture("small", 4, 4, 0, 0, 255));
  auto lazy = Texture::LoadFile(picture("lazy", 8, 8, 0, 255, 0));
  ASSERT_TRUE(large.ok() && small.ok() && lazy.ok());
  (*large)->pixels();  // decoded ahead, as a puzzle's pictures are
  (*small)->pixels();
  ASSERT_TRUE((*large)->pixelsResident() && (*small)->pixelsResident() && (*lazy)->pixelsPending());
  Box(canvas, "large", {0, 0, 1080, 640}, Color::White())->SetTexture(*large);
  Box(canvas, "small", {0, 640, 1080, 640}, Color::White())->SetTexture(*small);
  Box(canvas, "lazy", {0, 1280, 1080, 640}, Color::White())->SetTexture(*lazy);
  // The canvas counts from the bottom: the large picture is the bottom band.
  ExpectColor(PixelAt(50, 160), Color(1, 0, 0));
  ExpectColor(PixelAt(50, 95), Color(0, 0, 1));
  ExpectColor(PixelAt(50, 30), Color(0, 1, 0));
  for (const auto* t : {&*large, &*small, &*lazy}) EXPECT_FALSE((*t)->pixelsResident()) << (*t)->name();
  EXPECT_EQ(device->cachedTextureCount(), 3u);
}

TEST_F(RenderTest, APictureDecodingStripByStripGoesUpAsItComesAndIsDrawnWhole) {
  // Eight bands of colour, one a strip, in a large opaque striped picture.
  const int w = 1024, h = 1024;
  const uint8_t bands[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                               {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy(bands[y / 128], bands[y / 128] + 3, px.begin() + (y * w + x) * 3);
  auto png = bundler::EncodeStripedPng(w, h, 3, px, 8);
  ASSERT_TRUE(png.ok()) << png.error();
  auto picture = Texture::Streamed("bands", w, h, sw::OwnBytes(*png));
  ASSERT_NE(picture, nullptr);
  picture->linearFilter = false;
  // A frame that does not draw it takes what is decoded so far; the first that does takes the rest.
  Box(canvas, "other", {0, 0, 10, 10}, Color::White());
  PixelAt(0, 0);
  Box(canvas, "picture", {0, 0, 1080, 1920}, Color::White())->SetTexture(picture);
  for (int band = 0; band < 8; ++band) {
    SCOPED_TRACE(band);
    const int y = kH * band / 8 + kH / 16;  // the band's middle row, from the top
    ExpectColor(PixelAt(kW / 2, y), Color::FromBytes(bands[band][0], bands[band][1], bands[band][2], 255));
  }
  EXPECT_FALSE(picture->streaming());
  EXPECT_FALSE(picture->pixelsResident()) << "nothing decoded is kept once up";
}

TEST_F(RenderTest, AStreamedPictureWithAlphaBlendsOverWhatIsBeneath) {
  // An object sheet's kind of picture: opaque, clear and half-clear bands across its strips.
  const int w = 1024, h = 1024;
  const uint8_t bands[4][4] = {{0, 0, 255, 255}, {0, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}};
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy(bands[y / 256], bands[y / 256] + 4, px.begin() + (y * w + x) * 4);
  auto png = bundler::EncodeStripedPng(w, h, 4, px, 16);
  ASSERT_TRUE(png.ok()) << png.error();
  auto picture = Texture::Streamed("sheet", w, h, sw::OwnBytes(*png));
  ASSERT_NE(picture, nullptr);
  picture->linearFilter = false;
  Box(canvas, "beneath", {0, 0, 1080, 1920}, Color(1, 0, 0));
  Box(canvas, "picture", {0, 0, 1080, 1920}, Color::White())->SetTexture(picture);
  const Color expected[4] = {Color(0, 0, 1), Color(1, 0, 0), Color(127 / 255.0f, 128 / 255.0f, 0),
                             Color(0, 0, 1)};
  for (int band = 0; band < 4; ++band) {
    SCOPED_TRACE(band);
    ExpectColor(PixelAt(kW / 2, kH * band / 4 + kH / 8), expected[band]);
  }
  EXPECT_FALSE(picture->streaming());
}

TEST_F(RenderTest, ACoveragePictureIsDrawnWhiteWithItsAlpha) {
  // A page of glyphs keeps one byte a pixel; the device expands it as it uploads, band by band.
  const int w = 200, h = 300;
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) std::fill_n(alpha.begin() + y * w, w, y < 100 ? 255 : y < 200 ? 0 : 128);
  auto page = Texture::FromCoverage("page", w, h, std::move(alpha));
  page->linearFilter = false;
  Box(canvas, "beneath", {0, 0, 1080, 1920}, Color(1, 0, 0));
  Box(canvas, "page", {0, 0, 1080, 1920}, Color::White())->SetTexture(page);
  const Color expected[3] = {Color(1, 1, 1), Color(1, 0, 0), Color(1, 128 / 255.0f, 128 / 255.0f)};
  for (int band = 0; band < 3; ++band) {
    SCOPED_TRACE(band);
    ExpectColor(PixelAt(kW / 2, kH * band / 3 + kH / 6), expected[band]);
  }
}

// A page of glyphs fills from its top and no draw samples below its rows in use: the driver holds
// those rows, rounded up to a power of two, and the draws sample the same texels as from the whole
// page (the same picture uploaded whole, as RGBA, is the yardstick, pixel for pixel). A draw that
// samples below the rows held has the page go up whole.
TEST_F(RenderTest, APageOfGlyphsGoesToTheDriverAsItsRowsInUseAndDrawsTheSame) {
  // Rows of coverage varying along both axes, so that the filtering between texels shows.
  auto covered = [](int w, int h, int firstRow, int lastRow) {
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
    for (int y = firstRow; y <= lastRow; ++y)
      for (int x = 0; x < w; ++x)
        alpha[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(40 + (x * 7 + y * 13) % 200);
    return alpha;
  };
  auto asRgba = [](const std::vector<uint8_t>& alpha) {
    std::vector<uint8_t> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return rgba;
  };
  const struct {
    const char* what;
    int w, h, lastRow;  // coverage in rows 0 to lastRow (-1: none)
    int rowsInUse;      // -1: not told
    int drawnRows;      // the rows the draw samples, from the top
    int rowsHeld;
  } cases[] = {
      {"glyphs in the top rows", 64, 64, 9, 11, 11, 16},
      {"rows in use one short of a power of two", 64, 64, 12, 15, 15, 16},
      {"rows in use a power of two", 64, 64, 13, 16, 16, 16},
      {"one row more", 64, 64, 14, 17, 17, 32},
      {"a page whose glyphs reach its foot", 64, 64, 61, 64, 64, 64},
      {"an empty page", 64, 64, -1, 0, 0, 1},
      {"rows in use not told", 64, 64, 9, -1, 11, 64},
      {"a draw below the rows held", 64, 64, 9, 11, 64, 64},
      {"a page whose height is no power of two", 64, 48, 9, 11, 11, 48},
  };
  Object* shown = Object::CreateRect("shown", canvas);
  shown->transform().SetAnchors({0, 0}, {1, 1});
  shown->transform().SetSizeDelta({0, 0});
  auto* image = shown->AddComponent<RawImage>();
  image->SetColor(Color(0.2f, 0.6f, 1));
  auto drawRows = [&](int rows, int h) {
    image->uvRect = {0, 0, 1, static_cast<float>(rows) / static_cast<float>(h)};
    image->SetVerticesDirty();
  };
  Frame();
  const size_t before = device->cachedTexels();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drawRows(c.drawnRows, c.h);
    const auto alpha = covered(c.w, c.h, 0, c.lastRow);
    auto page = Texture::FromCoverage("page", c.w, c.h, alpha);
    if (c.rowsInUse >= 0) page->SetRowsInUse(c.rowsInUse);
    image->SetTexture(page);
    const auto drawn = Frame();
    EXPECT_EQ(device->cachedTexels() - before, static_cast<size_t>(c.w) * c.rowsHeld);
    image->SetTexture(Texture::FromPixels("whole", c.w, c.h, asRgba(alpha)));
    page.reset();
    EXPECT_TRUE(Frame() == drawn) << "the page draws as the same picture uploaded whole";
    EXPECT_EQ(device->cachedTexels() - before, static_cast<size_t>(c.w) * c.h);
    image->SetTexture(nullptr);
    Frame();
  }
  // Glyphs added further down the page: the driver's copy grows to hold them, and they are drawn.
  auto page = Texture::FromCoverage("page", 64, 64, covered(64, 64, 0, 9));
  page->SetRowsInUse(11);
  drawRows(11, 64);
  image->SetTexture(page);
  Frame();
  EXPECT_EQ(device->cachedTexels() - before, size_t{64} * 16);
  const auto grown = covered(64, 64, 0, 20);
  page->mutablePixels() = grown;
  page->SetRowsInUse(22);
  page->MarkChanged();
  drawRows(22, 64);
  const auto drawn = Frame();
  EXPECT_EQ(device->cachedTexels() - before, size_t{64} * 32);
  image->SetTexture(Texture::FromPixels("whole", 64, 64, asRgba(grown)));
  page.reset();
  EXPECT_TRUE(Frame() == drawn);
}

// A turned device: the headless device draws and reads back at each new size,
// and the scene lays itself out over it (a box held at the top-right corner).
TEST_F(RenderTest, AResizedDeviceDrawsAtItsNewSize) {
  RenderDevice::Options o;
  o.width = kW;
  o.height = kH;
  o.headless = true;
  auto made = RenderDevice::Create(o);
  ASSERT_TRUE(made.ok()) << made.error();
  RenderDevice& turned = **made;
  Object* corner = Object::CreateRect("corner", canvas);
  corner->transform().SetAnchors({1, 1}, {1, 1});
  corner->transform().SetPivot({1, 1});
  corner->transform().SetSizeDelta({200, 200});
  corner->AddComponent<RawImage>()->SetColor(Color(1, 0, 0));
  for (const auto& [w, h] : {std::pair{kH, kW}, std::pair{kW, kH}, std::pair{kH, kW}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    turned.Resize(w, h);
    Engine::Get().SetScreen(w, h, 160);
    Canvas::ApplyAll();
    DrawList list;
    SceneRenderer::BuildDrawList(list);
    turned.Draw(list, Color::Black());
    int rw = 0, rh = 0;
    auto px = turned.ReadPixels(&rw, &rh);
    ASSERT_TRUE(px.ok()) << px.error();
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    auto at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * rw + x) * 4;
      return Color::FromBytes((*px)[i], (*px)[i + 1], (*px)[i + 2], (*px)[i + 3]);
    };
    ExpectColor(at(w - 2, 1), Color(1, 0, 0));
    ExpectColor(at(1, h - 2), Color::Black());
  }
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

// The backdrop beneath an opaque picture is left undrawn where the picture covers it; every pixel
// still shows what it showed, and the fill figure counts each pixel once plus what blends on top.
TEST_F(RenderTest, AnOpaquePictureHidesTheBackdropBeneathItAndThePixelsStayTheSame) {
  Box(canvas, "backdrop", {0, 0, 1080, 1920}, Color(1, 0, 0));
  auto blue = Texture::FromPixels("blue", 1, 1, std::vector<uint8_t>{0, 0, 255, 255});
  blue->linearFilter = false;
  Box(canvas, "band", {0, 500, 1080, 800}, Color::White())->SetTexture(blue);  // rows 62 to 141
  Box(canvas, "sprite", {200, 400, 300, 300}, Color(0, 1, 0, 0.5f));           // 30x30, over the band's foot
  device->MeasureFill(true);
  ExpectColor(PixelAt(50, 61), Color(1, 0, 0));
  device->MeasureFill(false);
  const RenderDevice::Fill fill = device->lastFill();
  const double screen = kW * kH;
  // The backdrop also keeps the picture's first and last rows: a window's scaling may round the
  // picture's edge differently from the backdrop's cut.
  EXPECT_NEAR(fill.layers, (screen + 2 * kW + 30 * 30) / screen, 1e-4) << "each pixel once, the sprite twice";
  EXPECT_NEAR(fill.blendedLayers, 30 * 30 / screen, 1e-3);
  ExpectColor(PixelAt(50, 62), Color(0, 0, 1));
  ExpectColor(PixelAt(0, 100), Color(0, 0, 1));
  ExpectColor(PixelAt(kW - 1, 141), Color(0, 0, 1));
  ExpectColor(PixelAt(50, 142), Color(1, 0, 0));
  ExpectColor(PixelAt(25, 141), Color(0, 0.5f, 0.5f));  // the sprite blended over the band
  ExpectColor(PixelAt(25, 145), Color(0.5f, 0.5f, 0));  // and over the backdrop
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

// The 2D renderer tests no depth nor stencil: the window's surface is its colour alone (a depth
// buffer beside it was a second screen of memory in the driver).
TEST_F(RenderTest, TheWindowHasNoDepthNorStencilBuffer) {
  if (device->rendererName() != "opengl") GTEST_SKIP() << "drawing through " << device->rendererName();
  device->Draw(DrawList(), Color::Black());  // its context current, its window's surface bound
  auto getIntegerv =
      reinterpret_cast<void(APIENTRY*)(GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
  ASSERT_NE(getIntegerv, nullptr);
  for (const auto& [name, query] :
       {std::pair{"depth", GL_DEPTH_BITS}, std::pair{"stencil", GL_STENCIL_BITS}}) {
    GLint bits = -1;
    getIntegerv(query, &bits);
    EXPECT_EQ(bits, 0) << name;
  }
}

}  // namespace
}  // namespace sw
