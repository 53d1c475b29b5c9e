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
};

}  // namespace sprig
