#pragma once
// A plain developer screen under the menu's scene name "_Scenes/NewMenu",
// until the real menu exists: it lists the starter pack's puzzles (and its
// races when the race scene exists) as thumbnails with their stars, and opens
// one on a tap, so that the puzzle's home button and the win screen's buttons
// lead somewhere real.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/content/OpenRequest.h"

namespace sprig {

inline constexpr const char* kDevMenuScene = "_Scenes/NewMenu";

struct DevMenuEntry {
  OpenRequest request;
  std::string categoryName;
  std::string title;
};

class DevMenu : public sw::Component {
 public:
  const char* kind() const override { return "DevMenu"; }
  // The starter pack's playable entries of the catalogue ("<package>/data.json"), in catalogue order.
  static std::vector<DevMenuEntry> StarterEntries();
  // Opens the entry's puzzle; logs and stays on the menu when it cannot.
  static void Open(const DevMenuEntry& entry);
};

void RegisterDevMenuScene();

}  // namespace sprig
