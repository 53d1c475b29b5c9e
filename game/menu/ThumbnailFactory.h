#pragma once
// Picks the kind of thumbnail from the kind of puzzle: races get the race
// thumbnail, every other kind the star thumbnail.
//
// The race thumbnail belongs to the race code. It plugs in here by setting
// ThumbnailFactory::racerThumbnailMaker (for instance to RacerThumbnail::Create
// with racerPuzzleThumbnailTemplate); until then a race gets a wide star-less
// thumbnail made from the template "RacerPuzzleThumbnail".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Sprite;
}

namespace sprig {

class Thumbnail;

class ThumbnailFactory : public sw::Component {
 public:
  static constexpr const char* NORMAL_TEMPLATE = "NormalPuzzleThumbnail";
  static constexpr const char* RACER_TEMPLATE = "RacerPuzzleThumbnail";

  using Maker =
      std::function<Thumbnail*(const std::string& templateName, std::shared_ptr<sw::Sprite> sprite,
                               std::string url, PuzzleType type, PuzzleId id, int32_t categoryIndex)>;
  // The race code's thumbnail; none: the fallback above.
  static inline Maker racerThumbnailMaker;

  const char* kind() const override { return "ThumbnailFactory"; }

  std::string normalPuzzleThumbnailTemplate = NORMAL_TEMPLATE;
  std::string racerPuzzleThumbnailTemplate = RACER_TEMPLATE;
  static inline sw::Ref<ThumbnailFactory> sharedInstance;

  static ThumbnailFactory* GetInstance() { return sharedInstance.get(); }

  Thumbnail* GetThumbnail(std::shared_ptr<sw::Sprite> sprite, std::string url, PuzzleType type, PuzzleId id,
                          int32_t categoryIndex);

 protected:
  void Awake() override;
};

}  // namespace sprig
