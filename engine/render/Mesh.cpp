/*
 * Builds a mesh as one shared vertex and index array, cut into sections that each cover a
 * consecutive run of indices with one texture and blend mode; rectangles become quads, and quads
 * become triangles in the last section.
 */
#include "engine/render/Mesh.h"

namespace sw {

void Mesh::BeginSection(std::shared_ptr<Texture> texture, BlendMode blend) {
  MeshSection s;
  s.texture = std::move(texture);
  s.blend = blend;
  s.firstIndex = static_cast<uint32_t>(indices.size());
  sections.push_back(std::move(s));
}

void Mesh::EnsureSection() {
  if (sections.empty()) BeginSection(nullptr);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // Without a section the triangle would belong to no draw, so an untextured one is opened.
  EnsureSection();
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  sections.back().indexCount += 3;
}

void Mesh::AddQuad(const MeshVertex& bl, const MeshVertex& tl, const MeshVertex& tr, const MeshVertex& br) {
  // With 4 vertices already present the corners become 4 to 7, giving triangles 4, 5, 6 and 4, 6,
  // 7.
  uint32_t i0 = AddVertex(bl), i1 = AddVertex(tl), i2 = AddVertex(tr), i3 = AddVertex(br);
  AddTriangle(i0, i1, i2);
  AddTriangle(i0, i2, i3);
}

void Mesh::AddRect(Rect r, Color color, Rect uv) {
  // Local y points up while texture rows run down: the top edge samples uv.y.
  AddQuad({{r.x, r.y}, color, {uv.x, uv.y + uv.height}}, {{r.x, r.y + r.height}, color, {uv.x, uv.y}},
          {{r.x + r.width, r.y + r.height}, color, {uv.x + uv.width, uv.y}},
          {{r.x + r.width, r.y}, color, {uv.x + uv.width, uv.y + uv.height}});
}

}  // namespace sw
