/*
 * Draws scenery props as flat vector shapes with cairo, each built from layers painted back to
 * front inside a box given by its corner, width and height. Coordinates are mostly fractions of
 * that box, so a prop stretches with it, but nothing is clipped and shadows, leaves or curves may
 * reach past the edges. A few helpers cover the repeated forms (ellipse, ground shadow, bumpy
 * mound, box with depth), and one large switch combines them. Colours and small variations are
 * drawn from the caller's random generator, so the number and order of draws shape everything that
 * later comes from the same generator.
 */
#include "tools/contentgen/Props.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/Drawing.h"
#include "tools/contentgen/Shapes.h"

namespace sw::contentgen {

namespace {

using namespace drawing;

// Adds an ellipse to the current path without painting it. The matrix is restored but the path
// survives, since cairo does not keep the path in its saved state, so several ellipses can share
// one fill. Both radii must be non-zero, because scaling by zero puts the context into an error
// state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
}

// A soft ground shadow under a prop standing at (cx, groundY).
void GroundShadow(cairo_t* cr, double cx, double groundY, double halfWidth) {
  // Call this before painting the prop so the shadow lies beneath it. The ellipse is centred a
  // little above the ground line: a half width of 100 covers from 18 above the line to 6 below it.
  Set(cr, 0x000000, 0.12);
  Ellipse(cr, cx, groundY - halfWidth * 0.06, halfWidth, halfWidth * 0.12);
  cairo_fill(cr);
}

// Builds a leafy mound in two passes, each a row of circles joined by a rounded block that closes
// the gaps at the bottom. The back row has larger circles set higher, so it shows as a dark edge
// behind the front row. Two random draws are used per bump, one in each pass.
void Bumps(cairo_t* cr, double x, double y, double w, double h, int count, unsigned color, unsigned dark,
           Random& rng) {
  // A mound of round bumps: the darker back row, then the lighter front row.
  for (int pass = 0; pass < 2; ++pass) {
    Set(cr, pass == 0 ? dark : color);
    for (int i = 0; i < count; ++i) {
      // Bumps sit at the middle of equal slices: with count 4, t runs from 0.125 to 0.875 and the
      // centres from 0.215 to 0.785 of the width. The sine term below lifts the middle bumps by up
      // to a quarter of the height, which gives the domed outline.
      const double t = (i + 0.5) / count;
      const double r = h * (pass == 0 ? 0.42 : 0.36) * rng.Range(0.85, 1.1);
      const double cx = x + w * (0.12 + 0.76 * t);
      const double cy = y + h - r * (pass == 0 ? 1.25 : 0.95) - h * 0.25 * std::sin(t * kPi);
      Circle(cr, cx, cy, r);
    }
    RoundedRect(cr, x + w * 0.06, y + h * 0.55, w * 0.88, h * 0.45, h * 0.2);
    cairo_fill(cr);
  }
}

// Fits a box seen slightly from the right and above into w by h, depth included. With w 100, h 80
// and depth 10 the front face is 90 by 70 and starts 10 below y, while the top and right faces use
// the remaining 10. Depth therefore has to stay below both w and h.
void Box3d(cairo_t* cr, double x, double y, double w, double h, unsigned front, unsigned top, double depth) {
  Set(cr, top);
  cairo_move_to(cr, x, y + depth);
  cairo_line_to(cr, x + depth, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w - depth, y + depth);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, front);
  RoundedRect(cr, x, y + depth, w - depth, h - depth, 6);
  cairo_fill(cr);
  Set(cr, 0x000000, 0.15);
  cairo_move_to(cr, x + w - depth, y + depth);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h - depth);
  cairo_line_to(cr, x + w - depth, y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
  Set(cr, front);
  cairo_move_to(cr, x + w - depth, y + depth);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h - depth);
  cairo_line_to(cr, x + w - depth, y + h);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  cairo_fill(cr);
}

}  // namespace

