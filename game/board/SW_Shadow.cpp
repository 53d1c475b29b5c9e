/*
 * Overwrites each vertex's colour, alpha included, and shifts it in place; no vertices are added,
 * so the outline stays.
 */
#include "game/board/SW_Shadow.h"

namespace sprig {

void SW_Shadow::ModifyMesh(sw::Mesh& mesh) {
  if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
  const sw::Color c =
      sw::Color::FromBytes(m_EffectColor.R8(), m_EffectColor.G8(), m_EffectColor.B8(), m_EffectColor.A8());
  for (sw::MeshVertex& v : mesh.vertices) {
    v.color = c;
    v.position.x -= OFFSET;
  }
}

}  // namespace sprig
