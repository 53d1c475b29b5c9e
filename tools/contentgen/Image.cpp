/*
 * Holds pictures as cairo ARGB32 surfaces and does the pixel work on them: copying, cropping,
 * scaling, recolouring, blurred shadows and PNG in both directions. Cairo stores colour
 * premultiplied by alpha and PNG stores it straight, so PngRows divides alpha out and Decode
 * multiplies it back in, except in the premultiplied pair. Code that touches pixels directly
 * flushes the surface first and marks it dirty after writing, as cairo requires. Encoding errors
 * throw, while bytes that cannot be read as PNG give an empty Surface. Two helpers at the end read
 * and write whole files.
 */
#include "tools/contentgen/Image.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "engine/assets/EdgeBleed.h"
#include "tools/bundler/StripedPng.h"

namespace sw::contentgen {

// A side below 1 is raised to 1, so asking for 0 x 5 gives 1 x 5. Cairo reports failure through
// the status of the returned surface and not through a null pointer, hence the check. A new ARGB32
// surface starts fully transparent.
Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1))) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface");
}

Surface::~Surface() {
  // A surface that was moved from holds null and has nothing to release.
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

// Cairo surfaces are reference counted handles, so sharing the pointer would share the pixels. The
// copy draws the source onto a new transparent surface instead, which reproduces it exactly.
Surface::Surface(const Surface& other) {
  if (!other.Valid()) return;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, other.Width(), other.Height());
  Blit(*this, other, 0, 0);
}