// The name is null for many props, so a caller must check it before using it as text. The switch
// has no default, which lets a compiler that checks enum switches point out a prop added without a
// case. A value outside the enum falls through to the plain 1.0 entry at the end.
PropInfo InfoOf(Prop prop) {
  switch (prop) {
    case Prop::CloudPuff:
      return {1.8, "cloud"};
    case Prop::Bush:
    case Prop::FlowerBush:
      return {1.5, nullptr};
    case Prop::Hedge:
      return {2.6, nullptr};
    case Prop::GrassClump:
      return {1.6, "herb"};
    case Prop::Fern:
      return {1.3, "herb"};
    case Prop::Rock:
      return {1.4, "rock"};
    case Prop::Seaweed:
      return {0.6, nullptr};
    case Prop::Coral:
      return {1.1, "coral"};
    case Prop::HayBale:
      return {1.5, nullptr};
    case Prop::Jar:
      return {0.75, "honey"};
    case Prop::Pot:
      return {1.3, "pot of food"};
    case Prop::PlateStack:
      return {1.6, nullptr};
    case Prop::GiftBox:
      return {1.1, "gift"};
    case Prop::PartyHat:
      return {0.7, nullptr};
    case Prop::BalloonBunch:
      return {0.8, "balloon"};
    case Prop::Asteroid:
      return {1.3, "rock"};
    case Prop::SandMound:
      return {2.4, nullptr};
    case Prop::SandCastle:
      return {1.2, "castle"};
    case Prop::SnowMound:
      return {2.2, nullptr};
    case Prop::LeafPile:
      return {2.0, "leaf"};
    case Prop::ToyBlocks:
      return {1.4, nullptr};
    case Prop::Cushion:
      return {1.6, nullptr};
    case Prop::WaveCrest:
      return {2.6, nullptr};
    case Prop::Crate:
      return {1.2, nullptr};
    case Prop::Bench:
      return {2.0, nullptr};
    case Prop::Nebula:
      return {1.8, nullptr};
    case Prop::BubbleCluster:
      return {1.0, nullptr};
  }
  return {1.0, nullptr};
}

