#pragma once
// The race scene "_Scenes/Racer" (portrait reference 1080 x 1920) and the
// race thumbnail's template.

namespace sprig {

inline constexpr const char* kRaceScene = "_Scenes/Racer";

// Layout of the scene, in reference units.
struct RaceLayout {
  static constexpr float TOP_BAR_HEIGHT = 200;
  static constexpr float TRAY_HEIGHT = 420;
  // The start and finish lines: a checkered stripe before and after the pictures.
  static constexpr float STRIPES_WIDTH = 48;
};

// Registers the scene and the race thumbnail's template (idempotent).
void RegisterRaceScenes();

}  // namespace sprig