Surface& Surface::operator=(const Surface& other) {
  if (this != &other) {
    // The copy is complete before the old surface is given up, so this object stays unchanged if
    // copying throws.
    Surface copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Clearing the source's pointer leaves one owner, so the surface is destroyed once.
Surface::Surface(Surface&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    // The old surface has to go before the pointer is replaced, or it would leak. The check
    // against self-assignment keeps it from destroying the very surface it is about to take.
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

// An empty Surface reports a size of 0 instead of passing null to cairo.
int Surface::Width() const {
  return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Surface::Height() const {
  return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

// Returns 0xAARRGGBB with premultiplied colour. Coordinates are not checked, so the caller must
// stay inside the surface.
std::uint32_t Surface::Pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // Rows are addressed by cairo's stride, which may be larger than four bytes times the width.
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t px;
  std::memcpy(&px, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
  return px;
}

// A pixel counts only when its alpha is greater than the threshold, so 0 finds everything that is
// not fully transparent.
PixelRect Surface::OpaqueBounds(std::uint8_t threshold) const {
  cairo_surface_flush(surface_);
  const int w = Width(), h = Height();
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // The bounds start inside out, so the first hit sets all four, and a maxX still at -1 afterwards
  // means no pixel was found.
  int minX = w, minY = h, maxX = -1, maxY = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t px;
      std::memcpy(&px, row + x * 4, 4);
      if ((px >> 24) > threshold) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  if (maxX < 0) return {};
  // The maxima are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Draws the source shifted so that the rectangle's corner lands on (0, 0). Any part of the
// rectangle outside the source stays transparent.
Surface Surface::Crop(const PixelRect& r) const {
  Surface out(r.w, r.h);
  Blit(out, *this, -r.x, -r.y);
  return out;
}

Surface Surface::Scaled(int width, int height) const {
  Surface out(width, height);
  Context cr(out);
  // The scale has to be set before the source, because cairo ties a source to the coordinate
  // system in force when it is set. Going from 400 to 100 pixels wide gives a factor of 0.25. This
  // surface must not be empty, as its size is the divisor.
  cairo_scale(cr, static_cast<double>(width) / Width(), static_cast<double>(height) / Height());
  cairo_set_source_surface(cr, surface_, 0, 0);
  // The filter belongs to the pattern that cairo_set_source_surface has just created, so it can
  // only be set after that call.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  return out;
}

// Uses cairo's default operator, which blends the source over what is there, so transparent source
// pixels leave the destination visible. The const on dst covers the handle only; its pixels do
// change.
void Blit(const Surface& dst, const Surface& src, int x, int y) {
  Context cr(dst);
  cairo_set_source_surface(cr, src.Raw(), x, y);
  cairo_paint(cr);
}

Surface Recoloured(const Surface& src, double hue, double pale, std::uint32_t haze) {
  // Works on a copy, because the loop below writes pixels in place.
  Surface out = src;
  cairo_surface_flush(out.Raw());
  unsigned char* data = cairo_image_surface_get_data(out.Raw());
  const int stride = cairo_image_surface_get_stride(out.Raw());
  // A turn about the grey axis (the YIQ hue rotation): lightness stays.
  const double a = hue * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  // The weights of each row add up to nearly 1, so greys stay almost as they are while colours
  // turn. At hue 0 the last row comes to -0.001, -0.001, 1, which is close to the identity but not
  // equal to it; the loop skips the matrix in that case and keeps the colours exact.
  const double m[3][3] = {
      {0.299 + 0.701 * c + 0.168 * s, 0.587 - 0.587 * c + 0.330 * s, 0.114 - 0.114 * c - 0.497 * s},
      {0.299 - 0.299 * c - 0.328 * s, 0.587 + 0.413 * c + 0.035 * s, 0.114 - 0.114 * c + 0.292 * s},
      {0.299 - 0.300 * c + 1.250 * s, 0.587 - 0.588 * c - 1.050 * s, 0.114 + 0.886 * c - 0.203 * s}};
  const double hz[3] = {static_cast<double>((haze >> 16) & 0xFF), static_cast<double>((haze >> 8) & 0xFF),
                        static_cast<double>(haze & 0xFF)};
  for (int y = 0; y < out.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < out.Width(); ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t alpha = p >> 24;
      // A fully transparent pixel has to keep zero colour, so there is nothing to turn or haze.
      if (alpha == 0) continue;
      const double in[3] = {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
                            static_cast<double>(p & 0xFF)};
      std::uint32_t channel[3];
      for (int k = 0; k < 3; ++k) {
        // The matrix is linear, so it can be applied to premultiplied channels without dividing
        // alpha out first.
        double v = hue == 0 ? in[k] : m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2];
        // Blends towards the haze by the share pale. With alpha 128, a channel of 100, a haze of
        // 200 and pale 0.5 the result is 50 + 50.2, rounded to 100.
        v = v * (1 - pale) + hz[k] * (alpha / 255.0) * pale;  // premultiplied haze
        // A premultiplied channel may not exceed its alpha, and the hue turn can push a value
        // above that or below 0.
        channel[k] = static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, static_cast<long>(alpha)));
      }
      row[x] = (alpha << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
    }
  }
  cairo_surface_mark_dirty(out.Raw());
  return out;
}

// Uses only the alpha of the source: it is blurred, scaled by alpha and filled with one colour.
// The result has the size of the source, so a blur that reaches past the edge is cut off unless
// the source has a transparent margin.
Surface ShadowOf(const Surface& src, int radius, double r, double g, double b, double alpha) {
  const int w = src.Width(), h = src.Height();
  std::vector<float> a(static_cast<std::size_t>(w) * h), tmp(a.size());
  cairo_surface_flush(src.Raw());
  const unsigned char* srcData = cairo_image_surface_get_data(src.Raw());
  const int srcStride = cairo_image_surface_get_stride(src.Raw());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t px;
      std::memcpy(&px, srcData + static_cast<std::ptrdiff_t>(y) * srcStride + x * 4, 4);
      a[static_cast<std::size_t>(y) * w + x] = static_cast<float>(px >> 24) / 255.0f;
    }
  }
  // Three box blurs approximate a gaussian.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      // The sum covers the window around the current pixel and is updated as it slides, so the
      // cost per pixel does not grow with the radius. With radius 2 the window at x = 10 covers 8
      // to 12; the step to 11 drops 8 and adds 13.
      float sum = 0;
      for (int x = -radius; x <= radius; ++x)
        sum += (x >= 0 && x < w) ? a[static_cast<std::size_t>(y) * w + x] : 0;
      for (int x = 0; x < w; ++x) {
        // Pixels outside the picture count as 0 while the divisor stays at the full window size,
        // so the shadow fades towards the edges. A radius of 0 divides by 1 and changes nothing.
        tmp[static_cast<std::size_t>(y) * w + x] = sum / static_cast<float>(2 * radius + 1);
        const int out = x - radius, in = x + radius + 1;
        if (out >= 0) sum -= a[static_cast<std::size_t>(y) * w + out];
        if (in < w) sum += a[static_cast<std::size_t>(y) * w + in];
      }
    }
    // The vertical half reads tmp and writes back to a, so the sums never pick up values already
    // blurred in this direction, and the next pass starts from a again.
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int y = -radius; y <= radius; ++y)
        sum += (y >= 0 && y < h) ? tmp[static_cast<std::size_t>(y) * w + x] : 0;
      for (int y = 0; y < h; ++y) {
        a[static_cast<std::size_t>(y) * w + x] = sum / static_cast<float>(2 * radius + 1);
        const int out = y - radius, in = y + radius + 1;
        if (out >= 0) sum -= tmp[static_cast<std::size_t>(out) * w + x];
        if (in < h) sum += tmp[static_cast<std::size_t>(in) * w + x];
      }
    }
  }
  Surface out(w, h);
  cairo_surface_flush(out.Raw());
  unsigned char* data = cairo_image_surface_get_data(out.Raw());
  const int stride = cairo_image_surface_get_stride(out.Raw());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Keeps rounding drift in the running sums, or an alpha above 1, from leaving the range a
      // byte can hold.
      const double al = std::clamp(a[static_cast<std::size_t>(y) * w + x] * alpha, 0.0, 1.0);
      const auto A = static_cast<std::uint32_t>(std::lround(al * 255));
      // Colours come in as fractions and are multiplied by the final alpha to be premultiplied.
      // Full coverage at alpha 0.5 gives A = 128, and r = 0.2 then gives 26.
      const auto R = static_cast<std::uint32_t>(std::lround(r * A));
      const auto G = static_cast<std::uint32_t>(std::lround(g * A));
      const auto B = static_cast<std::uint32_t>(std::lround(b * A));
      const std::uint32_t px = (A << 24) | (R << 16) | (G << 8) | B;
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &px, 4);
    }
  }
  cairo_surface_mark_dirty(out.Raw());
  return out;
}

