/*
 * Draws the game's interface pictures and the web page's icons as vector shapes with cairo. A
 * picture function hands a drawing callback to Piece, which runs it on a padded layer and composes
 * the shadow; inside the callback, shapes are laid down as paths and then coloured, often by
 * Glossy. DrawUiArt collects the named pictures, adds one icon per category of the plan from emoji
 * art, and throws unless names and order match UiArtNames. DrawWebArt works apart from that list:
 * it reuses the logo and the sprig for the app icons and the loading logo. Within a callback the
 * order of calls matters, since cairo's colour, line width and dash stay set until changed.
 */
#include "tools/contentgen/UiArt.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "tools/contentgen/Drawing.h"
#include "tools/contentgen/Plan.h"

namespace sw::contentgen {

namespace {

using namespace drawing;
// A finished picture is 48 px larger than its piece in both directions: a star of size 96 comes
// out as 144 x 144. Outlines that run slightly past the piece's own edge also land in this margin
// instead of being cut.
constexpr int kPad = 24;  // room for the soft shadow around every piece

// A glossy fill: the colour, a lighter top and a darker rim at the bottom.
void Glossy(cairo_t* cr, double y, double h, unsigned color) {
  // Works on the path the caller has already built and uses it up, so the next shape starts with
  // an empty path. y and h give the span of the gradient and should match the shape's top and
  // height. It leaves its own colour and a line width of 4 behind, so callers set both again
  // before drawing on.
  const Rgb c = Hex(color);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  // The lighter top is clamped at 1: a full channel would reach 1.2 and stays 1, while a channel
  // of 0 rises to 0.08. White therefore shows its shading in the lower half alone, where it falls
  // to 0.82.
  cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, c.r * 1.12 + 0.08), std::min(1.0, c.g * 1.12 + 0.08),
                                   std::min(1.0, c.b * 1.12 + 0.08));
  cairo_pattern_add_color_stop_rgb(p, 0.55, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.82, c.g * 0.82, c.b * 0.82);
  cairo_set_source(cr, p);
  // The path is kept so that the stroke below can outline the same shape.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so releasing ours here is fine even though
  // it is still the current source.
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgba(cr, c.r * 0.6, c.g * 0.6, c.b * 0.6, 0.5);
  cairo_stroke(cr);
}

// Draws a piece of size w x h (plus the padding) and lays a soft shadow under it.
Surface Piece(int w, int h, const std::function<void(cairo_t*)>& draw, double shadowAlpha = 0.3) {
  // draw runs once, before Piece returns, so callbacks may capture locals by reference. They work
  // in coordinates from 0 to w and 0 to h; the translation hides the padding from them.
  Surface layer(w + 2 * kPad, h + 2 * kPad);
  {
    Context cr(layer);
    cairo_translate(cr, kPad, kPad);
    draw(cr);
  }
  // The shadow is made from the finished layer, so it follows whatever shape was drawn. It goes
  // down first, 7 px lower, and the layer covers it. An alpha of 0 skips the shadow and leaves the
  // plain layer.
  Surface out(layer.Width(), layer.Height());
  if (shadowAlpha > 0) {
    const Surface shadow = ShadowOf(layer, 7, 0.1, 0.08, 0.25, shadowAlpha);
    Blit(out, shadow, 0, 7);
  }
  Blit(out, layer, 0, 0);
  return out;
}

// Ten points, 36 degrees apart, alternate between the outer and the inner radius. The first is at
// -90 degrees, which is straight up because y grows downwards. The function just adds a closed
// path; the caller fills or strokes it.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double r = (i % 2 == 0) ? outer : inner;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The centre sits a little low because a star's lower tips reach less far than its top one. For
// size 256 the centre is at y = 134.4 and the radius 121.6, so the top tip is at 12.8 and the
// lower tips near 232.8. Both states share this outline and can be swapped without the star
// moving.
Surface Star(int size, bool lit) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double c = size / 2.0;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, c, c * 1.05, c * 0.95, c * 0.45);
    if (lit) {
      Glossy(cr, 0, size, 0xFFC83D);
      Set(cr, 0xFFFFFF, 0.55);
      // A small second star up and to the left serves as the highlight. Glossy has used up the big
      // star's path, so this fill touches the small one alone.
      StarPath(cr, c * 0.8, c * 0.75, c * 0.22, c * 0.1);
      cairo_fill(cr);
    } else {
      Set(cr, 0xC9CEDB);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, size * 0.03);
      Set(cr, 0xA3AABB);
      cairo_stroke(cr);
    }
  });
}

// The inset of 2 leaves room for the outer half of Glossy's 4-wide outline. The highlight bar
// scales with the height: for 480 x 160 it starts at (48, 19.2) and measures 384 x 35.2.
Surface Pill(int w, int h, unsigned color) {
  return Piece(w, h, [=](cairo_t* cr) {
    RoundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0);
    Glossy(cr, 0, h, color);
    Set(cr, 0xFFFFFF, 0.3);
    RoundedRect(cr, h * 0.3, h * 0.12, w - h * 0.6, h * 0.22, h * 0.11);
    cairo_fill(cr);
  });
}

using Icon = std::function<void(cairo_t*, double size)>;

// The icon is called with the origin at the button's centre, white as the colour and round caps
// and joins, and gets the full button size. The icon functions divide that size by ten, so at size
// 200 their unit u is 20 px and the disc's edge lies a little under 5u from the origin.
Surface RoundButton(int size, unsigned color, const Icon& icon) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double c = size / 2.0;
    Circle(cr, c, c, c - 3);
    Glossy(cr, 0, size, color);
    Set(cr, 0xFFFFFF, 0.28);
    // The circle is built under a squashed matrix to become a flat ellipse, for size 200 centred
    // at y = 54 with half axes 60 and 27. cairo_restore brings back the matrix but does not drop
    // the path, so the fill after it still has the ellipse.
    cairo_save(cr);
    cairo_translate(cr, c, size * 0.27);
    cairo_scale(cr, 1, 0.45);
    Circle(cr, 0, 0, size * 0.3);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    Set(cr, 0xFFFFFF);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    icon(cr, size);
    cairo_restore(cr);
  });
}

