/*
 * Paints the scenery behind a puzzle picture straight onto a cairo context. The helpers in shapes
 * each draw one kind of thing, and DrawBackdrop chooses and stacks them by theme. Nothing is kept
 * between calls: later paint covers earlier paint, so the order of the calls is the depth order,
 * from far to near. Variation comes from the Random passed by reference, whose state moves on with
 * each draw; adding, removing or reordering a draw therefore also changes what is painted after
 * it. Coordinates grow downwards, so a higher point has a smaller y.
 */
#include "tools/contentgen/Scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/Drawing.h"
#include "tools/contentgen/Shapes.h"

namespace sw::contentgen {

namespace shapes {

using namespace drawing;

// Both colour stops lie on a line from y to y + h, so the full blend fits the box whatever its
// place on the canvas. The context holds its own reference to the pattern once it is the source,
// which is why destroying it at the end only gives up ours.
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, unsigned top, unsigned bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  const Rgb a = Hex(top), b = Hex(bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A rolling band of hills whose top runs around baseY, filled down to the bottom.
void Hills(cairo_t* cr, int width, int height, double baseY, double amplitude, unsigned color, Random& rng) {
  // The width is split into equal bumps: a width of 1200 with 3 bumps gives steps of 400. The
  // outline starts and ends 10 units outside the canvas, so the side edges of the shape stay out
  // of sight.
  const int bumps = rng.Int(2, 4);
  const double step = static_cast<double>(width) / bumps;
  double prevY = baseY + rng.Range(-amplitude, amplitude);
  cairo_move_to(cr, -10, height + 10);
  cairo_line_to(cr, -10, prevY);
  for (int i = 0; i < bumps; ++i) {
    const double x0 = i * step, x1 = (i + 1) * step;
    const double y1 = baseY + rng.Range(-amplitude, amplitude);
    // The peak lies above both ends of the bump by 0.3 to 1 amplitude. With ends at 500 and 520
    // and an amplitude of 40 it falls between 460 and 488. It is the height of the two control
    // points, so the curve bends towards it without touching it.
    const double peak = std::min(prevY, y1) - rng.Range(0.3, 1.0) * amplitude;
    cairo_curve_to(cr, x0 + step * 0.3, peak, x1 - step * 0.3, peak, x1 + 1, y1);
    // The end height of this bump is the start of the next, which keeps the ridge unbroken.
    prevY = y1;
  }
  cairo_line_to(cr, width + 10, height + 10);
  cairo_close_path(cr);
  Set(cr, color);
  cairo_fill(cr);
}

// Here (x, y) is the middle of the main puff and s the scale; the white shape reaches from x -
// 0.85s to x + 0.9s. The tinted copy goes first and slightly lower, so only its lower rim shows as
// shade. The puffs of a layer share one path and one fill, because separate fills would make the
// overlaps more opaque when alpha is below 1.
void Cloud(cairo_t* cr, double x, double y, double s, double alpha) {
  Set(cr, 0xB8D4EA, 0.35 * alpha);
  Circle(cr, x + s * 0.05, y + s * 0.12, s * 0.5);
  Circle(cr, x + s * 0.55, y + s * 0.05, s * 0.38);
  Circle(cr, x - s * 0.5, y + s * 0.15, s * 0.34);
  cairo_fill(cr);
  Set(cr, 0xFFFFFF, alpha);
  Circle(cr, x, y, s * 0.5);
  Circle(cr, x + s * 0.5, y - s * 0.02, s * 0.38);
  Circle(cr, x - s * 0.52, y + s * 0.06, s * 0.33);
  RoundedRect(cr, x - s * 0.8, y, s * 1.7, s * 0.42, s * 0.2);
  cairo_fill(cr);
}

// The glow reaches zero opacity at 2.2r, the radius of the circle it fills, so it ends without a
// visible rim. The solid disc is painted over its bright middle.
void Sun(cairo_t* cr, double x, double y, double r) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r * 0.5, x, y, r * 2.2);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
  cairo_set_source(cr, glow);
  Circle(cr, x, y, r * 2.2);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  Set(cr, 0xFFD54A);
  Circle(cr, x, y, r);
  cairo_fill(cr);
}

// The tree grows up from groundY, with s as its unit: the crown tops out at 1.7s above the ground
// and spreads 0.64s to each side, so s = 300 gives a tree 510 high. The dark circles come before
// the light ones to read as the shaded part of the crown.
void RoundTree(cairo_t* cr, double x, double groundY, double s, unsigned leaf, unsigned leafDark) {
  Set(cr, 0x8A5A3B);
  RoundedRect(cr, x - s * 0.08, groundY - s * 0.9, s * 0.16, s * 0.9, s * 0.05);
  cairo_fill(cr);
  Set(cr, leafDark);
  Circle(cr, x - s * 0.28, groundY - s * 0.95, s * 0.36);
  Circle(cr, x + s * 0.3, groundY - s * 0.98, s * 0.34);
  cairo_fill(cr);
  Set(cr, leaf);
  Circle(cr, x, groundY - s * 1.25, s * 0.45);
  Circle(cr, x - s * 0.22, groundY - s * 1.05, s * 0.3);
  Circle(cr, x + s * 0.25, groundY - s * 1.1, s * 0.3);
  cairo_fill(cr);
}

// As with RoundTree, groundY is the foot and s the unit; the tip is 1.3s up.
void PineTree(cairo_t* cr, double x, double groundY, double s, unsigned color) {
  Set(cr, 0x7A4E33);
  cairo_rectangle(cr, x - s * 0.06, groundY - s * 0.3, s * 0.12, s * 0.3);
  cairo_fill(cr);
  Set(cr, color);
  for (int i = 0; i < 3; ++i) {
    // From top to bottom the tiers span 1.3s to 0.81s, 1.0s to 0.53s and 0.7s to 0.25s above the
    // ground, widening as they go. Each tip is tucked into the tier above, and the trunk, 0.3s
    // high, reaches into the lowest tier, so no gaps appear.
    const double top = groundY - s * (1.3 - i * 0.3), base = groundY - s * (0.25 + (2 - i) * 0.28);
    const double half = s * (0.25 + i * 0.1);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + half, base);
    cairo_line_to(cr, x - half, base);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// Each wavelength is one S-curve, a crest followed by a trough, and the band is closed by a flat
// edge 3 amplitudes below y. The loop runs past the right edge so that the crest line covers the
// full width. The wavelength must be above zero, or x would never advance.
void Waves(cairo_t* cr, int width, double y, double amplitude, double wavelength, unsigned color,
           double alpha) {
  cairo_move_to(cr, -10, y);
  for (double x = -10; x <= width + wavelength; x += wavelength) {
    cairo_curve_to(cr, x + wavelength * 0.25, y - amplitude, x + wavelength * 0.75, y + amplitude,
                   x + wavelength, y);
  }
  cairo_line_to(cr, width + 10, y + amplitude * 3);
  cairo_line_to(cr, -10, y + amplitude * 3);
  cairo_close_path(cr);
  Set(cr, color, alpha);
  cairo_fill(cr);
}

// The wall's lower left corner is (x, groundY), and the roof is added on top of h. One random draw
// picks the roof and one more is made per window, so the size of a building also decides how far
// the random stream moves.
void Building(cairo_t* cr, double x, double groundY, double w, double h, unsigned wall, unsigned roof,
              Random& rng) {
  Set(cr, 0x000000, 0.08);
  cairo_rectangle(cr, x + 10, groundY - h + 10, w, h);
  cairo_fill(cr);
  Set(cr, wall);
  RoundedRect(cr, x, groundY - h, w, h, 8);
  cairo_fill(cr);
  Set(cr, roof);
  if (rng.Chance(0.5)) {
    cairo_move_to(cr, x - w * 0.08, groundY - h);
    cairo_line_to(cr, x + w / 2, groundY - h - w * 0.45);
    cairo_line_to(cr, x + w * 1.08, groundY - h);
    cairo_close_path(cr);
  } else {
    // The flat roof overhangs by 8 on each side and its lower 8 units lie over the wall, which
    // hides the wall's rounded top corners.
    RoundedRect(cr, x - 8, groundY - h - 18, w + 16, 26, 8);
  }
  cairo_fill(cr);
  // Windows repeat every 90 units downwards, and the 60 taken off h keeps the last row clear of
  // the ground: h = 300 gives 2 rows, ending 176 below the wall top. The lower limits give small
  // buildings at least one row of two.
  const int cols = std::max(2, static_cast<int>(w / 70)), rows = std::max(1, static_cast<int>((h - 60) / 90));
  // Measured in window widths, a row is cols windows plus cols + 1 gaps of 0.6. For w = 200 and 2
  // columns that is 200 / 3.8, about 53 per window, with equal margins at both sides.
  const double ww = w / (cols * 1.6 + 0.6);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const double wx = x + ww * 0.6 + c * ww * 1.6, wy = groundY - h + 30 + r * 90;
      Set(cr, rng.Chance(0.3) ? 0xFFE9A8 : 0xCFE8F7);
      RoundedRect(cr, wx, wy, ww, 56, 8);
      cairo_fill(cr);
    }
  }
}

