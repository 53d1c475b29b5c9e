#pragma once
// Mesh effects for images and texts: they change a graphic's mesh whenever it
// is rebuilt. Shadow adds one tinted copy of the vertices, offset, beneath the
// graphic; Outline adds four copies (the diagonals) or eight (the diagonals and
// the axes). Additive sections (a shine band, say) cast no shadow.

#include "engine/render/Graphic.h"

namespace sw {

class Shadow : public MeshModifier {
 public:
  const char* kind() const override { return "Shadow"; }
  void Dump(DumpFields& out) const override;

  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color c);
  // Offset of the copy in the graphic's local units (x right, y up).
  Vec2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vec2 d);
  // Whether the copy's alpha is multiplied by each vertex's own alpha.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool use);

  void ModifyMesh(Mesh& mesh) override;

 protected:
  // Appends the copies described by `offsets` beneath the mesh's own sections.
  void AddCopies(Mesh& mesh, const Vec2* offsets, size_t count) const;

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vec2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
 public:
  const char* kind() const override { return "Outline"; }
  void Dump(DumpFields& out) const override;
  // Eight copies instead of four, for a rounder outline on thick distances.
  bool eightCopies() const { return eightCopies_; }
  void SetEightCopies(bool eight);

  void ModifyMesh(Mesh& mesh) override;

 private:
  bool eightCopies_ = false;
};

}  // namespace sw