// One closed outline, clockwise from the roof's tip. The step in from 2.9u to 2.1u makes the
// eaves, and the notch from 2.6u up to 1.0u is the door, where the button's colour shows.
void IconHome(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_move_to(cr, 0, -2.8 * u);
  cairo_line_to(cr, 2.9 * u, 0);
  cairo_line_to(cr, 2.1 * u, 0);
  cairo_line_to(cr, 2.1 * u, 2.6 * u);
  cairo_line_to(cr, 0.7 * u, 2.6 * u);
  cairo_line_to(cr, 0.7 * u, 1.0 * u);
  cairo_line_to(cr, -0.7 * u, 1.0 * u);
  cairo_line_to(cr, -0.7 * u, 2.6 * u);
  cairo_line_to(cr, -2.1 * u, 2.6 * u);
  cairo_line_to(cr, -2.1 * u, 0);
  cairo_line_to(cr, -2.9 * u, 0);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void IconReplay(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_set_line_width(cr, 0.9 * u);
  // The arc runs from -63 to 243 degrees, a sweep of 306, which leaves a gap of 54 degrees at the
  // top. The arrowhead below is filled over the arc's starting end, at the upper right.
  cairo_arc(cr, 0, 0, 2.2 * u, -kPi * 0.35, kPi * 1.35);
  cairo_stroke(cr);
  cairo_move_to(cr, 2.6 * u, -2.9 * u);
  cairo_line_to(cr, 2.5 * u, -0.6 * u);
  cairo_line_to(cr, 0.4 * u, -1.5 * u);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void IconPlay(cairo_t* cr, double s) {
  const double u = s / 10;
  // The triangle reaches further right than left, 2.6u against 1.6u, which puts its centre of mass
  // at -0.2u, close to the button's centre. Stroking the outline before filling it rounds the
  // corners and adds 0.3u all round.
  cairo_move_to(cr, -1.6 * u, -2.6 * u);
  cairo_line_to(cr, 2.6 * u, 0);
  cairo_line_to(cr, -1.6 * u, 2.6 * u);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 0.6 * u);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void IconNext(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_move_to(cr, -2.4 * u, -2.4 * u);
  cairo_line_to(cr, 1.2 * u, 0);
  cairo_line_to(cr, -2.4 * u, 2.4 * u);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 0.5 * u);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // The bar needs a wider line than the triangle's edge. Its left side is at 1.75u and the
  // triangle's rounded tip ends at 1.45u, so a gap of 0.3u remains, 6 px on a button of 200.
  cairo_set_line_width(cr, 0.9 * u);
  cairo_move_to(cr, 2.2 * u, -2.4 * u);
  cairo_line_to(cr, 2.2 * u, 2.4 * u);
  cairo_stroke(cr);
}

void IconPause(cairo_t* cr, double s) {
  const double u = s / 10;
  // The two bars mirror each other about the centre: one covers -2.2u to -0.7u, the other 0.7u to
  // 2.2u.
  RoundedRect(cr, -2.2 * u, -2.6 * u, 1.5 * u, 5.2 * u, 0.5 * u);
  RoundedRect(cr, 0.7 * u, -2.6 * u, 1.5 * u, 5.2 * u, 0.5 * u);
  cairo_fill(cr);
}

void IconHint(cairo_t* cr, double s) {  // a magnifying glass
  const double u = s / 10;
  cairo_set_line_width(cr, 0.9 * u);
  Circle(cr, -0.6 * u, -0.6 * u, 1.9 * u);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.3 * u);
  // The handle starts inside the lens's rim. Its start is 2.12u from the lens's centre and the
  // round cap reaches back 0.65u, to 1.47u, while the rim begins at 1.45u, so the cap does not
  // poke into the glass.
  cairo_move_to(cr, 0.9 * u, 0.9 * u);
  cairo_line_to(cr, 2.6 * u, 2.6 * u);
  cairo_stroke(cr);
}

void IconSettings(cairo_t* cr, double s) {
  const double u = s / 10;
  // Eight teeth, 45 degrees apart, are gathered into one path; restoring the matrix after each
  // keeps the path. They reach from 3.0u down to 1.6u, under the wheel's edge at 2.1u, so no seam
  // shows.
  for (int i = 0; i < 8; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * kPi / 4);
    RoundedRect(cr, -0.6 * u, -3.0 * u, 1.2 * u, 1.4 * u, 0.3 * u);
    cairo_restore(cr);
  }
  // The teeth are filled before the even-odd rule is set. In one path with the wheel, the places
  // where they overlap it would count twice and turn into holes.
  cairo_fill(cr);
  // The wheel with its hole (even-odd), so the button's colour shows through.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  Circle(cr, 0, 0, 2.1 * u);
  Circle(cr, 0, 0, 0.9 * u);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Both diagonals go into one path and are stroked together; the round caps carry them 0.55u beyond
// the 2u ends.
void IconClose(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_set_line_width(cr, 1.1 * u);
  cairo_move_to(cr, -2 * u, -2 * u);
  cairo_line_to(cr, 2 * u, 2 * u);
  cairo_move_to(cr, 2 * u, -2 * u);
  cairo_line_to(cr, -2 * u, 2 * u);
  cairo_stroke(cr);
}

void IconBack(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_set_line_width(cr, 1.0 * u);
  cairo_move_to(cr, 2.4 * u, 0);
  // The shaft stops at -2.0u, short of the head's tip at -2.4u, so its round cap ends inside the
  // head's rounded corner and does not blunt it.
  cairo_line_to(cr, -2.0 * u, 0);
  cairo_move_to(cr, -0.2 * u, -2.2 * u);
  cairo_line_to(cr, -2.4 * u, 0);
  cairo_line_to(cr, -0.2 * u, 2.2 * u);
  cairo_stroke(cr);
}

