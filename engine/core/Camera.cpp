/*
 * Keeps root canvases fitted to the screen and converts points between screen, world and rectangle
 * space. Enabled cameras and canvases enter a shared registry, whose first use installs an
 * input-phase hook that re-applies the canvases each frame. Canvas::Apply derives size and scale
 * from the screen, the scaler and the effective camera. RectUtility relies on that same camera
 * choice, so hit tests and bounds agree with the layout.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {
namespace {

struct CameraRegistry {
  std::vector<Ref<Camera>> cameras;
  std::vector<Ref<Canvas>> canvases;
  int hook = 0;
};

CameraRegistry& Registry() {
  auto& reg = Engine::Get().Service<CameraRegistry>();
  // A zero hook means none is installed yet, so repeated calls add it only once.
  if (reg.hook == 0) reg.hook = Engine::Get().AddHook(FramePhase::Input, [] { Canvas::ApplyAll(); });
  return reg;
}

template <typename T>
void RemoveRef(std::vector<Ref<T>>& list, T* item) {
  // Refs whose target is gone are swept out along with the item itself.
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
             list.end());
}

}  // namespace

// ---------------------------------------------------------------- Camera

Camera* Camera::main() {
  // With several eligible cameras, the one enabled earliest wins, since OnEnable appends to the
  // list.
  for (auto& c : Registry().cameras) {
    Camera* cam = c.get();
    if (cam && cam->isMain && cam->isActiveAndEnabled()) return cam;
  }
  return nullptr;
}

void Camera::OnEnable() {
  Registry().cameras.push_back(this);
}
void Camera::OnDisable() {
  RemoveRef(Registry().cameras, this);
}

float Camera::unitsPerPixel() const {
  int h = Engine::Get().screenHeight();
  // The view is twice orthographicSize high: size 5 on a 1000-pixel screen gives 0.01 units per
  // pixel. The fallback of 1 avoids dividing by a zero height.
  return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Engine& e = Engine::Get();
  float upp = unitsPerPixel();
  Vec3 cam = transform().position();
  // Offsets are taken from the screen centre, where the camera looks; screen.z is the distance
  // from the camera along z. WorldToScreenPoint applies the inverse.
  return {cam.x + (screen.x - e.screenWidth() * 0.5f) * upp,
          cam.y + (screen.y - e.screenHeight() * 0.5f) * upp, cam.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Engine& e = Engine::Get();
  float upp = unitsPerPixel();
  Vec3 cam = transform().position();
  return {(world.x - cam.x) / upp + e.screenWidth() * 0.5f, (world.y - cam.y) / upp + e.screenHeight() * 0.5f,
          world.z - cam.z};
}

// ---------------------------------------------------------------- CanvasScaler

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
  if (mode == Mode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return 1;
  float logW = std::log2(screenWidth / referenceResolution.x);
  float logH = std::log2(screenHeight / referenceResolution.y);
  // Blending logarithms treats doubling and halving symmetrically. A 2160x1920 screen against
  // 1080x1920 gives logs 1 and 0; at match 0.5 the factor is 2^0.5, about 1.41.
  float blended = Lerp(logW, logH, Clamp01(matchWidthOrHeight));
  // Capping at the width ratio keeps the canvas at least as wide as the reference. For 1080x2400
  // against 1080x1920 at 0.5, the blend of about 0.16 drops to 0, giving factor 1.
  if (keepReferenceWidth) blended = std::min(blended, logW);
  return std::pow(2.0f, blended);
}

// ---------------------------------------------------------------- Canvas

void Canvas::OnAttach() {
  object()->transform().SetIsRect(true);
  Apply();
}

void Canvas::OnEnable() {
  Registry().canvases.push_back(this);
  Apply();
}

void Canvas::OnDisable() {
  RemoveRef(Registry().canvases, this);
}

bool Canvas::isRootCanvas() const {
  for (Object* p = object()->parent(); p; p = p->parent()) {
    if (p->GetComponent<Canvas>()) return false;
  }
  return true;
}

Camera* Canvas::EffectiveCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera.get()) return c;
  // Still null if no main camera is active, in which case Apply lays the canvas out in screen
  // pixels as for an overlay.
  return Camera::main();
}

void Canvas::Apply() {
  // Nested canvases are left alone, including their stored scale factor.
  if (!isRootCanvas()) return;
  const Engine& e = Engine::Get();
  int w = e.screenWidth(), h = e.screenHeight();
  auto* scaler = object()->GetComponent<CanvasScaler>();
  scaleFactor_ = scaler ? scaler->ComputeScaleFactor(w, h) : 1.0f;
  // The factor divides the screen size below, so zero or negative values must not get through.
  if (scaleFactor_ <= 0) scaleFactor_ = 1;
  Transform& t = object()->transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0.5f, 0.5f});
  t.SetSizeDelta({w / scaleFactor_, h / scaleFactor_});
  t.SetLocalRotation(0);
  Camera* cam = EffectiveCamera();
  if (cam) {
    // Size times scale must equal the camera's view. With height 1920, factor 2 and
    // orthographicSize 5, the canvas is 960 high and scaled by 2 * 10/1920, which makes 10 world
    // units.
    float s = scaleFactor_ * cam->unitsPerPixel();
    t.SetLocalScale({s, s, s});
    Vec3 cp = cam->transform().position();
    t.SetPosition({cp.x, cp.y, cp.z + planeDistance});
  } else {
    t.SetLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
    t.SetPosition({w * 0.5f, h * 0.5f, 0});
  }
}

void Canvas::ApplyAll() {
  // Iterates over a copy, so changes to the registry while canvases are applied cannot invalidate
  // the loop.
  auto canvases = Registry().canvases;
  for (auto& c : canvases) {
    if (c) c->Apply();
  }
}

Canvas* Canvas::RootCanvasOf(const Object* object) {
  Canvas* found = nullptr;
  for (const Object* o = object; o; o = o->parent()) {
    // Each match overwrites the previous one, so the topmost canvas in the parent chain is
    // returned, possibly the object's own.
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  }
  return found;
}

// ---------------------------------------------------------------- RectUtility

Vec3 RectUtility::ScreenToWorld(Vec2 screen, const Camera* camera) {
  return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
}

Vec2 RectUtility::WorldToScreen(Vec3 world, const Camera* camera) {
  return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

std::optional<Vec2> RectUtility::ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screen,
                                                                    const Camera* camera) {
  Affine2 m = rect.LocalToWorld();
  // A rectangle scaled to nothing has no inverse; RectangleContainsScreenPoint then reports a
  // miss.
  if (std::fabs(m.Determinant()) < 1e-12f) return std::nullopt;
  Vec3 world = ScreenToWorld(screen, camera);
  return m.Inverse().Apply(world.xy());
}

bool RectUtility::RectangleContainsScreenPoint(const Transform& rect, Vec2 screen, const Camera* camera) {
  auto local = ScreenPointToLocalPointInRectangle(rect, screen, camera);
  return local && rect.rect().Contains(*local);
}

Camera* RectUtility::CameraFor(const Object* object) {
  Canvas* canvas = Canvas::RootCanvasOf(object);
  // A null from an overlay canvas is passed on as it is; only objects without any canvas fall back
  // to the main camera.
  if (canvas) return canvas->EffectiveCamera();
  return Camera::main();
}

Rect RectUtility::ScreenBounds(const Transform& rect) {
  const Camera* cam = CameraFor(rect.object());
  auto corners = rect.GetWorldCorners();
  // The inverted starting limits let the first corner set both ends. Taking all corners gives an
  // upright box even for a rotated rectangle.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (auto& c : corners) {
    Vec2 s = WorldToScreen(c, cam);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  return Rect::MinMax(lo, hi);
}

}  // namespace sw
