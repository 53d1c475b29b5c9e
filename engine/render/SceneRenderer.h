#pragma once
// Walks the loaded scenes and fills the frame's draw list: root canvases in
// order of sorting order, then scene load order, then hierarchy; inside a
// canvas, depth first in sibling order (later siblings on top). Canvas groups
// multiply alpha and rectangle masks clip. Objects under no canvas are drawn
// first, through the main camera.

#include "engine/render/DrawList.h"

namespace sw {

class Object;
class Graphic;

class SceneRenderer {
 public:
  static void BuildDrawList(DrawList& out);
  // World-to-screen (top-left origin, y down) for the canvas or camera that draws `object`.
  static Affine2 WorldToScreenFor(const Object* object);
};

}  // namespace sw