// A large figure on the left and a small one on the right. The gaps of about 0.2u between head and
// body, and between the two bodies, are what keep the white shapes apart, so changes to the sizes
// must leave them open.
void IconParents(cairo_t* cr, double s) {
  const double u = s / 10;
  Circle(cr, -1.2 * u, -1.6 * u, 1.0 * u);
  Circle(cr, 1.5 * u, -0.6 * u, 0.75 * u);
  cairo_fill(cr);
  RoundedRect(cr, -2.6 * u, -0.4 * u, 2.8 * u, 3.0 * u, 1.2 * u);
  RoundedRect(cr, 0.4 * u, 0.4 * u, 2.2 * u, 2.2 * u, 1.0 * u);
  cairo_fill(cr);
}

void IconOrientation(cairo_t* cr, double s) {
  const double u = s / 10;
  cairo_set_line_width(cr, 0.7 * u);
  RoundedRect(cr, -1.4 * u, -2.6 * u, 2.8 * u, 5.2 * u, 0.6 * u);
  cairo_stroke(cr);
  // The upright frame was stroked first, which cleared the path; otherwise cairo_arc would join
  // its start to the last point with a line. The arc covers 27 degrees above and below the
  // horizontal on the right.
  cairo_arc(cr, 0, 0, 3.3 * u, -kPi * 0.15, kPi * 0.15);
  cairo_stroke(cr);
}

// The inner rectangle is 12 further in and its corner radius 12 smaller (60 against 48), so the
// corners share their centres and the rim is equally wide all round. These numbers are fixed and
// do not scale with w and h. A rim of the same colour as the middle leaves no visible border.
Surface Panel(int w, int h, unsigned color, unsigned rim) {
  return Piece(w, h, [=](cairo_t* cr) {
    RoundedRect(cr, 4, 4, w - 8, h - 8, 60);
    Set(cr, rim);
    cairo_fill(cr);
    RoundedRect(cr, 16, 16, w - 32, h - 32, 48);
    Set(cr, color);
    cairo_fill(cr);
  });
}

Surface Padlock(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    cairo_set_line_width(cr, 1.1 * u);
    Set(cr, 0x9AA3B5);
    // From half a turn to a full turn, cairo goes over the top, from the left end to the right
    // end. The right leg continues from there, and the left one needs its own move. Both legs end
    // at 5u, below the body's top at 4.6u, so the body drawn next hides their ends.
    cairo_arc(cr, 5 * u, 4.2 * u, 2.2 * u, kPi, 2 * kPi);
    cairo_line_to(cr, 7.2 * u, 5 * u);
    cairo_move_to(cr, 2.8 * u, 4.2 * u);
    cairo_line_to(cr, 2.8 * u, 5 * u);
    cairo_stroke(cr);
    RoundedRect(cr, 1.6 * u, 4.6 * u, 6.8 * u, 5 * u, 1.2 * u);
    Glossy(cr, 4.6 * u, 5 * u, 0xFFB930);
    Set(cr, 0x7A4B00);
    Circle(cr, 5 * u, 6.6 * u, 0.7 * u);
    cairo_fill(cr);
    cairo_rectangle(cr, 4.65 * u, 6.6 * u, 0.7 * u, 1.7 * u);
    cairo_fill(cr);
  });
}

// Both states use the same shapes and differ in colour alone, so one can replace the other in
// place. The gems sit at 2.8u, 5.0u and 7.2u along the band.
Surface Crown(int size, bool on) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 1.2 * u, 7.8 * u);
    cairo_line_to(cr, 0.8 * u, 3.2 * u);
    cairo_line_to(cr, 3.2 * u, 5.2 * u);
    cairo_line_to(cr, 5 * u, 2.2 * u);
    cairo_line_to(cr, 6.8 * u, 5.2 * u);
    cairo_line_to(cr, 9.2 * u, 3.2 * u);
    cairo_line_to(cr, 8.8 * u, 7.8 * u);
    cairo_close_path(cr);
    if (on)
      Glossy(cr, 2 * u, 6 * u, 0xFFC83D);
    else
      Glossy(cr, 2 * u, 6 * u, 0xC2C8D6);
    const unsigned gems[] = {0xFF5C8A, 0x4DB6FF, 0x6BD66B};
    for (int i = 0; i < 3; ++i) {
      Set(cr, on ? gems[i] : 0xE3E6EE);
      Circle(cr, (2.8 + i * 2.2) * u, 6.6 * u, 0.55 * u);
      cairo_fill(cr);
    }
    Set(cr, on ? 0xFFE28A : 0xE3E6EE);
    // The balls sit 0.2u above the crown's points, whose heights are 2.2u in the middle and 3.2u
    // at the sides. Comparing with 5.0 is exact here because x takes the very same literal.
    for (double x : {0.8, 5.0, 9.2}) Circle(cr, x * u, (x == 5.0 ? 2.0 : 3.0) * u, 0.6 * u);
    cairo_fill(cr);
  });
}

Surface Checkmark(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double c = size / 2.0;
    Circle(cr, c, c, c - 3);
    Glossy(cr, 0, size, 0x5CCB5F);
    Set(cr, 0xFFFFFF);
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, size * 0.28, size * 0.52);
    cairo_line_to(cr, size * 0.44, size * 0.68);
    cairo_line_to(cr, size * 0.74, size * 0.34);
    cairo_stroke(cr);
  });
}

Surface DownloadBadge(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double c = size / 2.0;
    Circle(cr, c, c, c - 3);
    Glossy(cr, 0, size, 0x3D9BFF);
    Set(cr, 0xFFFFFF);
    cairo_set_line_width(cr, size * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shaft, head and the line beneath are one path with one stroke. With a line width of 0.1 the
    // head's tip ends at 0.67 of the size and the line beneath begins at 0.71, so they stay apart;
    // at size 160 that gap is about 6 px.
    cairo_move_to(cr, c, size * 0.24);
    cairo_line_to(cr, c, size * 0.6);
    cairo_move_to(cr, size * 0.34, size * 0.46);
    cairo_line_to(cr, c, size * 0.62);
    cairo_line_to(cr, size * 0.66, size * 0.46);
    cairo_move_to(cr, size * 0.28, size * 0.76);
    cairo_line_to(cr, size * 0.72, size * 0.76);
    cairo_stroke(cr);
  });
}

