#pragma once
// Pictures of the content generator: cairo image surfaces (premultiplied
// ARGB32) with value semantics, plus lossless PNG encoding and decoding.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sw::contentgen {

using Bytes = std::vector<std::uint8_t>;

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  bool Intersects(const PixelRect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  PixelRect Inflated(int by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
};

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);  // transparent
  ~Surface();
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  bool Valid() const { return surface_ != nullptr; }
  int Width() const;
  int Height() const;
  cairo_surface_t* Raw() const { return surface_; }

  // Premultiplied pixel (a, r, g, b packed as in cairo's ARGB32).
  std::uint32_t Pixel(int x, int y) const;
  std::uint8_t Alpha(int x, int y) const { return static_cast<std::uint8_t>(Pixel(x, y) >> 24); }

  // The smallest rectangle that holds every pixel with alpha above the threshold.
  PixelRect OpaqueBounds(std::uint8_t threshold = 0) const;
  Surface Crop(const PixelRect& r) const;
  // Resampled copy (good filter).
  Surface Scaled(int width, int height) const;

 private:
  cairo_surface_t* surface_ = nullptr;
};

// A cairo context that is destroyed with the scope.
class Context {
 public:
  explicit Context(const Surface& target) : cr_(cairo_create(target.Raw())) {}
  ~Context() { cairo_destroy(cr_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  cairo_t* operator*() const { return cr_; }
  operator cairo_t*() const { return cr_; }  // NOLINT: convenience for cairo calls

 private:
  cairo_t* cr_;
};

// PNG bytes of the surface; with opaque the alpha channel is dropped (RGB).
Bytes EncodePng(const Surface& surface, bool opaque = false);
// RGBA PNG bytes whose transparent pixels have their visible neighbours' colour, marked so that
// the game does not bleed them again (engine/assets/EdgeBleed.h): the interface pictures.
Bytes EncodeBledPng(const Surface& surface);
// The same pixels as a striped PNG (tools/bundler/StripedPng.h): still a
// standard PNG, whose strips the game decodes in parallel. For the large
// pictures a puzzle opens with.
Bytes EncodeStripedPng(const Surface& surface, bool opaque = false);
// Decodes PNG bytes (any colour type); an invalid surface when they are not a PNG.
Surface DecodePng(const Bytes& bytes);

// A private, lossless form for caches: the premultiplied pixels stored as they
// are in an RGBA PNG (a straight-alpha round trip would round half-transparent
// pixels and make cached and fresh renders differ).
Bytes EncodePremultipliedPng(const Surface& surface);
Surface DecodePremultipliedPng(const Bytes& bytes);

// Draws src onto dst at an integer offset (source over).
void Blit(const Surface& dst, const Surface& src, int x, int y);

// The colours turned round the colour wheel by hue degrees, keeping their
// lightness (whites and greys stay), then blended by `pale` (0 .. 1) towards
// the haze colour (0xRRGGBB) of distant things; alpha unchanged.
Surface Recoloured(const Surface& src, double hue, double pale, std::uint32_t haze);

// A soft shadow: the alpha of src, blurred with the given radius and tinted.
Surface ShadowOf(const Surface& src, int radius, double r, double g, double b, double alpha);

Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace sw::contentgen
