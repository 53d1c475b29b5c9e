#pragma once
// RGBA8 pixels written as a BMP file by SDL itself: a picture in a format other
// than PNG, decoded through SDL_image.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sw::test {

// Empty when SDL cannot write it.
inline std::vector<uint8_t> EncodeBmp(const std::vector<uint8_t>& rgba, int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  std::vector<uint8_t> bmp(rgba.size() + 1024);
  SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
  const bool written = out && SDL_SaveBMP_RW(surface, out, 0) == 0;
  bmp.resize(written ? static_cast<size_t>(SDL_RWtell(out)) : 0);
  if (out) SDL_RWclose(out);
  SDL_FreeSurface(surface);
  return bmp;
}

}  // namespace sw::test