Surface LoadingWheel(int size) {
  return Piece(
      size, size,
      [=](cairo_t* cr) {
        const double c = size / 2.0;
        const unsigned colors[] = {0xFF6B6B, 0xFFA94D, 0xFFD43B, 0x69DB7C,
                                   0x4DABF7, 0x9775FA, 0xF783AC, 0x38D9A9};
        for (int i = 0; i < 8; ++i) {
          const double a = i * kPi / 4;
          Set(cr, colors[i]);
          // The dots go clockwise from the right and grow from 0.12 to 0.204 of the half size, for
          // size 256 from about 15 to 26 px radius. The growing size gives the wheel a direction
          // when it turns.
          Circle(cr, c + std::cos(a) * c * 0.68, c + std::sin(a) * c * 0.68, c * (0.12 + i * 0.012));
          cairo_fill(cr);
        }
      },
      0.2);
}

// The logo's sprig: a curved stem with three leaves, its foot at (560, 150).
void Sprig(cairo_t* cr) {
  // The last leaf's tip lies near (708, -46), above the zero line, so callers have to move or
  // scale the drawing to keep it whole. The stem is stroked first and the leaves cover its joints.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 14);
  Set(cr, 0x3E9B4F);
  cairo_move_to(cr, 560, 150);
  cairo_curve_to(cr, 560, 90, 600, 60, 640, 40);
  cairo_stroke(cr);
  // The leaf is 110 long, drawn along the x axis from its base and turned about that base.
  const auto leaf = [&](double x, double y, double angle, unsigned color) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 30, -40, 90, -40, 110, 0);
    cairo_curve_to(cr, 90, 40, 30, 40, 0, 0);
    cairo_close_path(cr);
    // The matrix is restored before Glossy sets its gradient, because cairo ties a source to the
    // matrix in force at that moment. The light thus falls from above on the three leaves,
    // whatever their angle.
    cairo_restore(cr);
    Glossy(cr, y - 60, 120, color);
  };
  leaf(560, 110, -2.6, 0x6BD66B);
  leaf(575, 85, -0.6, 0x5CCB5F);
  leaf(640, 40, -0.9, 0x8BE08B);
}

Surface Logo() {
  const int w = 1100, h = 380;
  return Piece(w, h, [=](cairo_t* cr) {
    // The sprig above the word. It is drawn at 0.7 about the stem's foot so
    // that the top leaf stays inside the piece (at full size its tip reached
    // 66 px above the top edge and was cut off).
    cairo_save(cr);
    // Cairo applies the last transformation first: the foot (560, 150) moves to the origin, is
    // scaled there and lands at (560, 158). The stem's end (640, 40) comes out at (616, 81).
    cairo_translate(cr, 560, 158);
    cairo_scale(cr, 0.7, 0.7);
    cairo_translate(cr, -560, -150);
    Sprig(cr);
    cairo_restore(cr);
    // The word, letter by letter in bright colours with a white rim.
    const char* word = "Sprigwells";
    const unsigned colors[] = {0xFF6B6B, 0xFFA94D, 0xFFC83D, 0x5CCB5F, 0x3D9BFF,
                               0x9775FA, 0xF783AC, 0xFF6B6B, 0x38D9A9, 0xFFA94D};
    // Cairo does not report a missing font here; another one is substituted and the logo's letters
    // change shape, so Andika has to be installed where the art is generated.
    cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 190);
    cairo_text_extents_t all;
    cairo_text_extents(cr, word, &all);
    // The whole word's advance width centres the line; the loop then steps by the advance of
    // single letters.
    double x = (w - all.x_advance) / 2;
    const double y = 330;
    for (int i = 0; word[i] != 0; ++i) {
      // The word is cut byte by byte, which works for plain ASCII letters. A letter of several
      // UTF-8 bytes would be torn apart.
      const char letter[2] = {word[i], 0};
      cairo_text_extents_t ext;
      cairo_text_extents(cr, letter, &ext);
      // Every second letter is raised by 12 px.
      const double bob = (i % 2 == 0) ? 0 : -12;
      cairo_move_to(cr, x, y + bob);
      cairo_text_path(cr, letter);
      cairo_set_line_width(cr, 22);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      Set(cr, 0xFFFFFF);
      // The white stroke goes first and the fill covers its inner half, which leaves a rim of 11
      // px outside the letter.
      cairo_stroke_preserve(cr);
      Set(cr, colors[i % 10]);
      cairo_fill(cr);
      x += ext.x_advance;
    }
  });
}

Surface RaceSlot(int size, bool filled) {
  return Piece(size, size, [=](cairo_t* cr) {
    RoundedRect(cr, 4, 4, size - 8, size - 8, size * 0.22);
    if (filled) {
      Glossy(cr, 0, size, 0x69DB7C);
    } else {
      Set(cr, 0xFFFFFF, 0.85);
      cairo_fill_preserve(cr);
      const double dash[] = {size * 0.08, size * 0.06};
      // Dashes and gaps scale with the slot: 14.4 and 10.8 px at size 180. The dash stays in the
      // context until it is cleared, as done after the stroke.
      cairo_set_dash(cr, dash, 2, 0);
      cairo_set_line_width(cr, size * 0.04);
      Set(cr, 0x9AA3B5);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
    }
  });
}

