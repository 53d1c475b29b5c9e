/*
 * Declares painting calls that draw at once, in the caller's coordinates with y growing downwards,
 * and return nothing. Colours are packed RGB numbers such as 0xFFD54A. The calls may leave the
 * context's source, line width and line cap changed, so set your own before drawing. Those that
 * take a Random advance it, and what they draw depends on where the stream stands.
 */
#pragma once
// The scenery's cairo shapes (Scenery.cpp), shared by the backdrops and the
// props that stand among the objects. Ground-standing shapes take the y of
// the ground they stand on.

#include <cairo.h>

#include "tools/contentgen/Random.h"

namespace sw::contentgen::shapes {

void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, unsigned top, unsigned bottom);
void Hills(cairo_t* cr, int width, int height, double baseY, double amplitude, unsigned color, Random& rng);
void Cloud(cairo_t* cr, double x, double y, double s, double alpha = 0.95);
void RoundTree(cairo_t* cr, double x, double groundY, double s, unsigned leaf, unsigned leafDark);
void PineTree(cairo_t* cr, double x, double groundY, double s, unsigned color);
void Sparkle(cairo_t* cr, double x, double y, double r, unsigned color, double alpha);
void Planet(cairo_t* cr, double x, double y, double r, unsigned color, bool ring);
void Flower(cairo_t* cr, double x, double y, double r, unsigned petal);
// Bush and Rock fill the square (x, y, s) and stand on its bottom edge.
void Bush(cairo_t* cr, double x, double y, double s, unsigned color, unsigned dark);
void Rock(cairo_t* cr, double x, double y, double s, unsigned color);
void Bubble(cairo_t* cr, double x, double y, double r);
void Seaweed(cairo_t* cr, double x, double groundY, double h, unsigned color);
// y is the top edge of the board, whose thickness does not grow with w.
void Shelf(cairo_t* cr, double x, double y, double w, unsigned color);
void Sun(cairo_t* cr, double x, double y, double r);
void Waves(cairo_t* cr, int width, double y, double amplitude, double wavelength, unsigned color,
           double alpha);
void Building(cairo_t* cr, double x, double groundY, double w, double h, unsigned wall, unsigned roof,
              Random& rng);
void Dots(cairo_t* cr, int width, int height, int count, double rmin, double rmax, unsigned color,
          double alpha, Random& rng);
// The string hangs 0.75 sag at its lowest, and the flags reach 80 pixels below it.
void Bunting(cairo_t* cr, int width, double y, double sag, Random& rng);
void Fence(cairo_t* cr, int width, double groundY, double h, unsigned color);
void Barn(cairo_t* cr, double x, double groundY, double s);
void WindowFrame(cairo_t* cr, double x, double y, double w, double h, unsigned sky);
// b gets the tile at (x0, y0), a its direct neighbours.
void Tiles(cairo_t* cr, double x0, double y0, double w, double h, double tile, unsigned a, unsigned b);
// Starts at the origin of cr, so translate first to place it elsewhere.
void Stripes(cairo_t* cr, double w, double h, double stripe, unsigned a, unsigned b);
void Snow(cairo_t* cr, int width, int height, int count, Random& rng);
// The whole table, cloth included, reaches 90 pixels below topY.
void Table(cairo_t* cr, int width, double topY, unsigned top, unsigned cloth);
void SkyWithSun(cairo_t* cr, int width, int height, unsigned top, unsigned bottom, Random& rng, int clouds);

}  // namespace sw::contentgen::shapes
