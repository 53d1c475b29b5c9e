/*
 * Rebuilds a graphic's mesh lazily: setters and modifiers only raise the dirty flag, and the next
 * GetMesh call clears the mesh, lets the subclass fill it and passes it through the enabled
 * modifiers.
 */
#include "engine/render/Graphic.h"

#include "engine/core/Object.h"

namespace sw {

void Graphic::Dump(DumpFields& out) const {
  out.Add("color", color_);
  out.Add("raycastTarget", raycastTarget);
}

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  dirty_ = true;
}

const Mesh& Graphic::GetMesh() {
  Rect r = transform().rect();
  // The whole rectangle is compared, so a shift of its local origin rebuilds as a new size does.
  if (dirty_ || !(r == lastRect_)) {
    mesh_.Clear();
    PopulateMesh(mesh_);
    // Each modifier works on what the one before it left.
    for (auto* modifier : object()->GetComponents<MeshModifier>()) {
      if (modifier->isActiveAndEnabled()) modifier->ModifyMesh(mesh_);
    }
    lastRect_ = r;
    dirty_ = false;
  }
  return mesh_;
}

void MeshModifier::MarkGraphicDirty() {
  if (auto* g = object()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

void CanvasGroup::Dump(DumpFields& out) const {
  out.Add("alpha", alpha);
  out.Add("interactable", interactable);
  out.Add("blocksRaycasts", blocksRaycasts);
}

void RawImage::Dump(DumpFields& out) const {
  Graphic::Dump(out);
  out.Add("texture", texture_ ? texture_->name() : std::string());
}

void RawImage::PopulateMesh(Mesh& mesh) {
  mesh.BeginSection(texture_);
  mesh.AddRect(transform().rect(), color(), uvRect);
}

}  // namespace sw
