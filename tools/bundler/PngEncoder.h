#pragma once
// Encodes RGBA8 pixels (straight alpha, rows top to bottom) as a PNG file in
// memory, through SDL_image. For tools that generate pictures to pack into
// bundles, and for tests and benchmarks that need real PNG files.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Result.h"

namespace sw::bundler {

Result<std::vector<uint8_t>> EncodePng(int width, int height, std::span<const uint8_t> rgba);

}  // namespace sw::bundler
