#pragma once
// The templates the board's pieces instantiate, shared by the puzzle scene and
// the race: the wrong-guess dot, the found-object effects, the hint sparkle and
// the sticker; and the two scene-building helpers they are made with.

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace sw {
class Image;
class Object;
}  // namespace sw

namespace sprig {

// Template names (sw::Prefabs).
inline constexpr const char* kWrongDotTemplate = "Puzzle/WrongDot";
inline constexpr const char* kFoundFeedbackTemplate = "Puzzle/ObjFoundFeedback";
inline constexpr const char* kFoundTrailTemplate = "Puzzle/ObjFoundTrail";
inline constexpr const char* kFoundMenuFeedbackTemplate = "Puzzle/ObjFoundMenuFeedback";
inline constexpr const char* kEndGameParticlesTemplate = "Puzzle/EndGameParticles";
inline constexpr const char* kHintSparkleTemplate = "Puzzle/RacerHintSparkle";
inline constexpr const char* kStickerTemplate = "Puzzle/Sticker";

// Registers the templates above (idempotent).
void RegisterBoardTemplates();

namespace board_scene {

// A rectangle with these anchors, position and size under `parent`.
sw::Object* Rect(const char* name, sw::Object* parent, sw::Vec2 anchorMin, sw::Vec2 anchorMax,
                 sw::Vec2 position, sw::Vec2 sizeDelta);
// An image of the package's interface art (sliced when the art has a border), else a plain colour.
sw::Image* ArtImage(sw::Object* o, const char* art, sw::Color fallback);

}  // namespace board_scene

}  // namespace sprig
