#pragma once
// Shrinking a picture once to the size it is drawn at: a driver copy of that size instead of the
// file's, drawn pixel for pixel, looks as sharp as the larger copy minified by the driver's linear
// filter (which skips texels) and takes the memory of the pixels that show.

#include <cstdint>
#include <span>
#include <vector>

namespace sw {

// `rgba` (RGBA8, straight alpha, w x h) resampled to toW x toH with a Lanczos filter of three
// lobes, stretched over the source pixels each output pixel covers. Colours are weighted by their
// alpha, so the colour of a transparent pixel never tints its visible neighbours; a pixel that
// comes out transparent keeps the average colour of its visible neighbours (engine/assets/
// EdgeBleed.h), as a decoded picture's do. Meant for shrinking; a larger size is an enlargement
// by the same filter.
std::vector<uint8_t> ResampleRgba(std::span<const uint8_t> rgba, int w, int h, int toW, int toH);

}  // namespace sw