// The dots are gathered in one path and filled once, so dots that overlap do not become more
// opaque. Their centres may lie at the very edge, where the canvas cuts them off.
void Dots(cairo_t* cr, int width, int height, int count, double rmin, double rmax, unsigned color,
          double alpha, Random& rng) {
  Set(cr, color, alpha);
  for (int i = 0; i < count; ++i) {
    Circle(cr, rng.Range(0, width), rng.Range(0, height), rng.Range(rmin, rmax));
  }
  cairo_fill(cr);
}

// A star with four points. Both control points of each side are the same spot, 0.15r from the
// centre lines, and this pulls the sides inwards between the tips.
void Sparkle(cairo_t* cr, double x, double y, double r, unsigned color, double alpha) {
  Set(cr, color, alpha);
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y);
  cairo_curve_to(cr, x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r);
  cairo_curve_to(cr, x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y);
  cairo_curve_to(cr, x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r);
  cairo_fill(cr);
}

void Planet(cairo_t* cr, double x, double y, double r, unsigned color, bool ring) {
  // The gradient's inner circle is shifted up and to the left, so the ball looks lit from there
  // and darkens to 70 percent of its colour at the rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
  const Rgb c = Hex(color);
  cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, c.r + 0.25), std::min(1.0, c.g + 0.25),
                                   std::min(1.0, c.b + 0.25));
  cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.7, c.g * 0.7, c.b * 0.7);
  cairo_set_source(cr, p);
  Circle(cr, x, y, r);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (ring) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1.0, 0.3);
    cairo_set_line_width(cr, r * 0.18);
    Set(cr, 0xFFE6B0, 0.8);
    cairo_arc(cr, 0, 0, r * 1.5, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
}

