#pragma once
// Composes one puzzle picture in layers: the theme's backdrop, the midground
// props the objects sit among (Stage), decoys, the hidden objects drawn at
// pixel-exact places, and foreground props in front, some of which tuck an
// object partly away. Where nothing stands in front, an object's cut-out laid
// over the picture at its box matches what the picture shows; the placement
// check (Placement.h) keeps every search fair.

#include <string>
#include <vector>

#include "tools/contentgen/Difficulty.h"
#include "tools/contentgen/Image.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Twemoji.h"

namespace sw::contentgen {

struct HiddenSpec {
  std::string name;     // definition name ("apple#2")
  std::string key;      // palette key ("apple")
  double rotation = 0;  // degrees the object is turned counter-clockwise, as seen
  int size = 160;       // side of the square the emoji is drawn into before trimming
};

struct SceneSpec {
  std::string seed;  // text that seeds every random choice of the picture
  Theme theme = Theme::Sky;
  int width = 1536;
  int height = 2048;
  std::vector<HiddenSpec> hidden;
  Difficulty difficulty;
  std::vector<int> seams;  // x positions no object may straddle (race picture edges)
};

struct PlacedObject {
  std::string name;
  std::string key;
  double rotation = 0;
  PixelRect box;       // where the cut-out lies in the picture (top-left, size)
  Surface cutout;      // the object exactly as drawn (whole), transparent around it
  double visible = 1;  // share of its pixels no foreground prop covers (set by the placement check)
};

struct PlacedDecoy {
  std::string key;
  PixelRect box;
};

struct Composition {
  Surface picture;                    // opaque
  std::vector<PlacedObject> objects;  // in the order of SceneSpec::hidden
  std::vector<PlacedDecoy> decoys;
  Surface foreground;  // what stands in front of the objects, transparent elsewhere (picture-sized)
};

// The emoji drawn at size, turned counter-clockwise by rotation degrees and
// trimmed to its visible pixels.
Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation);

// Throws when the objects cannot be placed without overlapping, or when the
// placement check finds a fault.
Composition Compose(const SceneSpec& spec, Twemoji& art);

// A centred crop of the picture with the given aspect, scaled to width x height.
Surface Thumbnail(const Surface& picture, int width, int height);

}  // namespace sw::contentgen