Surface CountdownCircle(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double c = size / 2.0;
    Circle(cr, c, c, c - 4);
    Glossy(cr, 0, size, 0xFF8A3D);
    // Set after Glossy, which would otherwise leave its width of 4. At size 400 the white ring has
    // a radius of 164 and a width of 20, inside a disc of radius 196.
    cairo_set_line_width(cr, size * 0.05);
    Set(cr, 0xFFFFFF, 0.9);
    Circle(cr, c, c, c * 0.82);
    cairo_stroke(cr);
  });
}

// Just the line is painted, so the middle stays transparent. The radius is reduced by the full
// width: for 320 and 18 it is 142, the outer edge lies at 151 and 9 px remain to the border.
Surface Ring(int size, unsigned color, double width) {
  return Piece(
      size, size,
      [=](cairo_t* cr) {
        const double c = size / 2.0;
        cairo_set_line_width(cr, width);
        Set(cr, color);
        Circle(cr, c, c, c - width);
        cairo_stroke(cr);
      },
      0.2);
}

Surface WrongDot(int size) {
  return Piece(
      size, size,
      [=](cairo_t* cr) {
        const double c = size / 2.0;
        Circle(cr, c, c, c - 2);
        Set(cr, 0xFF5C5C);
        // The white line straddles the disc's edge. At size 64 it is 7.68 wide on a radius of 30,
        // so red remains up to about 26 px, and the outside reaches nearly 2 px into the padding.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, size * 0.12);
        Set(cr, 0xFFFFFF);
        cairo_stroke(cr);
      },
      0.2);
}

Surface Sparkle(int size) {
  return Piece(
      size, size,
      [=](cairo_t* cr) {
        const double c = size / 2.0;
        // The glow's alpha falls from 1 in the centre through 0.8 at 35 % to 0 at the edge, so the
        // circle shows no border. The shadow is switched off because it would darken this fading
        // light.
        cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, c);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.9, 0.4, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.2, 0);
        cairo_set_source(cr, p);
        Circle(cr, c, c, c);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
      },
      0);
}

Surface SwitchBackground(int w, int h) {
  return Piece(w, h, [=](cairo_t* cr) {
    RoundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0);
    Set(cr, 0xFFFFFF);  // tinted by the game (green on, red off)
    cairo_fill(cr);
  });
}

Surface Knob(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    Circle(cr, size / 2.0, size / 2.0, size / 2.0 - 3);
    Glossy(cr, 0, size, 0xFFFFFF);
  });
}

// Track and fill share one outline, so they line up when laid over each other. The track ignores
// color and uses fixed greys; the fill gets no shadow, which would otherwise fall on the track.
Surface Bar(int w, int h, unsigned color, bool track) {
  return Piece(
      w, h,
      [=](cairo_t* cr) {
        RoundedRect(cr, 2, 2, w - 4, h - 4, h / 2.0);
        if (track) {
          Set(cr, 0xE6E9F2);
          cairo_fill_preserve(cr);
          cairo_set_line_width(cr, 3);
          Set(cr, 0xC5CBDA);
          cairo_stroke(cr);
        } else {
          Glossy(cr, 0, h, color);
        }
      },
      track ? 0.15 : 0);
}

Surface ThumbnailFrame(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    // The line of 14 is centred on this outline, 6 px in, so it covers from 1 px outside the piece
    // to 13 px inside. The middle stays transparent; for size 520 the opening is 494 px wide.
    RoundedRect(cr, 6, 6, size - 12, size - 12, 40);
    cairo_set_line_width(cr, 14);
    Set(cr, 0xFFFFFF);
    cairo_stroke(cr);
  });
}

Surface StarsRibbon(int w, int h) {
  return Piece(
      w, h,
      [=](cairo_t* cr) {
        RoundedRect(cr, 0, 0, w, h, h / 2.0);
        Set(cr, 0xFFFFFF, 0.92);
        cairo_fill(cr);
      },
      0.2);
}

// --- pictures that say it without words

// A category's picture for its button: the theme's own thing on a white disc.
// The seasons show one thing of each season, one in each quarter.
const std::vector<std::string>& CategoryArt(const std::string& name) {
  // The table is static because the function returns a reference into it. The search stops at the
  // first match, and a category without an entry throws, so a category added to the plan needs a
  // picture here as well.
  static const std::vector<std::pair<std::string, std::vector<std::string>>> kArt = {
      {"Featured", {"1f31f"}},    {"Sky", {"26c5"}},
      {"Sea Animals", {"1f420"}}, {"Forest", {"1f333"}},
      {"Farm", {"1f404"}},        {"Kitchen", {"1fad6"}},
      {"Races", {"1f3c1"}},       {"Space", {"1f680"}},
      {"Town", {"1f3e0"}},        {"Garden", {"1f337"}},
      {"Playroom", {"1f9f8"}},    {"Party", {"1f388"}},
      {"Beach", {"26f1"}},        {"Seasonal", {"2600", "1f341", "2744", "1f338"}},
  };
  // The binding has to be a reference: with a copy, the returned codes would belong to a local
  // that is gone after the return.
  for (const auto& [n, codes] : kArt)
    if (n == name) return codes;
  throw std::runtime_error("no picture for the category " + name);
}

std::string CategoryArtName(const std::string& categoryName) {
  // The key must begin with "category_": its nine characters are dropped by count, and what
  // follows becomes the picture's name.
  return "icon_" + CategoryKey(categoryName).substr(std::string("category_").size());
}

// Takes one code for a single large picture, or up to four for the quarters. From the third code
// on, pictures go to the bottom row, so a fifth would cover the third.
Surface CategoryIcon(Twemoji& art, const std::vector<std::string>& codes) {
  constexpr int kSize = 160;
  // Captured by reference because a Twemoji holds a mutex and cannot be copied, and Render is not
  // const.
  return Piece(kSize, kSize, [&](cairo_t* cr) {
    const double c = kSize / 2.0;
    Circle(cr, c, c, c - 3);
    Set(cr, 0xFFFFFF);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    Set(cr, 0xD6E4F5);
    cairo_stroke(cr);
    const int one = codes.size() == 1 ? 112 : 58;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const Surface e = art.Render(codes[i], one);
      // One picture of 112 starts at 24 and is centred. Four of 58 start at 20 or 82, which leaves
      // 4 px between them, in the order top left, top right, bottom left, bottom right.
      const double x = codes.size() == 1 ? c - one / 2.0 : (i % 2 == 0 ? c - one - 2 : c + 2);
      const double y = codes.size() == 1 ? c - one / 2.0 : (i < 2 ? c - one - 2 : c + 2);
      // Rounded to whole pixels so that the emoji is copied without being blurred by resampling.
      cairo_set_source_surface(cr, e.Raw(), std::round(x), std::round(y));
      cairo_paint(cr);
    }
  });
}