namespace {

// libpng hands over the file in pieces, in order, and each one is appended to the Bytes registered
// with png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// Reading position for libpng's callback. The bytes are not owned and must outlive the decoding.
struct ReadCursor {
  const Bytes* bytes;
  std::size_t pos;
};

void ReadFromVector(png_structp png, png_bytep data, png_size_t length) {
  auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to the setjmp point in Decode, so the memcpy below is
  // not reached with too few bytes.
  if (cur->pos + length > cur->bytes->size()) png_error(png, "truncated");
  std::memcpy(data, cur->bytes->data() + cur->pos, length);
  cur->pos += length;
}

}  // namespace

namespace {
std::vector<std::uint8_t> PngRows(const Surface& surface, bool opaque, bool keepPremultiplied);
// The default for bleed stands only on this declaration, as C++ does not allow it to be repeated
// at the definition.
Bytes Encode(const Surface& surface, bool opaque, bool keepPremultiplied, bool bleed = false);
Surface Decode(const Bytes& bytes, bool keepPremultiplied);
}  // namespace

Bytes EncodePng(const Surface& surface, bool opaque) {
  return Encode(surface, opaque, false);
}
Bytes EncodeBledPng(const Surface& surface) {
  return Encode(surface, false, false, true);
}
// Shares PngRows with the plain encoder, so pixel values are the same, but leaves the file format
// to the bundler, which needs the channel count to match the rows: 3 when opaque, else 4.
Bytes EncodeStripedPng(const Surface& surface, bool opaque) {
  const int w = surface.Width(), h = surface.Height();
  auto png = bundler::EncodeStripedPng(w, h, opaque ? 3 : 4, PngRows(surface, opaque, false),
                                       bundler::DefaultStripCount(h));
  if (!png) throw std::runtime_error("png encode failed: " + png.error());
  return std::move(*png);
}
Surface DecodePng(const Bytes& bytes) {
  return Decode(bytes, false);
}
// Stores the premultiplied values as they are, so a round trip returns the same pixels without
// rounding loss at low alpha. Such a file has to be read with DecodePremultipliedPng, since
// DecodePng would multiply by alpha a second time.
Bytes EncodePremultipliedPng(const Surface& surface) {
  return Encode(surface, false, true);
}
Surface DecodePremultipliedPng(const Bytes& bytes) {
  return Decode(bytes, true);
}

