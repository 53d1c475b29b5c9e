/*
 * Wraps the caller's pixels in an SDL surface and has it saved as a PNG through a stream that
 * fills a byte vector. EncodePng builds that stream from the Sink functions; the size, seek and
 * write callbacks find their Sink through hidden.unknown.data1. Sink and vector are locals of
 * EncodePng, so the stream must not be used after it returns.
 */
#include "tools/bundler/PngEncoder.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/assets/SdlImage.h"

namespace sw::bundler {
namespace {

// An SDL stream that appends to a byte vector.
struct Sink {
  std::vector<uint8_t>* out;
  size_t position = 0;
};

Sink& SinkOf(SDL_RWops* rw) {
  return *static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 SinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(SinkOf(rw).out->size());
}

// A target past the end is accepted and moves only the position; a later write fills the gap with
// zeros. A negative target gives -1 and leaves the position alone.
Sint64 SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sink& s = SinkOf(rw);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.position)
                                        : static_cast<Sint64>(s.out->size());
  Sint64 target = base + offset;
  if (target < 0) return -1;
  s.position = static_cast<size_t>(target);
  return target;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  Sink& s = SinkOf(rw);
  const size_t n = size * count;
  // Grows the vector only for bytes past its end, so a write after seeking back overwrites: 4
  // bytes at position 4 of 20 replace bytes 4 to 7 and keep the size.
  if (s.position + n > s.out->size()) s.out->resize(s.position + n);
  if (n) std::memcpy(s.out->data() + s.position, data, n);
  s.position += n;
  return count;
}

// Frees only the SDL_RWops; the Sink and its vector belong to EncodePng.
int SinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

Result<std::vector<uint8_t>> EncodePng(int width, int height, std::span<const uint8_t> rgba) {
  if (width <= 0 || height <= 0) return MakeError("a PNG picture needs a positive size");
  // Multiplies in size_t, because the product can exceed an int. A 2x3 picture needs 24 bytes.
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return MakeError("the pixels do not fill a " + std::to_string(width) + "x" + std::to_string(height) +
                     " picture");
  }
  // SDL only reads the pixels here; the surface does not outlive this call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return MakeError(std::string("cannot wrap the pixels: ") + SDL_GetError());
  std::vector<uint8_t> png;
  Sink sink{&png};
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    return MakeError("out of memory");
  }
  rw->size = SinkSize;
  rw->seek = SinkSeek;
  rw->read = SinkRead;
  rw->write = SinkWrite;
  rw->close = SinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  const int result = sdl_image::SavePng(surface, rw);
  SDL_FreeSurface(surface);
  if (result != 0) return MakeError(std::string("cannot encode the PNG picture: ") + SDL_GetError());
  return png;
}

}  // namespace sw::bundler
