#pragma once
// Every scene object has a transform. Objects on a canvas use the anchored
// rectangle model as well: the rectangle's size follows the parent's
// rectangle through the anchors, and the object's local position is its
// anchored position measured from the anchor reference point.
//
// Conventions: x right, y up, rotation in degrees counter-clockwise about the
// screen axis, corners listed bottom-left, top-left, top-right, bottom-right.

#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vec.h"

namespace sw {

class Object;

class Transform {
 public:
  explicit Transform(Object* owner) : owner_(owner) {}

  Object* object() const { return owner_; }
  Transform* parent() const;

  // --- local values
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // --- world values
  Vec3 position() const;
  void SetPosition(Vec3 world);
  // Sum of the rotations up the chain (exact when scales are uniform).
  float rotation() const;
  void SetRotation(float worldDegrees);
  // Product of the scales up the chain.
  Vec3 lossyScale() const;

  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // --- anchored rectangle
  bool isRect() const { return isRect_; }
  void SetIsRect(bool v) { isRect_ = v; }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetPivot(Vec2 v) { pivot_ = v; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  // Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  void SetSize(Vec2 size);
  // Stretch to fill the parent with the given insets (left, bottom) and (right, top).
  void StretchToParent(Vec2 offsetMin = {}, Vec2 offsetMax = {});
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The rectangle in local space (pivot at the origin).
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  std::array<Vec3, 4> GetWorldCorners() const;
  std::array<Vec3, 4> GetLocalCorners() const;

 private:
  // Point of the parent's local space from which the anchored position is measured.
  Vec2 AnchorReference() const;

  Object* owner_;
  Vec3 localPosition_{};  // for rectangles only z is used; x and y come from the anchors
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  bool isRect_ = false;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace sw
