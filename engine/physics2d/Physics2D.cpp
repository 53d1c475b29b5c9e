#include "engine/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {
namespace {

// Colliders that are enabled on active objects, in the order they were enabled.
struct ColliderRegistry {
  std::vector<Ref<Collider2D>> colliders;
};

ColliderRegistry& Registry() {
  return Engine::Get().Service<ColliderRegistry>();
}

}  // namespace

void Collider2D::OnEnable() {
  Registry().colliders.push_back(this);
}

void Collider2D::OnDisable() {
  auto& list = Registry().colliders;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Ref<Collider2D>& r) { return !r || r.get() == this; }),
             list.end());
}

void BoxCollider2D::Dump(DumpFields& out) const {
  out.Add("enabled", enabled());
  out.Add("size", size);
  out.Add("offset", offset);
}

bool BoxCollider2D::OverlapPoint(Vec2 worldPoint) const {
  Affine2 m = transform().LocalToWorld();
  // A collapsed transform (scale 0 on an axis) covers no area.
  if (std::fabs(m.Determinant()) < 1e-12f) return false;
  Vec2 local = m.Inverse().Apply(worldPoint) - offset;
  // A relative tolerance keeps points on an edge inside despite rounding in the inverse.
  Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  float edge = std::max(half.x, half.y) * 1e-5f;
  return std::fabs(local.x) <= half.x + edge && std::fabs(local.y) <= half.y + edge;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint) {
  std::vector<Collider2D*> out;
  for (auto& ref : Registry().colliders) {
    Collider2D* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || c->isDestroyPending()) continue;
    if (c->OverlapPoint(worldPoint)) out.push_back(c);
  }
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint) {
  auto all = OverlapPointAll(worldPoint);
  return all.empty() ? nullptr : all.front();
}

}  // namespace sw
