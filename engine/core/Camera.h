#pragma once
// The orthographic camera, canvases and the canvas scaler, and the
// conversions between screen points and rectangles.
//
// Screen points are pixels with the origin at the bottom-left corner and y
// upwards (touch positions use the same convention). A canvas in camera mode
// sits in front of its camera and is scaled so that its rectangle fills the
// view; an overlay canvas lives in screen pixels.

#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace sw {

class Camera : public Component {
 public:
  const char* kind() const override { return "Camera"; }
  // Half the view height in world units.
  float orthographicSize = 5;
  bool isMain = true;

  // The first enabled main camera on an active object, or null.
  static Camera* main();

  float unitsPerPixel() const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class CanvasScaler : public Component {
 public:
  enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
  const char* kind() const override { return "CanvasScaler"; }
  Mode mode = Mode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  // On screens narrower than the reference, match the width instead, so a
  // layout made for the reference width is never cut at the sides (tall phones).
  bool keepReferenceWidth = false;
  float scaleFactor = 1;  // for ConstantPixelSize
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  const char* kind() const override { return "Canvas"; }

  RenderMode renderMode = RenderMode::ScreenSpaceCamera;
  Ref<Camera> worldCamera;  // camera mode; null means the main camera
  float planeDistance = 100;
  int sortingOrder = 0;
  bool overrideSorting = false;  // for nested canvases

  // Lays the root canvas's rectangle over the screen (done every frame too).
  void Apply();
  bool isRootCanvas() const;
  float scaleFactor() const { return scaleFactor_; }
  // The camera that converts screen points for this canvas (null in overlay mode).
  Camera* EffectiveCamera() const;
  // Canvas that an object belongs to (the nearest root canvas above it), or null.
  static Canvas* RootCanvasOf(const Object* object);
  // Re-applies every root canvas (the engine calls this at the start of each frame).
  static void ApplyAll();

 protected:
  void OnAttach() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

// Screen and rectangle conversions. `camera` null means an overlay canvas
// (world units are screen pixels).
class RectUtility {
 public:
  static Vec3 ScreenToWorld(Vec2 screen, const Camera* camera);
  static Vec2 WorldToScreen(Vec3 world, const Camera* camera);
  // The screen point in the rectangle's local space; nullopt when the transform cannot be inverted.
  static std::optional<Vec2> ScreenPointToLocalPointInRectangle(const Transform& rect, Vec2 screen,
                                                                const Camera* camera);
  static bool RectangleContainsScreenPoint(const Transform& rect, Vec2 screen, const Camera* camera);
  // Camera of the canvas the object belongs to (null for overlay canvases or none).
  static Camera* CameraFor(const Object* object);
  // On-screen bounding box (x, y = bottom-left corner, y up) of an object's rectangle.
  static Rect ScreenBounds(const Transform& rect);
};

}  // namespace sw