void CloudPath(cairo_t* cr, double x, double y, double w, double h) {
  // Three puffs on a flat base.
  cairo_new_sub_path(cr);
  // Cairo links each arc to the previous one with a straight line, so the three puffs form one
  // outline. The left one starts at its bottom, at 0.98 of h, the right one ends at 0.94, and
  // closing the path draws the base between them.
  cairo_arc(cr, x + w * 0.3, y + h * 0.62, h * 0.36, kPi * 0.5, kPi * 1.5);
  cairo_arc(cr, x + w * 0.5, y + h * 0.42, h * 0.4, kPi * 1.05, kPi * 1.95);
  // The end angle is smaller than the start, so cairo adds a full turn and the arc goes round the
  // right side from 252 to 450 degrees.
  cairo_arc(cr, x + w * 0.72, y + h * 0.6, h * 0.34, kPi * 1.4, kPi * 0.5);
  cairo_close_path(cr);
}

// A cloud with an arrow coming down from it: this is fetched from the internet.
Surface DownloadCloud(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    CloudPath(cr, 0.4 * u, 0.6 * u, 9.2 * u, 5.2 * u);
    Glossy(cr, 0.6 * u, 5.2 * u, 0x74C0FC);
    Set(cr, 0xFFFFFF, 0.35);
    Circle(cr, 4.2 * u, 2.6 * u, 0.9 * u);
    cairo_fill(cr);
    // The arrow, white-edged so it reads over the cloud and below it.
    for (int pass = 0; pass < 2; ++pass) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      // The first pass is the wide white arrow, the second the narrow blue one on the same points,
      // which leaves a white edge of 0.35u, or 8.4 px at size 240.
      cairo_set_line_width(cr, pass == 0 ? 1.6 * u : 0.9 * u);
      Set(cr, pass == 0 ? 0xFFFFFF : 0x2F6FD6);
      cairo_move_to(cr, 5 * u, 3.2 * u);
      cairo_line_to(cr, 5 * u, 8.6 * u);
      cairo_move_to(cr, 3.2 * u, 6.9 * u);
      cairo_line_to(cr, 5 * u, 8.7 * u);
      cairo_line_to(cr, 6.8 * u, 6.9 * u);
      cairo_stroke(cr);
    }
  });
}

// A plug pulled out of its socket: there is no connection.
Surface Unplugged(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cable, from the lower left.
    cairo_set_line_width(cr, 0.7 * u);
    Set(cr, 0x5C677D);
    // Drawn before the plug, whose body covers the cable's end at (2.6u, 6.0u).
    cairo_move_to(cr, 0.4 * u, 9.2 * u);
    cairo_curve_to(cr, 1.6 * u, 9.2 * u, 1.4 * u, 6.4 * u, 2.6 * u, 6.0 * u);
    cairo_stroke(cr);
    // The plug: a body and two prongs pointing right.
    RoundedRect(cr, 2.2 * u, 4.3 * u, 2.4 * u, 2.6 * u, 0.6 * u);
    Glossy(cr, 4.3 * u, 2.6 * u, 0xFF8A3D);
    Set(cr, 0xB9C0CE);
    // The prongs have the same heights as the socket's holes, 4.8u and 5.95u, so the two visibly
    // belong together; moving one pair means moving the other. They end at 5.7u and the socket
    // starts at 6.9u.
    cairo_rectangle(cr, 4.6 * u, 4.8 * u, 1.1 * u, 0.45 * u);
    cairo_rectangle(cr, 4.6 * u, 5.95 * u, 1.1 * u, 0.45 * u);
    cairo_fill(cr);
    // The socket on the right, with its two holes.
    RoundedRect(cr, 6.9 * u, 3.6 * u, 2.7 * u, 4 * u, 0.8 * u);
    Glossy(cr, 3.6 * u, 4 * u, 0xF1F3F8);
    Set(cr, 0x5C677D);
    RoundedRect(cr, 7.3 * u, 4.8 * u, 0.7 * u, 0.45 * u, 0.2 * u);
    RoundedRect(cr, 7.3 * u, 5.95 * u, 0.7 * u, 0.45 * u, 0.2 * u);
    cairo_fill(cr);
    // The gap between them, marked by two short strokes.
    cairo_set_line_width(cr, 0.35 * u);
    Set(cr, 0xFF6B6B);
    for (double y : {3.6, 7.6}) {
      cairo_move_to(cr, 6.0 * u, y * u);
      // The upper stroke slants up from 3.6u to 3.0u and the lower one down from 7.6u to 8.2u,
      // away from the gap.
      cairo_line_to(cr, 6.5 * u, (y + (y < 5 ? -0.6 : 0.6)) * u);
    }
    cairo_stroke(cr);
  });
}