void Bunting(cairo_t* cr, int width, double y, double sag, Random& rng) {
  static const unsigned kColors[] = {0xFF6B6B, 0xFFD93D, 0x6BCB77, 0x4D96FF, 0xC77DFF};
  cairo_set_line_width(cr, 5);
  Set(cr, 0x7A5C45);
  cairo_move_to(cr, -10, y);
  cairo_curve_to(cr, width * 0.3, y + sag, width * 0.7, y + sag, width + 10, y);
  cairo_stroke(cr);
  // One flag per 110 units of width, each 76 wide: a width of 1100 gives 10 flags with gaps of 34.
  // Below 110 the count is zero and only the cord is drawn.
  const int flags = width / 110;
  for (int i = 0; i < flags; ++i) {
    const double t = (i + 0.5) / flags;
    const double fx = t * width;
    // This follows the cord's own curve: a cubic whose two inner control points hang sag lower
    // drops by 3t(1 - t) of sag. With a sag of 100 the middle flag hangs at y + 75. If the control
    // points of the cord change, this must change too, or the flags will leave the cord.
    const double fy = y + sag * 4 * t * (1 - t) * 0.75;
    Set(cr, kColors[rng.Int(0, 4)]);
    cairo_move_to(cr, fx - 38, fy);
    cairo_line_to(cr, fx + 38, fy);
    cairo_line_to(cr, fx, fy + 80);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// Pickets are 36 wide, one every 70 units, with tips 22 above h. Pickets and rails are filled as
// one path and run round in the same direction; under cairo's default winding rule a picket drawn
// the other way round would leave holes where the rails cross it.
void Fence(cairo_t* cr, int width, double groundY, double h, unsigned color) {
  Set(cr, color);
  for (double x = 10; x < width; x += 70) {
    cairo_move_to(cr, x, groundY);
    cairo_line_to(cr, x, groundY - h);
    cairo_line_to(cr, x + 18, groundY - h - 22);
    cairo_line_to(cr, x + 36, groundY - h);
    cairo_line_to(cr, x + 36, groundY);
    cairo_close_path(cr);
  }
  cairo_rectangle(cr, 0, groundY - h * 0.75, width, 16);
  cairo_rectangle(cr, 0, groundY - h * 0.3, width, 16);
  cairo_fill(cr);
}

// Here x is the left wall and s the width. The walls are 0.7s high, the ridge is at 1.1s, and the
// roof overhangs by 0.08s on each side, which callers must allow for when placing the barn near an
// edge.
void Barn(cairo_t* cr, double x, double groundY, double s) {
  Set(cr, 0x000000, 0.1);
  cairo_rectangle(cr, x + 14, groundY - s * 0.7 + 14, s, s * 0.7);
  cairo_fill(cr);
  Set(cr, 0xD9534F);
  cairo_rectangle(cr, x, groundY - s * 0.7, s, s * 0.7);
  cairo_fill(cr);
  Set(cr, 0x8E2C2A);
  cairo_move_to(cr, x - s * 0.08, groundY - s * 0.7);
  cairo_line_to(cr, x + s * 0.5, groundY - s * 1.1);
  cairo_line_to(cr, x + s * 1.08, groundY - s * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, 0xFFF3E0);
  cairo_set_line_width(cr, s * 0.03);
  cairo_rectangle(cr, x + s * 0.32, groundY - s * 0.42, s * 0.36, s * 0.42);
  cairo_move_to(cr, x + s * 0.32, groundY - s * 0.42);
  cairo_line_to(cr, x + s * 0.68, groundY);
  cairo_move_to(cr, x + s * 0.68, groundY - s * 0.42);
  cairo_line_to(cr, x + s * 0.32, groundY);
  cairo_stroke(cr);
}

// The box is the glass; the frame extends 14 units outside it. The cloud is painted before the
// bars so that they cross in front of it. Nothing clips the cloud, so it stays within the glass
// only while h is at least about a fifth of w.
void WindowFrame(cairo_t* cr, double x, double y, double w, double h, unsigned sky) {
  Set(cr, 0x000000, 0.1);
  RoundedRect(cr, x + 10, y + 12, w, h, 24);
  cairo_fill(cr);
  Set(cr, 0xFFFFFF);
  RoundedRect(cr, x - 14, y - 14, w + 28, h + 28, 30);
  cairo_fill(cr);
  Set(cr, sky);
  RoundedRect(cr, x, y, w, h, 20);
  cairo_fill(cr);
  Cloud(cr, x + w * 0.35, y + h * 0.4, w * 0.16);
  Set(cr, 0xFFFFFF);
  cairo_rectangle(cr, x + w / 2 - 7, y, 14, h);
  cairo_rectangle(cr, x, y + h / 2 - 7, w, 14);
  cairo_fill(cr);
}

void Shelf(cairo_t* cr, double x, double y, double w, unsigned color) {
  Set(cr, 0x000000, 0.12);
  RoundedRect(cr, x + 6, y + 10, w, 26, 8);
  cairo_fill(cr);
  Set(cr, color);
  RoundedRect(cr, x, y, w, 26, 8);
  cairo_fill(cr);
}

// Only whole tiles are drawn, so the last row and column can run past the box by up to one tile;
// whatever borders the box has to be painted afterwards. The tile size must be above zero for the
// loops to end.
void Tiles(cairo_t* cr, double x0, double y0, double w, double h, double tile, unsigned a, unsigned b) {
  for (double y = y0; y < y0 + h; y += tile) {
    for (double x = x0; x < x0 + w; x += tile) {
      const bool odd = (static_cast<int>((x - x0) / tile) + static_cast<int>((y - y0) / tile)) % 2 != 0;
      Set(cr, odd ? a : b);
      // The extra half unit makes neighbours overlap, which hides the thin seams that antialiasing
      // would leave between abutting edges.
      cairo_rectangle(cr, x, y, tile + 0.5, tile + 0.5);
      cairo_fill(cr);
    }
  }
}

// Colour a fills the whole area and b is laid over every other stripe, beginning at the left edge.
// The stripe width must be above zero.
void Stripes(cairo_t* cr, double w, double h, double stripe, unsigned a, unsigned b) {
  Set(cr, a);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  Set(cr, b);
  for (double x = 0; x < w; x += stripe * 2) cairo_rectangle(cr, x, 0, stripe, h);
  cairo_fill(cr);
}

// Petal centres sit 72 degrees apart at 0.6r, close enough for neighbours to overlap, and reach
// 1.05r. They leave a small hole in the middle, which the centre disc covers.
void Flower(cairo_t* cr, double x, double y, double r, unsigned petal) {
  Set(cr, petal);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5;
    Circle(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6, r * 0.45);
  }
  cairo_fill(cr);
  Set(cr, 0xFFD54A);
  Circle(cr, x, y, r * 0.35);
  cairo_fill(cr);
}

// Unlike the trees, this takes the top left corner of a box of side s. The leaves do not fill it:
// they touch down at y + 0.88s, so that is the line to put on the ground.
void Bush(cairo_t* cr, double x, double y, double s, unsigned color, unsigned dark) {
  Set(cr, dark);
  Circle(cr, x + s * 0.3, y + s * 0.62, s * 0.26);
  Circle(cr, x + s * 0.7, y + s * 0.62, s * 0.26);
  cairo_fill(cr);
  Set(cr, color);
  Circle(cr, x + s * 0.5, y + s * 0.48, s * 0.3);
  Circle(cr, x + s * 0.28, y + s * 0.58, s * 0.22);
  Circle(cr, x + s * 0.72, y + s * 0.58, s * 0.22);
  cairo_fill(cr);
}

// Placed by its box like Bush, but with a flat base at y + 0.85s.
void Rock(cairo_t* cr, double x, double y, double s, unsigned color) {
  Set(cr, color);
  cairo_move_to(cr, x + s * 0.1, y + s * 0.85);
  cairo_curve_to(cr, x + s * 0.05, y + s * 0.4, x + s * 0.35, y + s * 0.25, x + s * 0.55, y + s * 0.3);
  cairo_curve_to(cr, x + s * 0.85, y + s * 0.35, x + s * 0.95, y + s * 0.6, x + s * 0.9, y + s * 0.85);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, 0xFFFFFF, 0.25);
  Circle(cr, x + s * 0.4, y + s * 0.45, s * 0.08);
  cairo_fill(cr);
}

