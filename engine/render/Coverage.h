#pragma once
// What of a frame's draws is left to rasterize once the opaque rectangles drawn over them are
// taken away. On a CPU rasterizer (Mesa's llvmpipe, the browser's SwiftShader, and fill rates
// like theirs on low-end tablets) a frame's cost is the pixels its draws cover: the backdrop
// under the puzzle's picture, drawn whole and then painted over, was a screen's worth of
// pixels a frame for nothing. Each draw is cut to the parts of its own clip that no later
// opaque rectangle (an opaque picture or a plain colour, drawn without blending, as an
// axis-aligned quad) covers wholly; a draw covered everywhere is left out. The cut is made with
// clip rectangles, so what is drawn is the same pixels as before.
//
// Also the fill figure: how many layers of pixels a frame's draws cover, per pixel of the
// screen, for the benchmarks' overdraw figures.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"

namespace sw {

// One command of a draw list, drawn within one clip rectangle (screen pixels, top-left origin).
struct DrawPart {
  uint32_t command = 0;
  RectInt clip;
};

// The parts to draw of every command of `list`, in order. `blends[k]` is how command k is drawn:
// without blending (None), its axis-aligned quads hide what is beneath them. A command
// keeps at most four parts; one that a later rectangle would cut into more keeps more of itself.
// Returns whether one opaque rectangle covers the whole screen (the frame needs no clearing then).
bool PlanVisibleParts(const DrawList& list, std::span<const BlendMode> blends, RectInt screen,
                      std::vector<DrawPart>& out);

// The screen pixels the triangles of command `command` cover within `clip`, counted as areas.
double CoveredPixels(const DrawList& list, uint32_t command, RectInt clip);

}  // namespace sw
