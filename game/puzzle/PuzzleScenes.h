#pragma once
// The puzzle scene "_Scenes/Sprigwells" (portrait reference 1080 x 1920) and
// the templates of puzzle play: the tray item, the wrong-guess dot, the
// found-object effects, the hint sparkle and the sticker.

namespace sprig {

inline constexpr const char* kPuzzleScene = "_Scenes/Sprigwells";

// Template names (sw::Prefabs).
inline constexpr const char* kMenuObjectTemplate = "Puzzle/MenuObject";
inline constexpr const char* kWrongDotTemplate = "Puzzle/WrongDot";
inline constexpr const char* kFoundFeedbackTemplate = "Puzzle/ObjFoundFeedback";
inline constexpr const char* kFoundTrailTemplate = "Puzzle/ObjFoundTrail";
inline constexpr const char* kFoundMenuFeedbackTemplate = "Puzzle/ObjFoundMenuFeedback";
inline constexpr const char* kEndGameParticlesTemplate = "Puzzle/EndGameParticles";
inline constexpr const char* kHintSparkleTemplate = "Puzzle/RacerHintSparkle";
inline constexpr const char* kStickerTemplate = "Puzzle/Sticker";

// Registers the scene and the templates (idempotent).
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
