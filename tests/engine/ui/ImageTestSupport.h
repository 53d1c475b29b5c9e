#pragma once
// A headless canvas for the graphics tests of the UI library: one canvas unit
// is one screen pixel, rectangles are placed by their bottom-left corner, and
// frames can be drawn through the headless device and read back. Setting
// SW_UI_SHOT_DIR saves the drawn frames there as PNG files to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"

namespace sw::uitest {

class HeadlessCanvasTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 320;

  static void SetUpTestSuite() {
    Log::SetEchoToStderr(false);
    RenderDevice::Options o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    auto d = RenderDevice::Create(o);
    ASSERT_TRUE(d.ok()) << d.error();
    device_ = std::move(d.value()).release();
  }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
  }
  void SetUp() override {
    Engine::Reset();
    Engine::Get().SetScreen(kW, kH, 160);
    Engine::Get().time().fixedStep = 1.0 / 60.0;
    Object::Create("Main Camera")->AddComponent<Camera>();
    canvas = Object::CreateRect("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {static_cast<float>(kW), static_cast<float>(kH)};
    canvas->AddComponent<Canvas>();
    Canvas::ApplyAll();
  }

  // A rectangle object with its bottom-left corner at (x, y) of the canvas.
  Object* Place(const char* name, Rect r, Object* parent = nullptr) {
    Object* o = Object::CreateRect(name, parent ? parent : canvas);
    o->transform().SetAnchors({0, 0}, {0, 0});
    o->transform().SetPivot({0, 0});
    o->transform().SetAnchoredPosition({r.x, r.y});
    o->transform().SetSizeDelta({r.width, r.height});
    return o;
  }

  // Draws the scene and keeps the pixels (RGBA rows, top to bottom).
  void DrawFrame(Color clear = Color::Black(), const char* shotName = nullptr) {
    DrawList list;
    SceneRenderer::BuildDrawList(list);
    device_->Draw(list, clear);
    int w = 0, h = 0;
    auto px = device_->ReadPixels(&w, &h);
    ASSERT_TRUE(px.ok()) << px.error();
    pixels_ = std::move(*px);
    width_ = w;
    height_ = h;
    const char* dir = std::getenv("SW_UI_SHOT_DIR");
    if (shotName && dir && *dir) {
      Status s = WritePng(std::string(dir) + "/" + shotName + ".png", w, h, pixels_);
      EXPECT_TRUE(s.ok()) << s.error();
    }
  }
  // Pixel of the last frame at canvas point (x, y), y up from the bottom.
  Color CanvasPixel(int x, int y) const {
    int row = height_ - 1 - y;
    size_t i = (static_cast<size_t>(row) * width_ + x) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
  }
  static float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }
  static RenderDevice* device_;
  Object* canvas = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

inline RenderDevice* HeadlessCanvasTest::device_ = nullptr;

}  // namespace sw::uitest
