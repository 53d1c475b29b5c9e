#pragma once
// Graphics are the components that draw: each fills a mesh in its rectangle's
// local space, cached until something marks it dirty; the scene renderer
// transforms it to the screen every drawn frame. Mesh modifiers on the same
// object (shadow, outline) change the vertices whenever the mesh is rebuilt.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace sw {

class Material;

class Graphic : public Component {
 public:
  const char* kind() const override { return "Graphic"; }
  void Dump(DumpFields& out) const override;

  Color color() const { return color_; }
  void SetColor(Color c);
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { SetColor(color_.WithAlpha(a)); }
  // Whether taps stop at this graphic (the pointer raycast looks at it).
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  void SetVerticesDirty() { dirty_ = true; }
  // The mesh in local space, rebuilt when dirty or when the rectangle's size changed.
  const Mesh& GetMesh();

 protected:
  // Fills `mesh` (already cleared) in local space; vertex colours include color().
  virtual void PopulateMesh(Mesh& mesh) = 0;
  void OnEnable() override { dirty_ = true; }

 private:
  Color color_ = Color::White();
  Mesh mesh_;
  bool dirty_ = true;
  Rect lastRect_;
};

class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(Mesh& mesh) = 0;

 protected:
  void OnEnable() override { MarkGraphicDirty(); }
  void OnDisable() override { MarkGraphicDirty(); }
  void MarkGraphicDirty();
};

// Multiplies the alpha of every graphic below it; can stop taps.
class CanvasGroup : public Component {
 public:
  const char* kind() const override { return "CanvasGroup"; }
  void Dump(DumpFields& out) const override;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips everything below it to its rectangle on screen (axis-aligned).
class RectMask2D : public Component {
 public:
  const char* kind() const override { return "RectMask2D"; }
};

// A texture (or a plain colour when it has none) stretched over the rectangle.
class RawImage : public Graphic {
 public:
  const char* kind() const override { return "RawImage"; }
  void Dump(DumpFields& out) const override;
  std::shared_ptr<Texture> texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    SetVerticesDirty();
  }
  Rect uvRect{0, 0, 1, 1};

 protected:
  void PopulateMesh(Mesh& mesh) override;

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace sw
