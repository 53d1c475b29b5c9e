#pragma once
// What travels from an entry point (a thumbnail, a banner, the win screen's
// replay and next buttons) to the bundle loader and on to the puzzle scene.

#include <cstdint>
#include <string>

#include "game/foundation/Orientation.h"
#include "game/foundation/PuzzleType.h"

namespace sprig {

struct OpenRequest {
  PuzzleType type = PuzzleType::Normal;
  PuzzleId id;
  // Index (from 0) of the catalogue category the puzzle was opened from; 0 for
  // the daily challenge and the monthly puzzle.
  int32_t category = 0;
  // Path of the bundle on the content server, relative to the platform folder;
  // empty where the bundle is expected on the device already.
  std::string url;
  // Orientation of the popup shown while loading when the connection is missing.
  Orientation orientation = Orientation::PORTRAIT;
};

}  // namespace sprig
