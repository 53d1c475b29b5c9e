#pragma once
// Walks the loaded scenes and fills the frame's draw list: root canvases in
// order of sorting order, then scene load order, then hierarchy; inside a
// canvas, depth first in sibling order (later siblings on top). Canvas groups
// multiply alpha and rectangle masks clip. Objects under no canvas are drawn
// first, through the main camera.

#include <vector>

#include "engine/render/DrawList.h"

namespace sw {

class Object;
class Graphic;
class Camera;

// What is drawn, in drawing order: first the roots under no canvas (through the
// main camera), then the root canvases sorted by sorting order and scene load
// order. The pointer raycast walks the same order backwards.
struct DrawOrder {
  struct Layer {
    Object* root;
    const Camera* camera;  // null for an overlay canvas
    int sortingOrder;
    uint64_t sceneSerial;  // load order of its scene
  };
  std::vector<Object*> looseRoots;
  std::vector<Layer> canvases;
};

class SceneRenderer {
 public:
  static DrawOrder CollectDrawOrder();
  static void BuildDrawList(DrawList& out);
  // World-to-screen (top-left origin, y down) for the canvas or camera that draws `object`.
  static Affine2 WorldToScreenFor(const Object* object);
};

}  // namespace sw