// Paints one prop into the box at (x, y), with `ground` as its bottom edge. The source colour,
// line width and line cap are left changed on return, so a caller that depends on them should save
// the context around the call. Adding or removing a random draw in a case also shifts what later
// props get from the same generator.
void DrawPropShape(cairo_t* cr, Prop prop, double x, double y, double w, double h, Random& rng) {
  const double cx = x + w / 2, ground = y + h;
  switch (prop) {
    case Prop::CloudPuff: {
      // Takes the smaller of the two fits so the cloud keeps its proportions: a box of 180 by 170
      // gives min(100, 200) = 100. Its height is measured from the bottom edge, so spare room in a
      // tall box stays above it.
      const double s = std::min(w / 1.8, h / 0.85);
      shapes::Cloud(cr, cx - s * 0.05, y + h - s * 0.45, s * 0.95, 1.0);
      break;
    }
    case Prop::Bush:
    case Prop::FlowerBush: {
      static const unsigned kGreens[][2] = {{0x6BBF59, 0x3F8E3A}, {0x7ACB62, 0x4E9A40}, {0x5DB26A, 0x357F45}};
      // One draw picks a matching light and dark pair. The bounds are the first and last row of
      // the table, so a new row is picked only if the upper bound grows too; the other colour
      // tables here work the same way.
      const auto& g = kGreens[rng.Int(0, 2)];
      GroundShadow(cr, cx, ground, w * 0.48);
      Bumps(cr, x, y, w, h, 4, g[0], g[1], rng);
      if (prop == Prop::FlowerBush) {
        static const unsigned kPetals[] = {0xFF8FAB, 0xFFD166, 0xFFFFFF, 0xC77DFF, 0xFF6B6B};
        // Drawn once outside the loop, so the flowers on a bush share one colour.
        const unsigned petal = kPetals[rng.Int(0, 4)];
        for (int i = 0; i < 7; ++i)
          shapes::Flower(cr, x + w * rng.Range(0.15, 0.85), y + h * rng.Range(0.3, 0.8), h * 0.09, petal);
      } else {
        // The highlights are collected in one path and filled once, so spots that overlap do not
        // turn brighter where they meet.
        Set(cr, 0xFFFFFF, 0.18);
        for (int i = 0; i < 4; ++i)
          Circle(cr, x + w * rng.Range(0.2, 0.8), y + h * rng.Range(0.3, 0.6), h * 0.05);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::Hedge: {
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, 0x3F8E3A);
      RoundedRect(cr, x, y + h * 0.1, w, h * 0.9, h * 0.3);
      cairo_fill(cr);
      Set(cr, 0x5BAA4A);
      // The number of bumps follows the width: a hedge of 260 by 100 starts at 20 and steps by 32
      // up to 244, which makes 8. The radius of 20 is more than half the step, so neighbours
      // overlap into one crown. The step comes from h, which must be above zero for the loop to
      // end.
      for (double bx = x + h * 0.2; bx < x + w - h * 0.1; bx += h * 0.32)
        Circle(cr, bx, y + h * 0.22, h * 0.2);
      RoundedRect(cr, x + h * 0.05, y + h * 0.2, w - h * 0.1, h * 0.7, h * 0.25);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.12);
      for (int i = 0; i < 6; ++i)
        Circle(cr, x + w * rng.Range(0.1, 0.9), y + h * rng.Range(0.3, 0.7), h * 0.06);
      cairo_fill(cr);
      break;
    }
    case Prop::GrassClump:
    case Prop::Fern: {
      const bool fern = prop == Prop::Fern;
      const int blades = fern ? 7 : 11;
      for (int i = 0; i < blades; ++i) {
        const double t = (i + 0.5) / blades;
        const double bx = x + w * (0.15 + 0.7 * t);
        // Blades fan out from the middle, leaning more the further out they stand. The fourth of 7
        // fern blades has t = 0.5 and stands straight, while in a box 100 wide the first one is
        // rooted at 20 and leans 38.6 left, so its tip lies outside the box.
        const double lean = (t - 0.5) * w * 0.9;
        const double top = y + h * rng.Range(0.0, 0.3);
        Set(cr, i % 2 ? 0x4E9A40 : 0x6BBF59);
        cairo_move_to(cr, bx - w * 0.05, ground);
        // Each blade is a closed shape: up the left edge to the tip, then down the right edge to a
        // base a tenth of the width across.
        cairo_curve_to(cr, bx - w * 0.04, ground - h * 0.5, bx + lean * 0.6, top + h * 0.2, bx + lean, top);
        cairo_curve_to(cr, bx + lean * 0.5, top + h * 0.3, bx + w * 0.05, ground - h * 0.4, bx + w * 0.05,
                       ground);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::Rock:
    case Prop::Asteroid: {
      const bool space = prop == Prop::Asteroid;
      const unsigned base = space ? 0x8E86B5 : 0x9AA0A6, dark = space ? 0x6C648F : 0x767C84;
      // The asteroid skips the ground shadow and otherwise shares the rock's outline, with other
      // colours and more craters.
      if (!space) GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, dark);
      cairo_move_to(cr, x + w * 0.04, ground - h * 0.05);
      cairo_curve_to(cr, x, y + h * 0.35, x + w * 0.3, y, x + w * 0.55, y + h * 0.05);
      cairo_curve_to(cr, x + w * 0.85, y + h * 0.1, x + w, y + h * 0.5, x + w * 0.96, ground - h * 0.05);
      cairo_close_path(cr);
      cairo_fill(cr);
      // The lighter shape is the same outline drawn smaller, which leaves the dark one visible as
      // a rim, widest at the bottom.
      Set(cr, base);
      cairo_move_to(cr, x + w * 0.1, ground - h * 0.15);
      cairo_curve_to(cr, x + w * 0.06, y + h * 0.35, x + w * 0.32, y + h * 0.06, x + w * 0.55, y + h * 0.1);
      cairo_curve_to(cr, x + w * 0.8, y + h * 0.15, x + w * 0.9, y + h * 0.45, x + w * 0.86,
                     ground - h * 0.2);
      cairo_close_path(cr);
      cairo_fill(cr);
      Set(cr, dark, 0.8);
      for (int i = 0; i < (space ? 4 : 2); ++i)
        Ellipse(cr, x + w * rng.Range(0.25, 0.7), y + h * rng.Range(0.3, 0.65), w * rng.Range(0.05, 0.1),
                h * 0.06);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.25);
      Ellipse(cr, x + w * 0.35, y + h * 0.25, w * 0.1, h * 0.05);
      cairo_fill(cr);
      break;
    }
    case Prop::Seaweed: {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < 3; ++i) {
        const double bx = x + w * (0.25 + 0.25 * i);
        const double top = y + h * rng.Range(0.0, 0.25);
        cairo_set_line_width(cr, w * 0.16);
        Set(cr, i == 1 ? 0x2E9E5B : 0x46B978);
        cairo_move_to(cr, bx, ground);
        // The control points pull to opposite sides, which gives the strand its S shape. The end
        // stops a tenth of the width below `top` because the round cap adds half the line width:
        // at w = 100 the cap reaches 8 past an end that is 10 down, so it stays under `top`.
        cairo_curve_to(cr, bx - w * 0.35, ground - (ground - top) * 0.35, bx + w * 0.35,
                       ground - (ground - top) * 0.7, bx, top + w * 0.1);
        cairo_stroke(cr);
      }
      break;
    }
    case Prop::Coral: {
      static const unsigned kCorals[] = {0xFF7F6B, 0xFF9EC4, 0xFFB347, 0xB388FF};
      const unsigned c = kCorals[rng.Int(0, 3)];
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, w * 0.1);
      Set(cr, c);
      for (int i = 0; i < 5; ++i) {
        // In cairo y grows downwards, so -pi/2 points up. The five branches spread from 0.7
        // radians left of that to 0.7 right in steps of 0.35, and the sideways reach is cut to 70%
        // below to keep the coral narrow.
        const double a = -kPi / 2 + (i - 2) * 0.35;
        const double len = h * rng.Range(0.6, 0.9);
        const double ex = cx + std::cos(a) * len * 0.7, ey = ground + std::sin(a) * len;
        cairo_move_to(cr, cx, ground - w * 0.05);
        cairo_curve_to(cr, cx, ground - len * 0.3, ex, ey + len * 0.3, ex, ey + w * 0.06);
        // The branch has to be stroked before its round tip is added, or the tip would join the
        // same path and be outlined instead of filled.
        cairo_stroke(cr);
        Circle(cr, ex, ey + w * 0.06, w * 0.07);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::HayBale: {
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, 0xE2B04A);
      RoundedRect(cr, x, y + h * 0.1, w, h * 0.9, h * 0.25);
      cairo_fill(cr);
      Set(cr, 0xF2CC6B);
      RoundedRect(cr, x + w * 0.03, y + h * 0.1, w * 0.94, h * 0.35, h * 0.18);
      cairo_fill(cr);
      // The lower limit keeps the straws visible on small bales: a height of 50 would give 1.5 and
      // gets 2.
      cairo_set_line_width(cr, std::max(2.0, h * 0.03));
      Set(cr, 0xB9862F);
      for (int i = 0; i < 9; ++i) {
        const double sx = x + w * rng.Range(0.08, 0.92), sy = y + h * rng.Range(0.45, 0.9);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, sx + w * 0.06, sy - h * 0.04);
      }
      cairo_stroke(cr);
      Set(cr, 0x9C5B2E);
      cairo_rectangle(cr, x + w * 0.3, y + h * 0.1, w * 0.05, h * 0.9);
      cairo_rectangle(cr, x + w * 0.65, y + h * 0.1, w * 0.05, h * 0.9);
      cairo_fill(cr);
      break;
    }
    case Prop::Jar: {
      static const unsigned kFill[] = {0xFF8A65, 0xFFD54F, 0xAED581, 0xE57373};
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, 0xD6EEF5, 0.95);
      RoundedRect(cr, x + w * 0.05, y + h * 0.18, w * 0.9, h * 0.82, w * 0.22);
      cairo_fill(cr);
      Set(cr, kFill[rng.Int(0, 3)]);
      // The filling is inset from the glass on the sides and bottom and starts well below its top,
      // so a rim of glass and an empty neck stay visible. The lid and the gloss are painted after
      // it to lie on top.
      RoundedRect(cr, x + w * 0.12, y + h * 0.42, w * 0.76, h * 0.52, w * 0.16);
      cairo_fill(cr);
      Set(cr, 0xC0392B);
      RoundedRect(cr, x + w * 0.1, y + h * 0.05, w * 0.8, h * 0.16, h * 0.05);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.45);
      RoundedRect(cr, x + w * 0.2, y + h * 0.28, w * 0.1, h * 0.5, w * 0.05);
      cairo_fill(cr);
      break;
    }
    case Prop::Pot: {
      GroundShadow(cr, cx, ground, w * 0.48);
      Set(cr, 0x546E7A);
      // The handles go first because the body covers their inner ends: the left one ends at 0.14
      // of the width and the body begins at 0.1, so no gap can open at any size.
      RoundedRect(cr, x, y + h * 0.3, w * 0.14, h * 0.12, h * 0.05);
      RoundedRect(cr, x + w * 0.86, y + h * 0.3, w * 0.14, h * 0.12, h * 0.05);
      cairo_fill(cr);
      Set(cr, 0x78909C);
      RoundedRect(cr, x + w * 0.1, y + h * 0.2, w * 0.8, h * 0.8, h * 0.18);
      cairo_fill(cr);
      Set(cr, 0x90A4AE);
      RoundedRect(cr, x + w * 0.06, y + h * 0.12, w * 0.88, h * 0.14, h * 0.06);
      cairo_fill(cr);
      Set(cr, 0x455A64);
      RoundedRect(cr, x + w * 0.42, y, w * 0.16, h * 0.14, h * 0.05);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.25);
      RoundedRect(cr, x + w * 0.18, y + h * 0.35, w * 0.08, h * 0.5, w * 0.04);
      cairo_fill(cr);
      break;
    }
    case Prop::PlateStack: {
      GroundShadow(cr, cx, ground, w * 0.5);
      const int plates = 5;
      for (int i = 0; i < plates; ++i) {
        // Plates are painted from the bottom up so that each covers the one below. At h = 100 they
        // start 80, 60, 40, 20 and 0 below y. The last one starts exactly at y, which is why the
        // blue centre after the loop can be placed from y.
        const double py = ground - (i + 1) * h / plates;
        Set(cr, 0x9FB7C4);
        Ellipse(cr, cx, py + h / plates * 0.6, w * 0.5, h / plates * 0.45);
        cairo_fill(cr);
        Set(cr, i % 2 ? 0xFFFFFF : 0xF3F7FA);
        Ellipse(cr, cx, py + h / plates * 0.4, w * 0.48, h / plates * 0.42);
        cairo_fill(cr);
      }
      Set(cr, 0x4FC3F7);
      Ellipse(cr, cx, y + h / plates * 0.4, w * 0.3, h / plates * 0.22);
      cairo_fill(cr);
      break;
    }
    case Prop::GiftBox:
    case Prop::Crate:
    case Prop::ToyBlocks: {
      if (prop == Prop::ToyBlocks) {
        static const unsigned kBlocks[] = {0xFF6B6B, 0x4D96FF, 0xFFD93D, 0x6BCB77, 0xC77DFF};
        // The block size fits two blocks side by side with a third on top. A box of 210 by 195
        // gives 100: the lower blocks start at 0 and 105, and the upper one at 50 across and 190
        // above the ground. It overlaps the lower pair by 10 and must be drawn last to stand in
        // front.
        const double s = std::min(w / 2.1, h / 1.95);
        GroundShadow(cr, cx, ground, w * 0.5);
        Box3d(cr, x, ground - s, s, s, kBlocks[rng.Int(0, 4)], 0xFFFFFF, s * 0.16);
        Box3d(cr, x + s * 1.05, ground - s, s, s, kBlocks[rng.Int(0, 4)], 0xFFFFFF, s * 0.16);
        Box3d(cr, x + s * 0.5, ground - 1.9 * s, s, s, kBlocks[rng.Int(0, 4)], 0xFFFFFF, s * 0.16);
        break;
      }
      GroundShadow(cr, cx, ground, w * 0.5);
      if (prop == Prop::Crate) {
        Box3d(cr, x, y, w, h, 0xC68A52, 0xDDA66B, h * 0.12);
        cairo_set_line_width(cr, std::max(3.0, w * 0.04));
        Set(cr, 0x8D5A2B);
        cairo_move_to(cr, x + w * 0.06, y + h * 0.25);
        cairo_line_to(cr, x + w * 0.8, y + h * 0.92);
        cairo_move_to(cr, x + w * 0.06, y + h * 0.58);
        cairo_line_to(cr, x + w * 0.8, y + h * 0.58);
        cairo_stroke(cr);
        break;
      }
      static const unsigned kPapers[][2] = {
          {0xFF6B9A, 0xFFE066}, {0x4D96FF, 0xFF6B6B}, {0x6BCB77, 0xFFFFFF}, {0xC77DFF, 0x6BE4FF}};
      const auto& c = kPapers[rng.Int(0, 3)];
      Box3d(cr, x, y + h * 0.12, w, h * 0.88, c[0], c[0], h * 0.1);
      Set(cr, c[1]);
      // The ribbon is centred on the front face, which is narrower than the box by its depth. With
      // w 110 and h 100 the face is 100 wide with its middle at 50, and the ribbon's middle is at
      // 50.6. The bow loops follow the same line and use the strip left free above the box.
      cairo_rectangle(cr, x + w * 0.4, y + h * 0.12, w * 0.12, h * 0.88);
      cairo_fill(cr);
      Ellipse(cr, x + w * 0.36, y + h * 0.1, w * 0.14, h * 0.08);
      Ellipse(cr, x + w * 0.58, y + h * 0.1, w * 0.14, h * 0.08);
      cairo_fill(cr);
      break;
    }
    case Prop::PartyHat: {
      static const unsigned kHats[][2] = {{0xFF6B9A, 0xFFE066}, {0x4D96FF, 0xFFFFFF}, {0x6BCB77, 0xFFD93D}};
      const auto& c = kHats[rng.Int(0, 2)];
      Set(cr, c[0]);
      cairo_move_to(cr, cx, y + h * 0.12);
      cairo_line_to(cr, x + w * 0.95, ground);
      cairo_line_to(cr, x + w * 0.05, ground);
      cairo_close_path(cr);
      cairo_fill(cr);
      Set(cr, c[1]);
      for (int i = 0; i < 4; ++i)
        Circle(cr, cx + w * rng.Range(-0.2, 0.2), y + h * (0.4 + 0.15 * i), w * 0.06);
      cairo_fill(cr);
      Set(cr, 0xFFD93D);
      // Painted last so that the ball hides the sharp tip of the cone.
      Circle(cr, cx, y + h * 0.1, w * 0.12);
      cairo_fill(cr);
      break;
    }
    case Prop::BalloonBunch: {
      static const unsigned kBalloons[] = {0xFF6B6B, 0xFFD93D, 0x4D96FF, 0x6BCB77, 0xC77DFF};
      cairo_set_line_width(cr, 3);
      Set(cr, 0x7A5C45);
      const double r = w * 0.24;
      const double knotY = y + h * 0.55;
      // The strings get their own loop so that the balloons painted later cover their upper ends.
      // Both loops must work out bx and by in the same way, or strings and balloons come apart. A
      // string starts 1.1 r below the centre, just inside the balloon's edge at 1.15 r.
      for (int i = 0; i < 3; ++i) {
        const double bx = x + w * (0.25 + 0.25 * i), by = y + r * 1.2 + (i == 1 ? 0 : r * 0.5);
        cairo_move_to(cr, bx, by + r * 1.1);
        cairo_curve_to(cr, bx, knotY, cx, knotY, cx, ground);
      }
      cairo_stroke(cr);
      for (int i = 0; i < 3; ++i) {
        const double bx = x + w * (0.25 + 0.25 * i), by = y + r * 1.2 + (i == 1 ? 0 : r * 0.5);
        Set(cr, kBalloons[rng.Int(0, 4)]);
        Ellipse(cr, bx, by, r, r * 1.15);
        cairo_fill(cr);
        Set(cr, 0xFFFFFF, 0.4);
        Ellipse(cr, bx - r * 0.35, by - r * 0.4, r * 0.18, r * 0.28);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::SandMound:
    case Prop::SnowMound:
    case Prop::LeafPile: {
      const bool snow = prop == Prop::SnowMound, leaves = prop == Prop::LeafPile;
      const unsigned top = snow ? 0xFFFFFF : leaves ? 0xE8833A : 0xF7E0A8;
      const unsigned dark = snow ? 0xD6E6F5 : leaves ? 0xC5602A : 0xE3C27F;
      Set(cr, dark);
      cairo_move_to(cr, x, ground);
      cairo_curve_to(cr, x + w * 0.15, y + h * 0.1, x + w * 0.6, y - h * 0.05, x + w, ground);
      cairo_close_path(cr);
      cairo_fill(cr);
      Set(cr, top);
      cairo_move_to(cr, x + w * 0.04, ground - h * 0.08);
      cairo_curve_to(cr, x + w * 0.18, y + h * 0.12, x + w * 0.55, y + h * 0.02, x + w * 0.9,
                     ground - h * 0.12);
      cairo_close_path(cr);
      cairo_fill(cr);
      if (leaves) {
        static const unsigned kLeaves[] = {0xF2B134, 0xD9622B, 0xB8862F, 0xE8833A};
        for (int i = 0; i < 18; ++i) {
          // The colour is set before cairo_save because the fill comes after cairo_restore, which
          // would drop a colour set in between. The leaf's outline survives the restore, and each
          // leaf is filled on its own since each has its own colour.
          Set(cr, kLeaves[rng.Int(0, 3)]);
          cairo_save(cr);
          cairo_translate(cr, x + w * rng.Range(0.12, 0.88), y + h * rng.Range(0.35, 0.85));
          cairo_rotate(cr, rng.Range(0, kPi));
          cairo_scale(cr, h * 0.12, h * 0.06);
          Circle(cr, 0, 0, 1);
          cairo_restore(cr);
          cairo_fill(cr);
        }
      } else {
        Set(cr, snow ? 0xBFD7EE : 0xD9B777, 0.6);
        for (int i = 0; i < 10; ++i)
          Circle(cr, x + w * rng.Range(0.15, 0.85), y + h * rng.Range(0.45, 0.9), h * 0.025);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::SandCastle: {
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, 0xE9C47C);
      cairo_rectangle(cr, x + w * 0.08, y + h * 0.45, w * 0.84, h * 0.55);
      cairo_rectangle(cr, x + w * 0.32, y + h * 0.15, w * 0.36, h * 0.4);
      cairo_fill(cr);
      Set(cr, 0xF3D594);
      for (int i = 0; i < 4; ++i)
        cairo_rectangle(cr, x + w * (0.08 + i * 0.24), y + h * 0.36, w * 0.12, h * 0.1);
      for (int i = 0; i < 2; ++i)
        cairo_rectangle(cr, x + w * (0.32 + i * 0.24), y + h * 0.07, w * 0.12, h * 0.1);
      cairo_fill(cr);
      Set(cr, 0xB9853F);
      RoundedRect(cr, x + w * 0.42, y + h * 0.72, w * 0.16, h * 0.28, w * 0.08);
      cairo_fill(cr);
      Set(cr, 0xFF6B6B);
      cairo_move_to(cr, cx, y);
      cairo_line_to(cr, cx + w * 0.16, y + h * 0.04);
      cairo_line_to(cr, cx, y + h * 0.08);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
    case Prop::Cushion: {
      static const unsigned kCushions[] = {0xFF8FAB, 0x80D8FF, 0xFFD180, 0xB9F6CA, 0xEA80FC};
      const unsigned c = kCushions[rng.Int(0, 4)];
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, c);
      cairo_move_to(cr, x + w * 0.05, ground - h * 0.1);
      // The control points lie partly outside the box so that the sides bulge; the curve itself is
      // only pulled towards them.
      cairo_curve_to(cr, x - w * 0.02, y + h * 0.2, x + w * 0.1, y, x + w * 0.5, y + h * 0.08);
      cairo_curve_to(cr, x + w * 0.9, y, x + w * 1.02, y + h * 0.2, x + w * 0.95, ground - h * 0.1);
      cairo_curve_to(cr, x + w * 0.7, ground + h * 0.02, x + w * 0.3, ground + h * 0.02, x + w * 0.05,
                     ground - h * 0.1);
      cairo_fill(cr);
      Set(cr, 0x000000, 0.1);
      Circle(cr, cx, y + h * 0.5, h * 0.08);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.3);
      Ellipse(cr, x + w * 0.3, y + h * 0.3, w * 0.12, h * 0.08);
      cairo_fill(cr);
      break;
    }
    case Prop::WaveCrest: {
      Set(cr, 0x2E9BD6);
      cairo_move_to(cr, x, ground);
      cairo_curve_to(cr, x + w * 0.1, y + h * 0.3, x + w * 0.45, y, x + w * 0.6, y + h * 0.2);
      // This piece turns back to the left and down, which forms the overhanging lip of the wave.
      cairo_curve_to(cr, x + w * 0.75, y + h * 0.35, x + w * 0.7, y + h * 0.55, x + w * 0.6, y + h * 0.5);
      cairo_curve_to(cr, x + w * 0.75, y + h * 0.75, x + w * 0.9, y + h * 0.7, x + w, ground);
      cairo_close_path(cr);
      cairo_fill(cr);
      Set(cr, 0xFFFFFF, 0.9);
      cairo_set_line_width(cr, h * 0.08);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, x + w * 0.2, y + h * 0.35);
      cairo_curve_to(cr, x + w * 0.35, y + h * 0.08, x + w * 0.55, y + h * 0.08, x + w * 0.62, y + h * 0.25);
      cairo_stroke(cr);
      break;
    }
    case Prop::Nebula: {
      // A soft puff of star dust, lilac and pink, with a few sparkles in it.
      static const unsigned kDust[][2] = {{0xB39DDB, 0xE1BEE7}, {0xF48FB1, 0xF8BBD0}, {0x80DEEA, 0xB2EBF2}};
      const auto& c = kDust[rng.Int(0, 2)];
      for (int pass = 0; pass < 2; ++pass) {
        Set(cr, pass == 0 ? c[0] : c[1], 0.95);
        // The second pass keeps the same centres and shrinks only the radii, so the first colour
        // remains as a halo around the lighter core.
        const double shrink = pass == 0 ? 1.0 : 0.72;
        Ellipse(cr, cx, y + h * 0.58, w * 0.42 * shrink, h * 0.36 * shrink);
        Circle(cr, x + w * 0.32, y + h * 0.48, h * 0.3 * shrink);
        Circle(cr, x + w * 0.62, y + h * 0.38, h * 0.36 * shrink);
        cairo_fill(cr);
      }
      for (int i = 0; i < 3; ++i)
        shapes::Sparkle(cr, x + w * rng.Range(0.25, 0.75), y + h * rng.Range(0.3, 0.7), h * 0.08, 0xFFFFFF,
                        0.9);
      break;
    }
    case Prop::BubbleCluster: {
      Set(cr, 0xFFFFFF, 0.35);
      // A faint disc behind the bubbles holds the group together wherever the random positions put
      // them.
      Circle(cr, cx, y + h * 0.55, w * 0.3);
      cairo_fill(cr);
      for (int i = 0; i < 6; ++i) {
        const double r = w * rng.Range(0.08, 0.2);
        shapes::Bubble(cr, x + w * rng.Range(0.25, 0.75), y + h * rng.Range(0.25, 0.75), r);
      }
      break;
    }
    case Prop::Bench: {
      GroundShadow(cr, cx, ground, w * 0.5);
      Set(cr, 0x5D4037);
      cairo_rectangle(cr, x + w * 0.1, y + h * 0.55, w * 0.06, h * 0.45);
      cairo_rectangle(cr, x + w * 0.84, y + h * 0.55, w * 0.06, h * 0.45);
      cairo_fill(cr);
      Set(cr, 0xD9822B);
      // The slats start at 0.05, 0.22 and 0.39 of the height and the last ends at 0.51, just above
      // the seat at 0.55. The seat is drawn after the legs and hides their tops.
      for (int i = 0; i < 3; ++i) RoundedRect(cr, x, y + h * (0.05 + i * 0.17), w, h * 0.12, h * 0.04);
      RoundedRect(cr, x - w * 0.02, y + h * 0.55, w * 1.04, h * 0.12, h * 0.04);
      cairo_fill(cr);
      break;
    }
  }
}

}  // namespace sw::contentgen
