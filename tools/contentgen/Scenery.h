#pragma once
// Backgrounds drawn by the generator: layered, themed scenery (sky, sea,
// forest, farm, kitchen, space, town ...), plus small scenery props that serve
// as decoys and foreground details. All drawing is vector work with cairo and
// depends only on the random stream, so it is reproducible.

#include <cairo.h>

#include <vector>

#include "tools/contentgen/Image.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Random.h"

namespace sw::contentgen {

// The back layers of a theme over the whole width x height.
void DrawBackdrop(cairo_t* cr, Theme theme, int width, int height, Random& rng);

// A small scenery shape (bush, rock, shell, flower, bubble ...) inside the square
// (x, y, size); keeps to the square so it can be placed clear of objects.
void DrawProp(cairo_t* cr, Theme theme, double x, double y, double size, Random& rng);

// Foreground details (grass tufts, snow, bubbles ...) that avoid the given rectangles.
void DrawForeground(cairo_t* cr, Theme theme, int width, int height, const std::vector<PixelRect>& keepClear,
                    Random& rng);

}  // namespace sw::contentgen
