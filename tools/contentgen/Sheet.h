#pragma once
// Packs named pictures into one sprite sheet, 2 pixels apart: of the packings tried, the one
// of the smallest area, as the driver holds a sheet whole.

#include <string>
#include <vector>

#include "tools/contentgen/Image.h"

namespace sw::contentgen {

struct SheetEntry {
  std::string name;
  PixelRect rect;  // in the sheet, origin at its top-left corner
};

struct PackedSheet {
  Surface picture;
  std::vector<SheetEntry> entries;  // in the order the pictures were given
};

PackedSheet PackSheet(const std::vector<std::pair<std::string, const Surface*>>& items, int maxWidth = 2048);

}  // namespace sw::contentgen
