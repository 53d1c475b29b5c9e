/*
 * Detects whether a draw list differs from the last one remembered, by keeping copies of its
 * vertices and indices and a summary of each command. Without a valid remembered list, the answer
 * is that it changed.
 */
#include "engine/render/FrameChange.h"

#include <cstring>

namespace sw {

// The version makes new content in the same texture count as a change, and no texture is kept
// alive by the summary.
FrameChangeTracker::Command FrameChangeTracker::Describe(const DrawCommand& c) {
  return {c.texture ? c.texture->id() : 0,
          c.texture ? c.texture->version() : 0,
          c.blend,
          c.clip,
          c.firstIndex,
          c.indexCount};
}

bool FrameChangeTracker::Changed(const DrawList& list) const {
  if (!valid_) return true;
  const auto& v = list.vertices();
  const auto& i = list.indices();
  const auto& c = list.commands();
  // Equal sizes keep the indexing and memcmp below within both arrays.
  if (v.size() != vertices_.size() || i.size() != indices_.size() || c.size() != commands_.size())
    return true;
  for (size_t k = 0; k < c.size(); ++k) {
    if (!(Describe(c[k]) == commands_[k])) return true;
  }
  // Vertices are plain floats: compared as written, bit for bit.
  static_assert(sizeof(DrawVertex) == 8 * sizeof(float));
  // Bitwise comparison means 0.0 and -0.0 count as different.
  if (!v.empty() && std::memcmp(v.data(), vertices_.data(), v.size() * sizeof(DrawVertex)) != 0) return true;
  return !i.empty() && std::memcmp(i.data(), indices_.data(), i.size() * sizeof(uint32_t)) != 0;
}

void FrameChangeTracker::Remember(const DrawList& list) {
  vertices_.assign(list.vertices().begin(), list.vertices().end());
  indices_.assign(list.indices().begin(), list.indices().end());
  commands_.clear();
  commands_.reserve(list.commands().size());
  for (const DrawCommand& c : list.commands()) commands_.push_back(Describe(c));
  valid_ = true;
}

}  // namespace sw
