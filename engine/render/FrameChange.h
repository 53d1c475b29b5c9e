#pragma once
// Tells whether a frame's draw list would put anything on the screen other
// than the last frame drawn: the same triangles, colours, texture coordinates,
// clips and blends, from the same textures at the same versions. A window
// that sees nothing changed skips drawing and presenting and waits for the
// next event or frame time instead (docs/architecture.md, Drawing).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/DrawList.h"

namespace sw {

class FrameChangeTracker {
 public:
  // True when nothing was remembered yet or `list` differs from what was.
  bool Changed(const DrawList& list) const;
  void Remember(const DrawList& list);
  // The next frame counts as changed (the window was exposed or resized, a screenshot drew into it).
  void Forget() { valid_ = false; }

 private:
  struct Command {
    uint64_t texture = 0, version = 0;
    BlendMode blend = BlendMode::Alpha;
    std::optional<RectInt> clip;
    uint32_t firstIndex = 0, indexCount = 0;
    bool operator==(const Command&) const = default;
  };
  static Command Describe(const DrawCommand& c);

  bool valid_ = false;
  std::vector<DrawVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
};

}  // namespace sw
