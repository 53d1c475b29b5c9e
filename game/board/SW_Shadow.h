#pragma once
// The mark of a found object on the picture: the hidden object's own
// (transparent) image is drawn as a flat, semi-transparent black silhouette,
// shifted 15 units to the image's local left, beside the opaque copy drawn
// over it.

#include "engine/render/Graphic.h"

namespace sprig {

class SW_Shadow : public sw::MeshModifier {
 public:
  const char* kind() const override { return "SW_Shadow"; }
  static constexpr float OFFSET = 15.0f;
  sw::Color m_EffectColor{0, 0, 0, 0.39f};
  void ModifyMesh(sw::Mesh& mesh) override;
};

}  // namespace sprig
