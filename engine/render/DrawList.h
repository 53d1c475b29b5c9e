#pragma once
// The flat list of textured, vertex-coloured triangles that a frame draws.
// Positions are screen pixels with the origin at the top-left corner and y
// downwards (the backend's convention); the scene renderer converts from
// world space when it fills the list.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace sw {

enum class BlendMode { Alpha, Additive, Multiply, None };

struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

struct DrawCommand {
  std::shared_ptr<Texture> texture;  // null: plain colour
  BlendMode blend = BlendMode::Alpha;
  std::optional<RectInt> clip;  // screen pixels, top-left origin
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList {
 public:
  void Clear();
  // Appends triangles; consecutive calls with the same texture, blend and clip
  // share one command. Alpha-blended or additive triangles whose every vertex
  // has alpha 0 draw nothing and are left out.
  void AddTriangles(const std::shared_ptr<Texture>& texture, BlendMode blend, const DrawVertex* vertices,
                    size_t vertexCount, const uint32_t* indices, size_t indexCount);
  // An axis-aligned rectangle in screen pixels (top-left origin), whole texture or plain colour.
  void AddRect(Rect screenRect, Color color, const std::shared_ptr<Texture>& texture = nullptr,
               Rect uv = {0, 0, 1, 1}, BlendMode blend = BlendMode::Alpha);

  void PushClip(RectInt clip);
  void PopClip();
  const std::optional<RectInt>& currentClip() const { return clip_; }

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t triangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand> commands_;
  std::optional<RectInt> clip_;
  std::vector<std::optional<RectInt>> clipStack_;
};

}  // namespace sw