// One puzzle of those that open the next page: a puzzle piece, filled once played.
Surface PuzzleMark(int size, bool on) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    cairo_move_to(cr, 1.5 * u, 2.5 * u);
    cairo_line_to(cr, 3.8 * u, 2.5 * u);
    // The end angle is below the start, so cairo continues through a full turn: 252 degrees over
    // the top, which makes the knob stand out of the edge. The arc on the right side works the
    // same way. Swapped angles would leave a shallow curve instead.
    cairo_arc(cr, 5 * u, 2.2 * u, 1.25 * u, kPi * 0.8, kPi * 0.2);
    cairo_line_to(cr, 8.5 * u, 2.5 * u);
    cairo_line_to(cr, 8.5 * u, 4.6 * u);
    cairo_arc(cr, 8.8 * u, 5.9 * u, 1.25 * u, kPi * 1.3, kPi * 0.7);
    cairo_line_to(cr, 8.5 * u, 8.5 * u);
    cairo_line_to(cr, 1.5 * u, 8.5 * u);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (on) {
      Glossy(cr, 1 * u, 7.5 * u, 0x5CCB5F);
    } else {
      Set(cr, 0xFFFFFF, 0.9);
      cairo_fill_preserve(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_set_line_width(cr, 0.5 * u);
      Set(cr, 0xB4BDCF);
      cairo_stroke(cr);
    }
  });
}

// Other games: a tablet showing a grid of bright little game pictures.
Surface OtherGames(int size) {
  return Piece(size, size, [=](cairo_t* cr) {
    const double u = size / 10.0;
    RoundedRect(cr, 1.2 * u, 0.6 * u, 7.6 * u, 8.8 * u, 1.1 * u);
    Glossy(cr, 0.6 * u, 8.8 * u, 0x4C5A78);
    Set(cr, 0xE8F4FF);
    RoundedRect(cr, 1.9 * u, 1.4 * u, 6.2 * u, 6.6 * u, 0.5 * u);
    cairo_fill(cr);
    const unsigned tiles[] = {0xFF6B6B, 0xFFC83D, 0x5CCB5F, 0x3D9BFF};
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks the column and i / 2, a whole-number division, the row. The tiles start at
      // 2.4u and 5.15u across and at 1.9u and 4.8u down, which leaves gaps of 0.3u. The white
      // symbols below are placed by hand on the tiles' centres, so they must move along with the
      // tiles.
      const double x = (2.4 + (i % 2) * 2.75) * u, y = (1.9 + (i / 2) * 2.9) * u;
      RoundedRect(cr, x, y, 2.45 * u, 2.6 * u, 0.45 * u);
      Glossy(cr, y, 2.6 * u, tiles[i]);
    }
    // A star, a heart, a ball and a leaf on the tiles.
    Set(cr, 0xFFFFFF);
    StarPath(cr, 3.62 * u, 3.25 * u, 0.85 * u, 0.38 * u);
    cairo_fill(cr);
    Circle(cr, 6.38 * u, 3.2 * u, 0.75 * u);
    cairo_fill(cr);
    cairo_move_to(cr, 3.62 * u, 6.9 * u);
    cairo_curve_to(cr, 2.6 * u, 6.1 * u, 2.9 * u, 5.2 * u, 3.62 * u, 5.8 * u);
    cairo_curve_to(cr, 4.3 * u, 5.2 * u, 4.6 * u, 6.1 * u, 3.62 * u, 6.9 * u);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 6.38 * u, 6.1 * u);
    cairo_rotate(cr, -0.6);
    // Scaling comes after the rotation in the code and thus acts first on the circle: it is
    // flattened, then tilted. The other order would skew it.
    cairo_scale(cr, 1, 0.5);
    Circle(cr, 0, 0, 0.85 * u);
    cairo_restore(cr);
    cairo_fill(cr);
    Set(cr, 0x9AA3B5);
    Circle(cr, 5 * u, 8.7 * u, 0.35 * u);
    cairo_fill(cr);
  });
}

}  // namespace

// A new picture has to be entered here and in UiArtNames at the same position, or the check at the
// end throws.
std::vector<UiPicture> DrawUiArt(Twemoji& art) {
  std::vector<UiPicture> out;
  // The sizes passed below are those of the piece; the stored pictures include the padding, so a
  // button of 480 x 160 is stored as 528 x 208.
  const auto add = [&](std::string name, Surface s) { out.push_back({std::move(name), std::move(s)}); };
  add("logo", Logo());
  add("button_green", Pill(480, 160, 0x5CCB5F));
  add("button_blue", Pill(480, 160, 0x3D9BFF));
  add("button_orange", Pill(480, 160, 0xFF8A3D));
  add("button_pink", Pill(480, 160, 0xF06595));
  add("nav_button", Pill(360, 120, 0xFFFFFF));
  add("button_home", RoundButton(200, 0x3D9BFF, IconHome));
  add("button_replay", RoundButton(200, 0xFF8A3D, IconReplay));
  add("button_next", RoundButton(200, 0x5CCB5F, IconNext));
  add("button_play", RoundButton(200, 0x5CCB5F, IconPlay));
  add("button_pause", RoundButton(200, 0x9775FA, IconPause));
  add("button_hint", RoundButton(200, 0xFFB930, IconHint));
  add("button_settings", RoundButton(200, 0x748FFC, IconSettings));
  add("button_close", RoundButton(160, 0xFF6B6B, IconClose));
  add("button_back", RoundButton(160, 0x3D9BFF, IconBack));
  add("button_parents", RoundButton(200, 0x38D9A9, IconParents));
  add("button_orientation", RoundButton(160, 0x748FFC, IconOrientation));
  // Panels are drawn sliced (their 80-unit rims and corners kept, the flat middle stretched):
  // a middle of 80 is all they need, and a small picture is a small texture.
  add("panel", Panel(240, 240, 0xFFFFFF, 0xFFD43B));
  add("panel_blue", Panel(240, 240, 0xF1F7FF, 0x74C0FC));
  add("title_bar", Panel(240, 180, 0xFFFFFF, 0xFFFFFF));
  add("star_on", Star(256, true));
  add("star_off", Star(256, false));
  add("star_small_on", Star(96, true));
  add("star_small_off", Star(96, false));
  add("stars_ribbon", StarsRibbon(420, 130));
  add("padlock", Padlock(256));
  add("crown_on", Crown(160, true));
  add("crown_off", Crown(160, false));
  add("checkmark", Checkmark(128));
  add("download_badge", DownloadBadge(160));
  add("loading_wheel", LoadingWheel(256));
  add("race_slot_empty", RaceSlot(180, false));
  add("race_slot_filled", RaceSlot(180, true));
  add("countdown_circle", CountdownCircle(400));
  add("hint_circle", Ring(320, 0xFFD43B, 18));
  add("wrong_dot", WrongDot(64));
  add("sparkle", Sparkle(96));
  add("switch_background", SwitchBackground(220, 110));
  add("switch_knob", Knob(96));
  add("progress_track", Bar(640, 56, 0, true));
  add("progress_fill", Bar(640, 56, 0x5CCB5F, false));
  add("thumbnail_frame", ThumbnailFrame(520));
  add("icon_download", DownloadCloud(240));
  add("icon_offline", Unplugged(240));
  add("icon_games", OtherGames(240));
  add("puzzle_mark_on", PuzzleMark(96, true));
  add("puzzle_mark_off", PuzzleMark(96, false));
  for (const CategoryPlan& c : Plan().categories)
    add(CategoryArtName(c.name), CategoryIcon(art, CategoryArt(c.name)));
  const std::vector<std::string> names = UiArtNames();
  // Counts are compared first, so that the loop can index both lists safely. The second message
  // names the picture drawn at the first position that differs.
  if (names.size() != out.size()) throw std::runtime_error("UiArtNames() and DrawUiArt() disagree");
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] != out[i].name) throw std::runtime_error("UiArtNames() lacks " + out[i].name);
  return out;
}

