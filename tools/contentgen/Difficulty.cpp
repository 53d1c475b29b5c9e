/*
 * Turns one level into all the composer's settings, mostly along straight lines from easy to hard,
 * and gives each theme its own turn limit and size scale.
 */
#include "tools/contentgen/Difficulty.h"

#include <algorithm>
#include <cmath>

namespace sw::contentgen {

Difficulty DifficultyAt(double level) {
  const double L = std::clamp(level, 0.0, 1.0);
  Difficulty d;
  d.level = L;
  d.minSize = static_cast<int>(std::lround(220 - 90 * L));
  d.maxSize = static_cast<int>(std::lround(280 - 110 * L));
  d.decoysPerMegapixel = 3 + 11 * L;
  d.clutter = 0.3 + 0.7 * L;
  // No tucking up to level 0.05; the cap of 0.6 is reached near level 0.91.
  d.tuckShare = std::clamp((L - 0.05) * 0.7, 0.0, 0.6);
  // Reaches its cap near level 0.92.
  d.maxCover = std::min(0.36, 0.12 + 0.26 * L);
  d.turnShare = 0.2 + 0.3 * L;
  d.maxTurn = static_cast<int>(std::lround(15 + 25 * L));
  return d;
}

ThemeRange RangeOf(Theme theme) {
  switch (theme) {
    case Theme::Sky:
    case Theme::Sea:
    case Theme::Space:
      return {40, 1.0};
    case Theme::Kitchen:
      return {20, 0.9};  // things on shelves and the counter
    case Theme::Town:
      return {20, 1.05};  // cars and buses on the street
    case Theme::Farm:
      return {25, 1.05};  // animals in the field
    case Theme::Party:
      return {25, 0.9};
    case Theme::Playroom:
      return {35, 0.95};
    case Theme::Beach:
    case Theme::Summer:
      return {35, 1.0};
    // Forest, Garden, Spring, Fall and Winter take these values.
    default:
      return {30, 1.0};
  }
}

}  // namespace sw::contentgen
