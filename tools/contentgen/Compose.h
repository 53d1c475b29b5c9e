#pragma once
// Composes one puzzle picture: themed scenery, decoys, and the hidden objects
// drawn at pixel-exact places, so that each object's cut-out, laid over the
// picture at its box, matches what the picture shows.

#include <string>
#include <vector>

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
  std::vector<int> seams;  // x positions no object may straddle (race picture edges)
};

struct PlacedObject {
  std::string name;
  std::string key;
  double rotation = 0;
  PixelRect box;   // where the cut-out lies in the picture (top-left, size)
  Surface cutout;  // the object exactly as drawn, transparent around it
};

struct Composition {
  Surface picture;                    // opaque
  std::vector<PlacedObject> objects;  // in the order of SceneSpec::hidden
};

// The emoji drawn at size, turned counter-clockwise by rotation degrees and
// trimmed to its visible pixels.
Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation);

// Throws when the objects cannot be placed without overlapping.
Composition Compose(const SceneSpec& spec, Twemoji& art);

// A centred crop of the picture with the given aspect, scaled to width x height.
Surface Thumbnail(const Surface& picture, int width, int height);

}  // namespace sw::contentgen
