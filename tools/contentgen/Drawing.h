#pragma once
// Small cairo helpers shared by the scenery and the interface art.

#include <cairo.h>

#include <algorithm>

namespace sw::contentgen::drawing {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// 0xRRGGBB as fractions.
inline Rgb Hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

inline void Set(cairo_t* cr, unsigned hex, double alpha = 1.0) {
  const Rgb c = Hex(hex);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// A rounded rectangle path (corner radius capped at half the shorter side).
inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

inline void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

}  // namespace sw::contentgen::drawing
