#pragma once
// A plain developer screen, "_Scenes/DevMenu" (--scene _Scenes/DevMenu): it
// lists the starter pack's puzzles (and its races when the race scene exists)
// as tiles with their stars, and opens one on a tap through the bundle loader.
// Tests of the puzzle register it under the menu's name as a stand-in.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/content/OpenRequest.h"

namespace sprig {

inline constexpr const char* kDevMenuScene = "_Scenes/DevMenu";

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
  // Opens the entry's puzzle through the bundle loader.
  static void Open(const DevMenuEntry& entry);
};

void RegisterDevMenuScene(const char* sceneName = kDevMenuScene);

}  // namespace sprig