namespace {

// The surface's pixels as PNG rows: RGB when opaque, else RGBA, straight alpha
// unless keepPremultiplied.
std::vector<std::uint8_t> PngRows(const Surface& surface, bool opaque, bool keepPremultiplied) {
  const int w = surface.Width(), h = surface.Height();
  const int channels = opaque ? 3 : 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * channels);
  cairo_surface_flush(surface.Raw());
  const unsigned char* data = cairo_image_surface_get_data(surface.Raw());
  const int stride = cairo_image_surface_get_stride(surface.Raw());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      const std::uint32_t a = px >> 24;
      std::uint32_t r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      // Alpha 255 needs no division and alpha 0 has no colour to recover. Adding a / 2 rounds to
      // nearest: alpha 128 with a channel of 64 gives 16384 / 128 = 128.
      if (!keepPremultiplied && a != 0 && a != 255) {  // undo premultiplication
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      }
      std::uint8_t* o = rows.data() + (static_cast<std::size_t>(y) * w + x) * channels;
      o[0] = static_cast<std::uint8_t>(r);
      o[1] = static_cast<std::uint8_t>(g);
      o[2] = static_cast<std::uint8_t>(b);
      if (!opaque) o[3] = static_cast<std::uint8_t>(a);
    }
  }
  return rows;
}

Bytes Encode(const Surface& surface, bool opaque, bool keepPremultiplied, bool bleed) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, and the write struct is freed before the error
  // continues as an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png encode failed");
  }
  const int w = surface.Width(), h = surface.Height();
  png_set_write_fn(png, &out, WriteToVector, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * (opaque ? 3 : 4);
  std::vector<std::uint8_t> rows = PngRows(surface, opaque, keepPremultiplied);
  // Bleeding changes the rows, so it must come before they are written. The marker chunk has no
  // data and sits after the header and before the image rows, so a reader meets it before any
  // pixels.
  if (bleed) {
    BleedRows(rows.data(), w, h, 0, h);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(kBledChunk), nullptr, 0);
  }
  for (int y = 0; y < h; ++y) png_write_row(png, rows.data() + rowBytes * static_cast<std::size_t>(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Surface Decode(const Bytes& bytes, bool keepPremultiplied) {
  // Rejects anything without the 8-byte PNG signature before libpng allocates its structures.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ReadCursor cursor{&bytes, 0};
  Surface out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_set_read_fn(png, &cursor, ReadFromVector);
  png_read_info(png, info);
  // These four settings bring the PNG colour types to 8-bit RGBA: palettes and small grey depths
  // are expanded, 16-bit samples cut to 8, grey spread to RGB, and an alpha of 255 added where
  // there is none. The buffer below counts on four bytes per pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Must follow the settings above, since it applies them to the row layout that png_read_image
  // will deliver.
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  std::vector<png_byte> pixels(static_cast<std::size_t>(w) * h * 4);
  // libpng wants one pointer per row; they all point into the single pixels buffer.
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  out = Surface(w, h);
  cairo_surface_flush(out.Raw());
  unsigned char* data = cairo_image_surface_get_data(out.Raw());
  const int stride = cairo_image_surface_get_stride(out.Raw());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const png_byte* p = rows[static_cast<std::size_t>(y)] + x * 4;
      const std::uint32_t a = p[3];
      std::uint32_t r = p[0], g = p[1], b = p[2];
      // Premultiplies with rounding, the reverse of PngRows: a straight 128 at alpha 128 becomes
      // 16511 / 255 = 64.
      if (!keepPremultiplied) r = (r * a + 127) / 255, g = (g * a + 127) / 255, b = (b * a + 127) / 255;
      const std::uint32_t px = (a << 24) | (r << 16) | (g << 8) | b;
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, &px, 4);
    }
  }
  cairo_surface_mark_dirty(out.Raw());
  return out;
}

}  // namespace

// A file that cannot be opened gives the same empty result as an empty file, so callers cannot
// tell the two apart.
Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // Write beside the target and rename, so a reader never sees half a file.
  static std::atomic<unsigned> counter{0};
  // The counter gives each write in this process its own temporary name, such as a.png.tmp0, so
  // parallel writers do not share one.
  const std::string tmp = path + ".tmp" + std::to_string(counter++);
  {
    // The inner scope closes the stream before the rename, so buffered data is handed over before
    // the file gets its final name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  // The overload with an error code reports failure as false instead of throwing, and an existing
  // target file is replaced.
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace sw::contentgen
