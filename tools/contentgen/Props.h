#pragma once
// Props: the things that stand among the hidden objects (midground) and in
// front of them (foreground), drawn with cairo into a box whose bottom edge is
// the ground they stand on. A prop that looks like one of the palette's
// objects names it, and is left out of pictures that hide that object.

#include <cairo.h>

#include "tools/contentgen/Random.h"

namespace sw::contentgen {

enum class Prop {
  CloudPuff,
  Bush,
  FlowerBush,
  Hedge,
  GrassClump,
  Fern,
  Rock,
  Seaweed,
  Coral,
  HayBale,
  Jar,
  Pot,
  PlateStack,
  GiftBox,
  PartyHat,
  BalloonBunch,
  Asteroid,
  SandMound,
  SandCastle,
  SnowMound,
  LeafPile,
  ToyBlocks,
  Cushion,
  WaveCrest,
  Crate,
  Bench,
  Nebula,
  BubbleCluster,
};

struct PropInfo {
  double aspect;          // width / height of the box the prop is drawn in
  const char* lookAlike;  // palette key the prop resembles, or nullptr
};

PropInfo InfoOf(Prop prop);

// Draws the prop filling the box (x, y, w, h), standing on its bottom edge.
void DrawPropShape(cairo_t* cr, Prop prop, double x, double y, double w, double h, Random& rng);

}  // namespace sw::contentgen
