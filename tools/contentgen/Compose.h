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
  int size = 160;       // side of the square the emoji is drawn into before trimming, up close
  double hue = 0;       // degrees its colours are turned round the colour wheel (a blue fish made red)
};

struct SceneSpec {
  std::string seed;  // text that seeds every random choice of the picture
  Theme theme = Theme::Sky;
  int width = 1536;
  int height = 2048;
  std::vector<HiddenSpec> hidden;
  Difficulty difficulty;
  std::vector<int> seams;  // x positions no object may straddle (race picture edges)
  // A race: the objects spread along the strip, the first within its first
  // few hundred pixels, so the hunt starts as the strip starts to move.
  bool strip = false;
  // Keys no decoy may show besides the hidden ones and their look-alikes (the
  // rest of a race's kind: a shark in a hunt for fish).
  std::vector<std::string> shun;
  // The size the curve gives a medium object of the picture; decoys are drawn
  // by their classes from it.
  int setSize = 0;
};

struct PlacedObject {
  std::string name;
  std::string key;
  double rotation = 0;
  PixelRect box;       // where the cut-out lies in the picture (top-left, size)
  Surface cutout;      // the object exactly as drawn (whole), transparent around it
  double visible = 1;  // share of its pixels no foreground prop covers (set by the placement check)
  int nominal = 0;     // side it is drawn at by its size class, before distance and tap-target floor
  double depth = 1;    // 1 up close; smaller (and a little paler) farther back
};

struct PlacedDecoy {
  std::string key;
  PixelRect box;
  int nominal = 0;
};

struct Composition {
  Surface picture;                    // opaque
  std::vector<PlacedObject> objects;  // in the order of SceneSpec::hidden
  std::vector<PlacedDecoy> decoys;
  Surface foreground;  // what stands in front of the objects, transparent elsewhere (picture-sized)
};

// The emoji drawn at size, turned counter-clockwise by rotation degrees and
// trimmed to its visible pixels.
// Turned round the colour wheel by hue degrees (the lightness stays); then
// made paler towards the haze by `pale` (0 .. 1).
Surface MakeCutout(Twemoji& art, const std::string& code, int size, double rotation, double hue = 0,
                   double pale = 0);

// Throws when the objects cannot be placed without overlapping, or when the
// placement check finds a fault.
Composition Compose(const SceneSpec& spec, Twemoji& art);

// A centred crop of the picture with the given aspect, scaled to width x height.
Surface Thumbnail(const Surface& picture, int width, int height);

}  // namespace sw::contentgen