void Bubble(cairo_t* cr, double x, double y, double r) {
  // The outline is 12 percent of the radius but at least 2 units, so bubbles with a radius under
  // about 17 keep a visible rim.
  cairo_set_line_width(cr, std::max(2.0, r * 0.12));
  Set(cr, 0xFFFFFF, 0.6);
  Circle(cr, x, y, r);
  cairo_stroke(cr);
  Set(cr, 0xFFFFFF, 0.7);
  Circle(cr, x - r * 0.35, y - r * 0.35, r * 0.18);
  cairo_fill(cr);
}

void Seaweed(cairo_t* cr, double x, double groundY, double h, unsigned color) {
  cairo_set_line_width(cr, 18);
  // The round cap and the line width stay set on the context after the call, so later strokes
  // inherit them unless they set their own. The sway of 40 and the thickness of 18 do not grow
  // with h.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Set(cr, color);
  cairo_move_to(cr, x, groundY);
  cairo_curve_to(cr, x - 40, groundY - h * 0.33, x + 40, groundY - h * 0.66, x, groundY - h);
  cairo_stroke(cr);
}

void Snow(cairo_t* cr, int width, int height, int count, Random& rng) {
  Set(cr, 0xFFFFFF, 0.85);
  for (int i = 0; i < count; ++i) Circle(cr, rng.Range(0, width), rng.Range(0, height), rng.Range(3, 9));
  cairo_fill(cr);
}

