#pragma once
// Straight-alpha pictures usually keep black in their fully transparent pixels;
// linear filtering then blends that black into the edges of every cut-out as a
// dark fringe. Giving each transparent pixel next to a visible one the average
// colour of its visible neighbours (alpha stays 0) removes the fringe.
//
// Only transparent pixels change, and only visible ones are read, so rows can
// bleed in any order, in bands on several threads or strip by strip as a
// picture decodes, with the same result.

#include <cstdint>
#include <span>

namespace sw {

// Bleeds one RGBA8 row of `width` pixels in place; `above` and `below` are the
// neighbouring rows (null at the picture's top or bottom edge).
void BleedRow(uint8_t* row, const uint8_t* above, const uint8_t* below, int width);

// Bleeds rows [y0, y1) of a whole w x h RGBA8 picture.
void BleedRows(uint8_t* px, int w, int h, int y0, int y1);

// The content generator bleeds the interface pictures as it writes them (the bleed is the same
// whenever it runs: only visible pixels are read) and marks them with this private chunk, of no
// data, before their image data: the game decodes them without bleeding them again. Other
// readers pass the chunk over.
inline constexpr char kBledChunk[5] = "swBl";
// Whether a PNG file carries kBledChunk before its first image data; false for anything else.
bool PngEdgesBled(std::span<const uint8_t> png);

}  // namespace sw
