/*
 * Collects a frame's triangles into shared vertex and index arrays, plus commands that each cover
 * a run of indices with one texture, blend and clip. Rectangles go through the same path as other
 * triangles, which stamps the current clip on the command. Clips must therefore be pushed before
 * the drawing they limit and popped after it.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace sw {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  // Dropping the clip and its stack keeps an unmatched PushClip() from limiting what is added
  // next.
  clip_.reset();
  clipStack_.clear();
}

void DrawList::AddTriangles(const std::shared_ptr<Texture>& texture, BlendMode blend,
                            const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount) {
  if (indexCount == 0 || vertexCount == 0) return;
  // Blended triangles that are wholly transparent change no pixel: a faded-out overlay over the
  // whole screen would still cost the rasterizer every one of its pixels.
  if (blend == BlendMode::Alpha || blend == BlendMode::Additive) {
    bool visible = false;
    for (size_t i = 0; i < vertexCount && !visible; ++i) visible = vertices[i].color.a > 0;
    if (!visible) return;
  }
  // Taken before the insert, since the caller's indices count from 0: with 4 vertices stored, 0,
  // 1, 2 become 4, 5, 6.
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  // Only the last command may grow, which preserves drawing order: textures A, B, A make three
  // commands.
  bool extend = !commands_.empty() && commands_.back().texture == texture &&
                commands_.back().blend == blend && commands_.back().clip == clip_;
  if (!extend) {
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.clip = clip_;
    cmd.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(std::move(cmd));
  }
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  commands_.back().indexCount += static_cast<uint32_t>(indexCount);
}

void DrawList::AddRect(Rect r, Color color, const std::shared_ptr<Texture>& texture, Rect uv,
                       BlendMode blend) {
  const DrawVertex v[4] = {
      {{r.x, r.y}, color, {uv.x, uv.y}},
      {{r.x + r.width, r.y}, color, {uv.x + uv.width, uv.y}},
      {{r.x + r.width, r.y + r.height}, color, {uv.x + uv.width, uv.y + uv.height}},
      {{r.x, r.y + r.height}, color, {uv.x, uv.y + uv.height}},
  };
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(texture, blend, v, 4, idx, 6);
}

void DrawList::PushClip(RectInt clip) {
  // Saved even when there is no clip, so the matching PopClip() returns to drawing unclipped.
  clipStack_.push_back(clip_);
  if (clip_) {
    // Intersect with the enclosing clip.
    int x0 = std::max(clip.x, clip_->x), y0 = std::max(clip.y, clip_->y);
    int x1 = std::min(clip.x + clip.width, clip_->x + clip_->width);
    int y1 = std::min(clip.y + clip.height, clip_->y + clip_->height);
    // Clips that don't meet give size 0, not a negative one: x 0..10 inside 20..30 has x0 = 20, x1
    // = 10, width 0.
    clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clip_ = clip;
}

void DrawList::PopClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

}  // namespace sw
