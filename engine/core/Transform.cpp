/*
 * Computes a transform's local and world values on demand by walking up the owner's parents, with
 * nothing cached, so a change to a parent shows at the next read. Rectangles take their size and
 * anchor point from the parent's rect(), and LocalToWorld() composes local position, rotation and
 * scale up to the root. Setters solve the same equations backwards with the anchors and pivot of
 * the moment, so set those first.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace sw {

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// Blends the two anchor points by the pivot. In a parent 200 wide with pivot 0.5, x runs from -100
// to 100; anchors 0 and 0.5 give -100 and 0, and a pivot of 0.5 yields -50.
Vec2 Transform::AnchorReference() const {
  Transform* p = parent();
  if (!p || !p->isRect()) return {};
  Rect pr = p->rect();
  Vec2 amin = pr.min() + Vec2::Scale(pr.size(), anchorMin_);
  Vec2 amax = pr.min() + Vec2::Scale(pr.size(), anchorMax_);
  return amin + Vec2::Scale(amax - amin, pivot_);
}

Vec3 Transform::localPosition() const {
  if (!isRect_) return localPosition_;
  Vec2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
  if (isRect_) {
    anchoredPosition_ = p.xy() - AnchorReference();
    localPosition_.z = p.z;
  } else {
    localPosition_ = p;
  }
}

Affine2 Transform::LocalToWorld() const {
  Vec3 lp = localPosition();
  Affine2 local = Affine2::TRS(lp.xy(), localRotation_, localScale_.xy());
  Transform* p = parent();
  return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::position() const {
  Vec3 lp = localPosition();
  Transform* p = parent();
  if (!p) return lp;
  Vec2 w = p->LocalToWorld().Apply(lp.xy());
  return {w.x, w.y, p->position().z + lp.z};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  Vec2 l = p->WorldToLocal().Apply(world.xy());
  // Depth is added along the chain, untouched by scale or rotation, so subtracting the parent's z
  // undoes position().
  SetLocalPosition({l.x, l.y, world.z - p->position().z});
}

float Transform::rotation() const {
  Transform* p = parent();
  return localRotation_ + (p ? p->rotation() : 0.0f);
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = parent();
  localRotation_ = worldDegrees - (p ? p->rotation() : 0.0f);
}

Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec2 w = LocalToWorld().Apply(local.xy());
  return {w.x, w.y, position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec2 l = WorldToLocal().Apply(world.xy());
  return {l.x, l.y, world.z - position().z};
}

Rect Transform::rect() const {
  Vec2 parentSize{};
  Transform* p = parent();
  if (p && p->isRect()) parentSize = p->rect().size();
  // A parent 200 wide, anchors 0 and 1 and a sizeDelta of -20 give 200 * 1 - 20 = 180; with pivot
  // 0.5 the left edge is then -90.
  Vec2 size = Vec2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void Transform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 parentSize{};
  Transform* p = parent();
  if (p && p->isRect()) parentSize = p->rect().size();
  if (axis == 0)
    sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

void Transform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(0, size.x);
  SetSizeWithCurrentAnchors(1, size.y);
}

Vec2 Transform::offsetMin() const {
  return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_);
}
Vec2 Transform::offsetMax() const {
  return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2{1, 1} - pivot_);
}

void Transform::SetOffsetMin(Vec2 v) {
  // Moves the lower-left corner and holds offsetMax() still: raising the offset by 10 at pivot 0.5
  // takes 10 off sizeDelta and adds 5 to anchoredPosition, so the upper edge changes by 5 - 10 *
  // 0.5 = 0.
  Vec2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vec2::Scale(offset, Vec2{1, 1} - pivot_);
}

void Transform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vec2::Scale(offset, pivot_);
}

void Transform::StretchToParent(Vec2 offMin, Vec2 offMax) {
  isRect_ = true;
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  SetOffsetMin(offMin);
  // Insets count inwards, so the right and top ones are negated: insets 10 and 20 become offsets
  // 10 and -20, hence a sizeDelta of -30 whatever it was before.
  SetOffsetMax(-offMax);
}

std::array<Vec3, 4> Transform::GetLocalCorners() const {
  Rect r = rect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0},
          Vec3{r.x + r.width, r.y, 0}};
}

std::array<Vec3, 4> Transform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  Affine2 m = LocalToWorld();
  float z = position().z;
  for (auto& c : corners) {
    Vec2 w = m.Apply(c.xy());
    c = {w.x, w.y, z};
  }
  return corners;
}

}  // namespace sw
