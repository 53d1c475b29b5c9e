#pragma once
// The middle layer of a picture: the things a theme suggests (trees and
// bushes, shelves and cupboards, rocks and coral, planets, hay bales, gift
// boxes ...) drawn over the backdrop, and the places where objects may go
// among them: ledges they stand on (a shelf, a table top, a cloud), ground
// where they rest, open air or water where they float. The stage also names
// the foreground props that may stand in front of the objects.

#include <cairo.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/contentgen/Difficulty.h"
#include "tools/contentgen/Image.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Props.h"
#include "tools/contentgen/Random.h"
#include "tools/contentgen/Twemoji.h"

namespace sw::contentgen {

// What may be found in a place: standing things on ground and shelves,
// sitting birds on branches, flying things in the air, swimming ones in water.
using Habits = std::vector<Habit>;

// A surface objects stand on: their bottom edge lies on y, between x0 and x1.
struct Ledge {
  int x0 = 0, x1 = 0, y = 0;
  Habits accepts = {Habit::Stands};
};

// An area for objects. On ground, an object's bottom edge lies inside the
// area (it rests there, and props in front rise from below); in the open it
// floats wholly inside.
struct Zone {
  PixelRect area;
  bool ground = false;
  double weight = 1;
  std::vector<Prop> front;  // props that may stand or drift in front of objects here
  Habits accepts;
};

struct Stage {
  std::vector<Ledge> ledges;
  double ledgeWeight = 0;        // share of objects put on ledges when there are any
  std::vector<Prop> ledgeFront;  // props that may stand in front of objects on a ledge
  std::vector<Zone> zones;
  // Where the scene has depth: the y of its horizon (things resting higher up
  // are farther away, drawn smaller and paler towards the haze), or -1.
  int horizon = -1;
  std::uint32_t haze = 0xDCEBF5;
};

bool Accepts(const Habits& places, Habit habit);

// Draws the midground of a theme over the backdrop. Props that look like one
// of the `avoid` objects are left out.
Stage DrawMidground(cairo_t* cr, Theme theme, int width, int height, const Difficulty& difficulty,
                    const std::set<std::string>& avoid, Random& rng, Twemoji& art);

}  // namespace sw::contentgen