namespace {

// The app's icon: the sprig large on the loading screen's sky. A maskable icon
// fills its square edge to edge (the home screen cuts its own shape) and keeps
// the sprig inside the middle four fifths; the other has rounded corners.
Surface AppIcon(int size, bool maskable) {
  // The sprig alone, cut to its own bounds, drawn large once and scaled down.
  Surface sprig(800, 800);
  {
    Context cr(sprig);
    // The sprig's point (600, 80) goes to the middle of the canvas, enlarged 2.2 times. The foot
    // lands at (312, 554) and the highest leaf tip near (638, 123), so nothing is cut before the
    // crop.
    cairo_translate(cr, 400, 400);
    cairo_scale(cr, 2.2, 2.2);
    cairo_translate(cr, -600, -80);
    Sprig(cr);
  }
  sprig = sprig.Crop(sprig.OpaqueBounds());
  Surface out(size, size);
  {
    Context cr(out);
    const double inset = maskable ? 0 : size * 0.04;
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, maskable ? 0 : size * 0.2);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, size);
    const Rgb top = Hex(0x7CD4FF), bottom = Hex(0xFFF4C7);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
  }
  // The safe zone of a maskable icon is the circle of 80 % of its width.
  const double room = size * (maskable ? 0.56 : 0.7);
  // The longer side is fitted to the room. With 0.56 even a square sprig has a diagonal of 0.79 of
  // the icon's width, just within the circle of 0.8. For 512 the longer side becomes about 286 px.
  const double k = room / std::max(sprig.Width(), sprig.Height());
  const int w = std::max(1, static_cast<int>(sprig.Width() * k)),
            h = std::max(1, static_cast<int>(sprig.Height() * k));
  const Surface small = sprig.Scaled(w, h);
  // The shadow grows with the icon: the second argument is 3 for size 192 and 8 for 512, and the
  // offset below it 2 and 6 px.
  const Surface shadow = ShadowOf(small, std::max(2, size / 60), 0.1, 0.08, 0.25, 0.3);
  Blit(out, shadow, (size - w) / 2, (size - h) / 2 + size / 80);
  Blit(out, small, (size - w) / 2, (size - h) / 2);
  return out;
}

}  // namespace

// The logo comes with its padding, 1148 x 428, and is reduced to a width of 560 and a height of
// about 208. The height is multiplied before it is divided, so whole-number division does not lose
// the ratio.
std::vector<UiPicture> DrawWebArt() {
  const Surface logo = Logo();
  constexpr int kLogoWidth = 560;
  return {{"icon-192", AppIcon(192, false)},
          {"icon-512", AppIcon(512, false)},
          {"icon-maskable-512", AppIcon(512, true)},
          {"loading-logo", logo.Scaled(kLogoWidth, logo.Height() * kLogoWidth / logo.Width())}};
}

// Gives the names without drawing anything, so no emoji art is needed to ask for them.
std::vector<std::string> UiArtNames() {
  // Kept beside DrawUiArt, which checks that it draws exactly these, in this order.
  std::vector<std::string> names = {"logo",
                                    "button_green",
                                    "button_blue",
                                    "button_orange",
                                    "button_pink",
                                    "nav_button",
                                    "button_home",
                                    "button_replay",
                                    "button_next",
                                    "button_play",
                                    "button_pause",
                                    "button_hint",
                                    "button_settings",
                                    "button_close",
                                    "button_back",
                                    "button_parents",
                                    "button_orientation",
                                    "panel",
                                    "panel_blue",
                                    "title_bar",
                                    "star_on",
                                    "star_off",
                                    "star_small_on",
                                    "star_small_off",
                                    "stars_ribbon",
                                    "padlock",
                                    "crown_on",
                                    "crown_off",
                                    "checkmark",
                                    "download_badge",
                                    "loading_wheel",
                                    "race_slot_empty",
                                    "race_slot_filled",
                                    "countdown_circle",
                                    "hint_circle",
                                    "wrong_dot",
                                    "sparkle",
                                    "switch_background",
                                    "switch_knob",
                                    "progress_track",
                                    "progress_fill",
                                    "thumbnail_frame",
                                    "icon_download",
                                    "icon_offline",
                                    "icon_games",
                                    "puzzle_mark_on",
                                    "puzzle_mark_off"};
  // The category icons come last, in the plan's order, just as DrawUiArt adds them.
  for (const CategoryPlan& c : Plan().categories) names.push_back(CategoryArtName(c.name));
  return names;
}

}  // namespace sw::contentgen
