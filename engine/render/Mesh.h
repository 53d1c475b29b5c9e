#pragma once
// A graphic's mesh in its own rectangle's local space, before the transform
// and the camera. Sections let one graphic draw with several textures or
// blend modes (a sprite and its additive shine band, say).

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"

namespace sw {

struct MeshVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

struct MeshSection {
  std::shared_ptr<Texture> texture;
  BlendMode blend = BlendMode::Alpha;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<MeshSection> sections;

  void Clear() {
    vertices.clear();
    indices.clear();
    sections.clear();
  }
  // Starts a new section; later triangles go into it.
  void BeginSection(std::shared_ptr<Texture> texture, BlendMode blend = BlendMode::Alpha);
  // A quad from corners given bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const MeshVertex& bl, const MeshVertex& tl, const MeshVertex& tr, const MeshVertex& br);
  // An axis-aligned quad; uv given with v downwards (texture rows top to bottom).
  void AddRect(Rect local, Color color, Rect uv = {0, 0, 1, 1});
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  uint32_t AddVertex(const MeshVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
  }

 private:
  void EnsureSection();
};

}  // namespace sw
