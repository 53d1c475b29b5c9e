/*
 * Draws tinted, shifted copies of a graphic's mesh beneath the graphic itself. The setters store a
 * value and mark the graphic dirty, so the change shows at the next rebuild. ModifyMesh picks the
 * offsets, and AddCopies does the work for both effects.
 */
#include "engine/ui/MeshEffects.h"

#include <vector>

namespace sw {

void Shadow::Dump(DumpFields& out) const {
  out.Add("effectColor", effectColor_);
  out.Add("effectDistance", effectDistance_);
}

void Shadow::SetEffectColor(Color c) {
  effectColor_ = c;
  MarkGraphicDirty();
}

void Shadow::SetEffectDistance(Vec2 d) {
  effectDistance_ = d;
  MarkGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool use) {
  useGraphicAlpha_ = use;
  MarkGraphicDirty();
}

void Shadow::ModifyMesh(Mesh& mesh) {
  Vec2 offset = effectDistance_;
  AddCopies(mesh, &offset, 1);
}

// Builds a new mesh with the copies first and the original last, since later triangles cover
// earlier ones, then replaces the input. An empty mesh stays untouched.
void Shadow::AddCopies(Mesh& mesh, const Vec2* offsets, size_t count) const {
  if (mesh.vertices.empty() || count == 0) return;
  Mesh result;
  result.vertices.reserve(mesh.vertices.size() * (count + 1));
  result.indices.reserve(mesh.indices.size() * (count + 1));
  // Each copy gets its own vertices, remapped as the sections are copied.
  std::vector<uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
  for (size_t copy = 0; copy < count; ++copy) {
    // Without this reset a second copy would reuse the first one's vertices and its offset. Within
    // a copy, shared corners stay shared: a quad's 6 indices make 4 vertices.
    std::fill(remap.begin(), remap.end(), UINT32_MAX);
    for (const MeshSection& s : mesh.sections) {
      if (s.blend == BlendMode::Additive || s.indexCount == 0) continue;
      result.BeginSection(s.texture, s.blend);
      for (uint32_t i = 0; i < s.indexCount; i += 3) {
        uint32_t tri[3];
        for (int k = 0; k < 3; ++k) {
          uint32_t src = mesh.indices[s.firstIndex + i + k];
          if (remap[src] == UINT32_MAX) {
            MeshVertex v = mesh.vertices[src];
            v.position += offsets[copy];
            // With effect alpha 0.5, a vertex at alpha 0.4 gives 0.2, so the copy fades along with
            // the graphic.
            float a = effectColor_.a * (useGraphicAlpha_ ? v.color.a : 1.0f);
            v.color = effectColor_.WithAlpha(a);
            remap[src] = result.AddVertex(v);
          }
          tri[k] = remap[src];
        }
        result.AddTriangle(tri[0], tri[1], tri[2]);
      }
    }
  }
  // The graphic itself, on top.
  const auto base = static_cast<uint32_t>(result.vertices.size());
  // The original indices shift by base: for a quad with one copy, base is 4 and index 2 becomes 6.
  result.vertices.insert(result.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  for (const MeshSection& s : mesh.sections) {
    result.BeginSection(s.texture, s.blend);
    for (uint32_t i = 0; i < s.indexCount; i += 3) {
      result.AddTriangle(base + mesh.indices[s.firstIndex + i], base + mesh.indices[s.firstIndex + i + 1],
                         base + mesh.indices[s.firstIndex + i + 2]);
    }
  }
  mesh = std::move(result);
}

void Outline::Dump(DumpFields& out) const {
  Shadow::Dump(out);
  out.Add("eightCopies", eightCopies_);
}

void Outline::SetEightCopies(bool eight) {
  eightCopies_ = eight;
  MarkGraphicDirty();
}

void Outline::ModifyMesh(Mesh& mesh) {
  const Vec2 d = effectDistance();
  // The diagonals must stay first, because four-copy mode passes only the first four entries.
  const Vec2 offsets[8] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y},
                           {d.x, 0},   {-d.x, 0},   {0, d.y},    {0, -d.y}};
  AddCopies(mesh, offsets, eightCopies_ ? 8 : 4);
}

}  // namespace sw
