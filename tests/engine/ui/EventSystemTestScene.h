#pragma once
// A headless UI scene for the pointer and control tests: a 1080 x 1920 screen
// at 160 dpi, a camera and a canvas whose units are screen pixels, the fixed
// step, and fingers fed through the input queue as the program feeds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventSystem.h"

namespace sw::test {

class UiScene : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override {
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Input::Reset();
    Engine::Get().time().fixedStep = kStep;
    Engine::Get().SetScreen(1080, 1920, 160);
    EventSystem::Install();
    Object::Create("Main Camera")->AddComponent<Camera>();
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override {
    Engine::Reset();
    Input::Reset();
  }

  static Object* MakeCanvas(const char* name, int sortingOrder) {
    Object* c = Object::CreateRect(name);
    c->AddComponent<CanvasScaler>();
    c->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return c;
  }
  // A rectangle placed by its bottom-left corner in the parent's rectangle (canvas units are pixels here).
  static Object* Rectangle(Object* parent, const char* name, Rect r) {
    Object* o = Object::CreateRect(name, parent);
    o->transform().SetAnchors({0, 0}, {0, 0});
    o->transform().SetPivot({0, 0});
    o->transform().SetAnchoredPosition({r.x, r.y});
    o->transform().SetSizeDelta({r.width, r.height});
    return o;
  }
  static RawImage* Box(Object* parent, const char* name, Rect r, Color c = Color::White()) {
    auto* img = Rectangle(parent, name, r)->AddComponent<RawImage>();
    img->SetColor(c);
    return img;
  }

  static void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Get().Step();
  }
  static void Down(Vec2 p, int finger = 0) {
    Input::QueueTouchDown(finger, p);
    Frames();
  }
  static void MoveTo(Vec2 p, int finger = 0) {
    Input::QueueTouchMove(finger, p);
    Frames();
  }
  static void Up(int finger = 0) {
    Input::QueueTouchUp(finger);
    Frames();
  }
  static void Tap(Vec2 p) {
    Down(p);
    Up();
  }
  // Down at `from`, `steps` even moves to `to`, up.
  static void Drag(Vec2 from, Vec2 to, int steps = 10) {
    Down(from);
    for (int i = 1; i <= steps; ++i) MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / steps));
    Up();
  }
  static std::vector<std::string> HitNames(Vec2 p) {
    std::vector<std::string> out;
    for (auto& r : EventSystem::RaycastAll(p)) out.push_back(r.object->name());
    return out;
  }

  Object* canvas = nullptr;
};

}  // namespace sw::test
