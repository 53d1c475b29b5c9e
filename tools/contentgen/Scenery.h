#pragma once
// Backdrops drawn by the generator: the far layers of each theme's scenery
// (sky, sea, forest, farm, kitchen, space, town ...). The midground and the
// foreground are the stage's (Stage.h). All drawing is vector work with cairo
// and depends only on the random stream, so it is reproducible.

#include <cairo.h>

#include <vector>

#include "tools/contentgen/Image.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Random.h"

namespace sw::contentgen {

// The back layers of a theme over the whole width x height.
void DrawBackdrop(cairo_t* cr, Theme theme, int width, int height, Random& rng);

}  // namespace sw::contentgen
