#pragma once
// The game's interface art, drawn in one style: bright colours, rounded shapes,
// soft shadows. Each picture is written to the package's UI folder as
// "<name>.png"; docs/content-pipeline.md lists them with their nine-patch borders.

#include <string>
#include <utility>
#include <vector>

#include "tools/contentgen/Image.h"
#include "tools/contentgen/Twemoji.h"

namespace sw::contentgen {

struct UiPicture {
  std::string name;
  Surface surface;
};

// The category buttons' pictures ("icon_" + the category name lower-cased
// without blanks) show Twemoji art on a disc; the rest is drawn with cairo.
std::vector<UiPicture> DrawUiArt(Twemoji& art);

// The browser build's own pictures, written to the package's Web folder as
// "<name>.png": the app's icons (192 and 512 pixels, and a 512-pixel maskable
// one that fills its square) and the logo small enough to be part of the page.
std::vector<UiPicture> DrawWebArt();

// The names DrawUiArt produces, in order, without drawing (the tests check the UI folder against it).
std::vector<std::string> UiArtNames();

}  // namespace sw::contentgen