// The top is 40 thick and the cloth points hang to topY + 90. The shadow ends at topY + 46, so
// just 6 units of it show below the top, between the points.
void Table(cairo_t* cr, int width, double topY, unsigned top, unsigned cloth) {
  Set(cr, 0x000000, 0.1);
  cairo_rectangle(cr, 0, topY + 16, width, 30);
  cairo_fill(cr);
  Set(cr, top);
  cairo_rectangle(cr, 0, topY, width, 40);
  cairo_fill(cr);
  Set(cr, cloth);
  for (double x = 0; x < width; x += 90) {
    cairo_move_to(cr, x, topY + 40);
    cairo_line_to(cr, x + 90, topY + 40);
    cairo_line_to(cr, x + 45, topY + 90);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// The sky fills the whole canvas, so this has to come first in a scene. The sun precedes the
// clouds, which may drift over it. Its position takes two random draws even when clouds is 0.
void SkyWithSun(cairo_t* cr, int width, int height, unsigned top, unsigned bottom, Random& rng, int clouds) {
  VerticalGradient(cr, 0, 0, width, height, top, bottom);
  Sun(cr, width * rng.Range(0.15, 0.85), height * rng.Range(0.06, 0.14), std::min(width, height) * 0.07);
  for (int i = 0; i < clouds; ++i) {
    Cloud(cr, rng.Range(0, width), rng.Range(height * 0.05, height * 0.45), rng.Range(70, 150),
          rng.Range(0.7, 0.95));
  }
}

}  // namespace shapes

using namespace drawing;
using namespace shapes;

// Each theme first covers the full canvas and then adds layers from far to near. Positions are
// mostly fractions of W and H, while many sizes are fixed units, so a canvas of another size shows
// the same layout with details of a different relative size. The context is not saved around the
// whole, so its source and line settings are left changed.
void DrawBackdrop(cairo_t* cr, Theme theme, int width, int height, Random& rng,
                  const std::set<std::string>& avoid) {
  const double W = width, H = height;
  switch (theme) {
    case Theme::Sky: {
      SkyWithSun(cr, width, height, 0x6EC6FF, 0xD9F1FF, rng, 0);
      // One cloud per 200000 square units: 1080 by 1920 gives 10. They are drawn here, not by
      // SkyWithSun, because they should spread down to 0.85H instead of 0.45H.
      for (int i = 0; i < static_cast<int>(W * H / 200000); ++i)
        Cloud(cr, rng.Range(0, W), rng.Range(0, H * 0.85), rng.Range(80, 190), rng.Range(0.6, 0.95));
      Hills(cr, width, height, H * 0.9, H * 0.03, 0x9BD77A, rng);
      Hills(cr, width, height, H * 0.95, H * 0.02, 0x7CC35B, rng);
      break;
    }
    case Theme::Sea:
    case Theme::Beach:
    case Theme::Summer: {
      const bool under = theme == Theme::Sea;
      if (under) {
        VerticalGradient(cr, 0, 0, W, H, 0x5ED3F3, 0x1565A6);
        // The light fades to nothing at 0.7H, exactly where the slanted beams end, so they have no
        // hard lower edge. One fill for all five keeps crossing beams from adding up.
        cairo_pattern_t* rays = cairo_pattern_create_linear(0, 0, 0, H * 0.7);
        cairo_pattern_add_color_stop_rgba(rays, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(rays, 1, 1, 1, 1, 0);
        cairo_set_source(cr, rays);
        for (int i = 0; i < 5; ++i) {
          const double x = rng.Range(0, W);
          cairo_move_to(cr, x, 0);
          cairo_line_to(cr, x + 120, 0);
          cairo_line_to(cr, x + 380, H * 0.7);
          cairo_line_to(cr, x + 160, H * 0.7);
          cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_pattern_destroy(rays);
        for (int i = 0; i < 40; ++i) Bubble(cr, rng.Range(0, W), rng.Range(0, H * 0.8), rng.Range(6, 22));
        // The seaweed stands between two layers of sand: it is painted over this one, and the
        // nearer one at 0.95H then hides the feet of plants rooted low enough.
        Hills(cr, width, height, H * 0.86, H * 0.03, 0xF3D9A4, rng);
        for (int i = 0; i < 9; ++i)
          Seaweed(cr, rng.Range(0, W), H * rng.Range(0.9, 1.0), rng.Range(150, 420),
                  rng.Chance(0.5) ? 0x2E9E5B : 0x46B978);
        Hills(cr, width, height, H * 0.95, H * 0.02, 0xE7C98A, rng);
      } else {
        SkyWithSun(cr, width, height, 0x56C2FF, 0xC8ECFF, rng, 4);
        VerticalGradient(cr, 0, H * 0.34, W, H * 0.26, 0x3FB6E8, 0x1E88C7);
        for (int i = 0; i < 7; ++i) Waves(cr, width, H * (0.36 + i * 0.035), 10, 140, 0xFFFFFF, 0.18);
        Hills(cr, width, height, H * 0.6, H * 0.02, 0xF7E3B0, rng);
        Hills(cr, width, height, H * 0.78, H * 0.02, 0xF1D597, rng);
        Dots(cr, width, height, 400, 2, 5, 0xD9B777, 0.5, rng);
      }
      break;
    }
    case Theme::Forest:
    case Theme::Fall: {
      const bool fall = theme == Theme::Fall;
      SkyWithSun(cr, width, height, fall ? 0xFFC58A : 0x8FD3FF, fall ? 0xFFF0D2 : 0xE6F7FF, rng, 3);
      Hills(cr, width, height, H * 0.42, H * 0.05, fall ? 0xC9A06A : 0x7DB86A, rng);
      const unsigned leaves[] = {fall ? 0xE8833Au : 0x5BAA4Au, fall ? 0xD9622Bu : 0x4E9A40u,
                                 fall ? 0xF2B134u : 0x6BBF59u};
      for (int i = 0; i < 9; ++i) {
        // In fall the test stops before the random draw, so the trees are all round ones and no
        // draw is spent on the choice.
        if (!fall && rng.Chance(0.5))
          PineTree(cr, rng.Range(0, W), H * rng.Range(0.45, 0.55), rng.Range(260, 420), 0x3F8E4A);
        else
          RoundTree(cr, rng.Range(0, W), H * rng.Range(0.45, 0.55), rng.Range(240, 380),
                    leaves[rng.Int(0, 2)], 0x3E7D36);
      }
      Hills(cr, width, height, H * 0.58, H * 0.04, fall ? 0xD8B36F : 0x8CCB6F, rng);
      Hills(cr, width, height, H * 0.8, H * 0.03, fall ? 0xE4C27D : 0x9ED67F, rng);
      if (fall) {
        for (int i = 0; i < 60; ++i) {
          Set(cr, leaves[rng.Int(0, 2)], 0.8);
          // The colour is set before the save, so it survives the restore. The path survives too,
          // with its points already turned and flattened, which lets the fill follow the restore.
          // Each leaf needs its own fill because its colour is picked separately.
          cairo_save(cr);
          cairo_translate(cr, rng.Range(0, W), rng.Range(0, H));
          cairo_rotate(cr, rng.Range(0, 2 * kPi));
          cairo_scale(cr, 1, 0.5);
          Circle(cr, 0, 0, rng.Range(8, 16));
          cairo_restore(cr);
          cairo_fill(cr);
        }
      }
      break;
    }
    case Theme::Farm: {
      SkyWithSun(cr, width, height, 0x7FD1FF, 0xE5F7FF, rng, 4);
      Hills(cr, width, height, H * 0.38, H * 0.05, 0xA7D77C, rng);
      // The barn is at most 0.32W wide, so even from 0.55W its roof ends before 0.9W and it stays
      // in the picture.
      Barn(cr, W * rng.Range(0.05, 0.55), H * 0.42, std::min(W, H) * 0.32);
      Hills(cr, width, height, H * 0.5, H * 0.03, 0x93CC68, rng);
      Fence(cr, width, H * 0.56, 90, 0xF5E6C8);
      Hills(cr, width, height, H * 0.62, H * 0.02, 0x86C45C, rng);
      // Rows of a field.
      Set(cr, 0x6FAE4A, 0.5);
      for (double y = H * 0.7; y < H; y += 70) cairo_rectangle(cr, 0, y, W, 18);
      cairo_fill(cr);
      break;
    }
    case Theme::Kitchen:
    case Theme::Party:
    case Theme::Playroom: {
      const unsigned wallA = theme == Theme::Kitchen ? 0xFFF4D6 : theme == Theme::Party ? 0xFFE1EC : 0xE3F2FD;
      const unsigned wallB = theme == Theme::Kitchen ? 0xFFEBC0 : theme == Theme::Party ? 0xFFD2E2 : 0xD2E8FA;
      Stripes(cr, W, H, 60, wallA, wallB);
      if (theme == Theme::Kitchen) Tiles(cr, 0, H * 0.48, W, H * 0.17, 64, 0xFFFFFF, 0xD9F0EA);
      if (theme == Theme::Party) Bunting(cr, width, H * 0.04, H * 0.08, rng);
      if (theme == Theme::Kitchen) {
        Table(cr, width, H * 0.65, 0xC58B5C, 0xFF8A80);
        // The floor comes after the table because the cloth hangs a fixed 90 units while the floor
        // starts 0.07H below the table top. At H = 1000 that is 70 units, and the floor covers the
        // last 20 of the cloth. The party room uses the same spacing.
        Tiles(cr, 0, H * 0.72, W, H * 0.28, 128, 0xF5E1C8, 0xE9CCAA);
      } else if (theme == Theme::Party) {
        Table(cr, width, H * 0.66, 0xD7A86E, 0x7FD6C2);
        VerticalGradient(cr, 0, H * 0.73, W, H * 0.27, 0xFFE8B5, 0xF7D38A);
      } else {
        VerticalGradient(cr, 0, H * 0.62, W, H * 0.38, 0xE8C49A, 0xD5A877);
        Set(cr, 0x8ED1C6, 0.9);
        cairo_save(cr);
        // A unit circle stretched by these factors becomes a rug 0.84W wide and 0.24H deep, seen
        // at a slant.
        cairo_translate(cr, W * 0.5, H * 0.82);
        cairo_scale(cr, W * 0.42, H * 0.12);
        Circle(cr, 0, 0, 1);
        cairo_restore(cr);
        cairo_fill(cr);
      }
      break;
    }
    case Theme::Space: {
      VerticalGradient(cr, 0, 0, W, H, 0x1B1452, 0x3B2A7A);
      Dots(cr, width, height, static_cast<int>(W * H / 6000), 1, 3.5, 0xFFFFFF, 0.8, rng);
      for (int i = 0; i < 25; ++i)
        Sparkle(cr, rng.Range(0, W), rng.Range(0, H), rng.Range(8, 20), 0xFFF7C2, 0.9);
      // A scene that lists planet in avoid gets none in its backdrop. This is the one key looked
      // at here, and leaving the planets out also skips their random draws, so the ground below
      // comes out differently.
      if (!avoid.count("planet")) {
        Planet(cr, W * rng.Range(0.1, 0.9), H * rng.Range(0.1, 0.4), rng.Range(90, 160), 0xFF8A65, true);
        Planet(cr, W * rng.Range(0.1, 0.9), H * rng.Range(0.4, 0.7), rng.Range(50, 90), 0x81D4FA, false);
      }
      // The surface of a small moon.
      Set(cr, 0xB9B4D6);
      Hills(cr, width, height, H * 0.86, H * 0.03, 0xB9B4D6, rng);
      Set(cr, 0x9C96C2);
      for (int i = 0; i < 12; ++i) {
        cairo_save(cr);
        cairo_translate(cr, rng.Range(0, W), H * rng.Range(0.9, 0.98));
        cairo_scale(cr, 1, 0.35);
        Circle(cr, 0, 0, rng.Range(20, 60));
        cairo_restore(cr);
      }
      cairo_fill(cr);
      break;
    }
    case Theme::Town: {
      SkyWithSun(cr, width, height, 0x8AD0FF, 0xE8F6FF, rng, 3);
      const unsigned walls[] = {0xFFB4A2, 0xFFD6A5, 0xB5EAD7, 0xC7CEEA, 0xFFF1A8};
      const unsigned roofs[] = {0xE56B6F, 0x6D6875, 0x4D96FF, 0xB5838D};
      // Starting at -40 lets the row run in from outside the picture. Steps of 180 to 300 against
      // widths of 170 to 260 mean that neighbours may overlap by up to 80 or stand up to 130
      // apart.
      for (double x = -40; x < W; x += rng.Range(180, 300)) {
        Building(cr, x, H * 0.52, rng.Range(170, 260), rng.Range(H * 0.15, H * 0.34), walls[rng.Int(0, 4)],
                 roofs[rng.Int(0, 3)], rng);
      }
      // The pavement, a road of two lanes, the kerb and the grass.
      Set(cr, 0xC9C9C9);
      // These bands must come after the buildings, whose shadows reach 10 units below 0.52H. Each
      // band starts where the last one ends: 0.52 + 0.055 = 0.575, then 0.8, 0.812 and 1.0.
      // Changing one height means moving those below it, and the lane marks in the middle of the
      // road.
      cairo_rectangle(cr, 0, H * 0.52, W, H * 0.055);
      cairo_fill(cr);
      Set(cr, 0x5C5F66);
      cairo_rectangle(cr, 0, H * 0.575, W, H * 0.225);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.9);
      for (double x = 20; x < W; x += 160) cairo_rectangle(cr, x, H * 0.683, 90, 14);
      cairo_fill(cr);
      Set(cr, 0xB0B0B0);
      cairo_rectangle(cr, 0, H * 0.8, W, H * 0.012);
      cairo_fill(cr);
      VerticalGradient(cr, 0, H * 0.812, W, H * 0.188, 0x9ED67F, 0x86C45C);
      break;
    }
    case Theme::Garden:
    case Theme::Spring: {
      SkyWithSun(cr, width, height, 0x9ADBFF, 0xF0FAFF, rng, 3);
      Hills(cr, width, height, H * 0.36, H * 0.04, 0xA8DC8A, rng);
      Set(cr, 0x4E9A40);
      RoundedRect(cr, -20, H * 0.4, W + 40, H * 0.1, 40);
      cairo_fill(cr);
      Hills(cr, width, height, H * 0.5, H * 0.02, 0x9ED67F, rng);
      Set(cr, 0xE9D2A7);
      // The path widens from a tenth of the width at 0.5H to three tenths at the bottom, which
      // makes it seem to come nearer. It runs 10 units past the bottom so that no edge shows
      // there.
      cairo_move_to(cr, W * 0.45, H * 0.5);
      cairo_curve_to(cr, W * 0.3, H * 0.7, W * 0.7, H * 0.8, W * 0.4, H + 10);
      cairo_line_to(cr, W * 0.7, H + 10);
      cairo_curve_to(cr, W * 0.9, H * 0.8, W * 0.45, H * 0.7, W * 0.55, H * 0.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      const unsigned petals[] = {0xFF8FAB, 0xFFD166, 0xC77DFF, 0xFFFFFF, 0xFF6B6B};
      for (int i = 0; i < 70; ++i)
        Flower(cr, rng.Range(0, W), rng.Range(H * 0.52, H), rng.Range(10, 22), petals[rng.Int(0, 4)]);
      break;
    }
    case Theme::Winter: {
      VerticalGradient(cr, 0, 0, W, H, 0x9CC9F0, 0xEAF4FF);
      for (int i = 0; i < 3; ++i)
        Cloud(cr, rng.Range(0, W), rng.Range(H * 0.05, H * 0.3), rng.Range(90, 160), 0.9);
      Hills(cr, width, height, H * 0.42, H * 0.06, 0xDDEBF7, rng);
      for (int i = 0; i < 8; ++i)
        PineTree(cr, rng.Range(0, W), H * rng.Range(0.45, 0.52), rng.Range(220, 360), 0x2F7D5B);
      Hills(cr, width, height, H * 0.55, H * 0.04, 0xF4F9FF, rng);
      Hills(cr, width, height, H * 0.78, H * 0.03, 0xFFFFFF, rng);
      // Snow is painted last so that the flakes fall in front of the hills and trees.
      Snow(cr, width, height, 220, rng);
      break;
    }
  }
}

}  // namespace sw::contentgen
