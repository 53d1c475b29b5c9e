#pragma once
// Backdrops drawn by the generator: the far layers of each theme's scenery
// (sky, sea, forest, farm, kitchen, space, town ...). The midground and the
// foreground are the stage's (Stage.h). All drawing is vector work with cairo
// and depends only on the random stream, so it is reproducible.

#include <cairo.h>

#include <set>
#include <string>
#include <vector>

#include "tools/contentgen/Image.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Random.h"

namespace sw::contentgen {

// The back layers of a theme over the whole width x height.
// Scenery that looks like one of the `avoid` objects (the space sky's planets
// beside a hidden planet) is left out.
void DrawBackdrop(cairo_t* cr, Theme theme, int width, int height, Random& rng,
                  const std::set<std::string>& avoid = {});

}  // namespace sw::contentgen
