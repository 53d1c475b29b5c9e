#pragma once
// The puzzle scene "_Scenes/Sprigwells" (portrait reference 1080 x 1920) and
// the tray item's template; the templates the board's pieces share with the
// race (the wrong-guess dot, the found-object effects, the hint sparkle and the
// sticker) are the board's (BoardScenes.h).

#include "game/board/BoardScenes.h"

namespace sprig {

inline constexpr const char* kPuzzleScene = "_Scenes/Sprigwells";

// The tray item's template name (sw::Prefabs).
inline constexpr const char* kMenuObjectTemplate = "Puzzle/MenuObject";

// Registers the scene, the tray item and the board's templates (idempotent).
void RegisterPuzzleScenes();

// Layout of the scene, in reference units.
struct PuzzleLayout {
  static constexpr float TOP_BAR_HEIGHT = 200;
  static constexpr float TRAY_HEIGHT = 330;
  static constexpr float CELL_WIDTH = 230;
  static constexpr float CELL_HEIGHT = 300;
  // The strip inside the tray's frame stops this far from the frame's sides, so
  // that no item is drawn over the frame's rounded rim.
  static constexpr float TRAY_INSET = 36;
  // The tray's grid: items upright (PORTRAIT) sit close, turned ones (LANDSCAPE)
  // are wider than their cells and keep more room.
  static constexpr float TRAY_SPACING = 20;
  static constexpr int TRAY_PADDING = 0;
  static constexpr float TRAY_SPACING_TURNED = 75;
  static constexpr int TRAY_PADDING_TURNED = 40;
  // On screens taller than the picture needs, the top bar's buttons grow by at
  // most this factor, and the bars frame the picture.
  static constexpr float MAX_BAR_GROWTH = 1.35f;
};

}  // namespace sprig
