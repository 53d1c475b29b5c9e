#pragma once
// The menu's thumbnail of a race: the race's picture with a small badge that
// carries the player's last result as "score/maximum" (7/12). A perfect race
// (every object found, at least one) shows white text on a badge in the page's
// colour; any other result shows its text in the page's colour; a race never
// played keeps the badge's own text and is not marked played.
//
// Self-contained until the menu's thumbnails exist: the menu makes one with
// MakeRacerThumbnail() (or a copy of the registered template and Init), binds
// the thumbnail's button; the badge takes the colour of the menu page shown
// (RacerThumbnailScore::pageColor, installed by the program's wiring).
//
//   RacerThumbnail* t = MakeRacerThumbnail(grid, sprite, url, "00030", 6);
//   t->button->onClick.Add(...);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/math/Color.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace sw

namespace sprig {

// The badge; its own image is the badge's background.
class RacerThumbnailScore : public sw::Component {
 public:
  const char* kind() const override { return "RacerThumbnailScore"; }

  sw::Ref<sw::Text> scoreText;

  // The race whose result the badge shows.
  PuzzleId raceId;

  // The colour of the menu page being shown: the program's wiring installs the
  // menu's colour of its current page (the Races page's colour where the races
  // are); a warm orange without it.
  static inline std::function<sw::Color()> pageColor;
  static sw::Color PageColor();

  // score > 0: the text becomes "score/maxScore". A perfect score (above 0 and
  // equal to the maximum): white text on a background in the page's colour;
  // otherwise the text in the page's colour on the background it has.
  void SetState(int32_t score, int32_t maxScore);
  // The perfect look needs a race actually played: 0 of 0 is not perfect.
  static bool IsPerfect(int32_t score, int32_t maxScore) { return score > 0 && score == maxScore; }
};

class RacerThumbnail : public sw::Component {
 public:
  const char* kind() const override { return "RacerThumbnail"; }
  void Dump(sw::DumpFields& out) const override;

  static constexpr const char* TEMPLATE_NAME = "Race/RacerThumbnail";

  // What the thumbnail opens.
  PuzzleType type = PuzzleType::Racer;
  PuzzleId id;
  std::optional<std::string> url;
  int32_t categoryIndex = 0;
  // The race has a result (a score above 0).
  bool IsPlayed = false;

  sw::Ref<sw::Image> image;
  sw::Ref<sw::Button> button;
  // The badge's scene object.
  sw::Ref<sw::Object> scoreSection;

  // A copy of the template under `parent`, initialised with Init; null without a template.
  static RacerThumbnail* Create(const sw::PrefabFactory& thumbnailTemplate, sw::Object* parent,
                                std::shared_ptr<sw::Sprite> sprite, std::optional<std::string> url,
                                PuzzleType type, PuzzleId id, int32_t categoryIndex);
  // Shows the picture, keeps what to open, and sets the badge from the stored result
  // (StarSystemManager::GetScore and GetRacerMaxScore of the id).
  void Init(std::shared_ptr<sw::Sprite> sprite, std::optional<std::string> url, PuzzleType type, PuzzleId id,
            int32_t categoryIndex);
};

// The result badge "ScoreSection" (bottom right of `parent`) with its text "ScoreText".
sw::Object* MakeRacerScoreBadge(sw::Object* parent);
// The badge added to another thumbnail (the menu's race card), showing the
// stored result of race `id`; returns the badge.
sw::Object* AddRaceResultBadge(sw::Object* thumbnail, const PuzzleId& id);

// The thumbnail template (a 1294 x 402 card, the race page's cell): the
// picture, and the badge "ScoreSection" with its text "ScoreText".
sw::Object* MakeRacerThumbnailTemplate(sw::Object* parent);
// Registers the template under RacerThumbnail::TEMPLATE_NAME (idempotent).
void RegisterRacerThumbnailTemplate();
// A race thumbnail of the registered template under `parent`, showing the race's last result.
RacerThumbnail* MakeRacerThumbnail(sw::Object* parent, std::shared_ptr<sw::Sprite> sprite,
                                   std::optional<std::string> url, PuzzleId id, int32_t categoryIndex);

}  // namespace sprig
