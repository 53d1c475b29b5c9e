#pragma once
// How hard a picture is to search. One number, the level (0 for the first
// puzzle of the first category, near 1 for the last puzzle of the last one),
// gives every knob the composer turns: how large the hidden objects are drawn,
// how many decoys and props stand around them, how many objects are tucked
// partly behind a foreground prop and how far, and how many are turned. The
// curve is written down in docs/content-pipeline.md.

#include "tools/contentgen/Palette.h"

namespace sw::contentgen {

// A comfortable tap target for a small finger is about 9 mm. The puzzle scene
// is laid out on a 1080 x 1920 reference canvas; its picture area (1080 x 1390
// between the top bar and the tray) shows a 1536 x 2048 picture at
// 1390 / 2048 = 0.679, and the game's baseline density is 160 dpi (a 1080 x
// 1920 screen at 160 dpi is a 13.8-inch tablet). 9 mm at 160 dpi is 57
// canvas pixels, which is 84 picture pixels.
inline constexpr int kMinTapPixels = 84;
// At least this share of a hidden object's pixels stays in view.
inline constexpr double kMinVisibleFraction = 0.60;

struct Difficulty {
  double level = 0;
  int minSize = 220, maxSize = 280;  // side of the square an object is drawn into, picture pixels
  double decoysPerMegapixel = 3;     // decoy objects among the scenery
  double clutter = 0.3;              // 0..1: midground and foreground props
  double tuckShare = 0;              // share of the hidden objects a foreground prop partly covers
  double maxCover = 0.12;            // largest share of a tucked object's pixels that may be covered
  double turnShare = 0.2;            // share of the hidden objects drawn turned
  int maxTurn = 15;                  // degrees, before the theme's own limit
};

Difficulty DifficultyAt(double level);

// What suits a theme: how far its objects may be turned (things in the air
// and in the water tumble, things on a shelf stand nearly upright) and how
// their drawn size is scaled.
struct ThemeRange {
  int maxTurn = 30;
  double sizeScale = 1.0;
};
ThemeRange RangeOf(Theme theme);

}  // namespace sw::contentgen
