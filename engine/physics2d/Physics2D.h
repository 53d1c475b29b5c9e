#pragma once
// 2D colliders and point queries. A box collider is a rectangle in its
// object's local space (centre `offset`, extent `size`); a query point is
// taken into that space through the object's full transform, so rotation and
// scale of the object and of every parent are honoured exactly (also
// non-uniform scale under rotation, where the box becomes a parallelogram).

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace sw {

class Collider2D : public Component {
 public:
  const char* kind() const override { return "Collider2D"; }
  // Whether the world point lies inside (edges count as inside).
  virtual bool OverlapPoint(Vec2 worldPoint) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
 public:
  const char* kind() const override { return "BoxCollider2D"; }
  void Dump(DumpFields& out) const override;
  bool OverlapPoint(Vec2 worldPoint) const override;

  Vec2 size{1, 1};
  Vec2 offset{};
};

class Physics2D {
 public:
  // Every enabled collider on an active object under the world point, in the
  // order they were enabled.
  static std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint);
  // The first of those, or null.
  static Collider2D* OverlapPoint(Vec2 worldPoint);
};

}  // namespace sw
