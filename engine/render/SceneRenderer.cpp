/*
 * Turns the active object trees of the loaded scenes into one draw list in screen pixels. Roots
 * are first split into canvases, which are sorted, and loose roots, which are drawn before them
 * and so lie underneath. A walker then goes down each tree, parent before children, carrying the
 * group alpha and the clip, and emits each graphic's cached mesh transformed to the screen.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"

namespace sw {
namespace {

// Camera projection followed by the flip to a top-left origin.
Affine2 ScreenMatrix(const Camera* camera) {
  const Engine& e = Engine::Get();
  float h = static_cast<float>(e.screenHeight());
  Affine2 flip{1, 0, 0, -1, 0, h};
  // With no camera, world units count as pixels from the bottom-left corner.
  if (!camera) return flip;
  float inv = 1.0f / camera->unitsPerPixel();
  Vec3 cam = camera->transform().position();
  // The camera's position lands at the screen's centre. At 0.5 units per pixel inv is 2, so on a
  // 1080 wide screen with the camera at x 10, world x 11 maps to 540 + 2 = 542.
  Affine2 proj{inv, 0, 0, inv, e.screenWidth() * 0.5f - cam.x * inv, e.screenHeight() * 0.5f - cam.y * inv};
  return flip * proj;
}

struct Walker {
  DrawList& out;
  Affine2 screen;
  std::vector<DrawVertex> scratch;

  void Walk(Object* o, float alpha) {
    if (!o->activeInHierarchy()) return;
    if (auto* group = o->GetComponent<CanvasGroup>()) {
      // Nested groups multiply: 0.5 inside 0.5 draws at 0.25, unless the inner one ignores its
      // parents and starts afresh from its own alpha.
      alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    bool clipped = false;
    if (auto* mask = o->GetComponent<RectMask2D>(); mask && mask->isActiveAndEnabled()) {
      auto corners = o->transform().GetWorldCorners();
      Affine2 m = screen;
      // Starts inside out, so the first corner sets all four bounds. A rotated mask clips to the
      // box around its corners.
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (auto& c : corners) {
        Vec2 p = m.Apply(c.xy());
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      // Rounds outwards so partly covered pixels stay in: 10.4 to 20.2 becomes x 10, width 11.
      int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
      out.PushClip({ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy});
      clipped = true;
    }
    if (alpha > 0) {
      for (auto& c : o->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || g->isDestroyPending()) continue;
        Emit(*g, alpha);
      }
      for (size_t i = 0; i < o->childCount(); ++i) Walk(o->child(i), alpha);
    }
    // Popped only after the children, which the clip must cover, and exactly once per push.
    if (clipped) out.PopClip();
  }

  void Emit(Graphic& g, float alpha) {
    const Mesh& mesh = g.GetMesh();
    if (mesh.indices.empty()) return;
    Affine2 m = screen * g.transform().LocalToWorld();
    // The cached mesh stays untouched, since group alpha and transform can change without marking
    // it dirty.
    scratch.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const MeshVertex& v = mesh.vertices[i];
      Color c = v.color;
      c.a *= alpha;
      scratch[i] = {m.Apply(v.position), c, v.uv};
    }
    for (const MeshSection& s : mesh.sections) {
      if (s.indexCount == 0) continue;
      // Sections index into the shared vertex array; the draw list rebases them.
      out.AddTriangles(s.texture, s.blend, scratch.data(), scratch.size(), mesh.indices.data() + s.firstIndex,
                       s.indexCount);
    }
  }
};

}  // namespace

Affine2 SceneRenderer::WorldToScreenFor(const Object* object) {
  Canvas* canvas = Canvas::RootCanvasOf(object);
  return ScreenMatrix(canvas ? canvas->EffectiveCamera() : Camera::main());
}

DrawOrder SceneRenderer::CollectDrawOrder() {
  World& world = Engine::Get().world();
  DrawOrder order;
  auto collect = [&](Scene* scene) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      Object* r = scene->root(i);
      if (!r->activeInHierarchy()) continue;
      if (auto* canvas = r->GetComponent<Canvas>(); canvas && canvas->enabled()) {
        order.canvases.push_back({r, canvas->EffectiveCamera(), canvas->sortingOrder, scene->loadSerial()});
      } else {
        order.looseRoots.push_back(r);
      }
    }
  };
  for (auto& s : world.scenes()) collect(s.get());
  collect(world.persistentScene());
  // Stable, so canvases equal in both keys keep the order they were collected in, which is their
  // root order within a scene.
  std::stable_sort(order.canvases.begin(), order.canvases.end(),
                   [](const DrawOrder::Layer& a, const DrawOrder::Layer& b) {
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                     return a.sceneSerial < b.sceneSerial;
                   });
  return order;
}

void SceneRenderer::BuildDrawList(DrawList& out) {
  DrawOrder order = CollectDrawOrder();
  if (!order.looseRoots.empty()) {
    Walker w{out, ScreenMatrix(Camera::main()), {}};
    // A canvas nested under a plain root still draws through its own camera.
    for (Object* r : order.looseRoots) w.Walk(r, 1.0f);
  }
  for (const DrawOrder::Layer& l : order.canvases) {
    Walker w{out, ScreenMatrix(l.camera), {}};
    w.Walk(l.root, 1.0f);
  }
}

}  // namespace sw
