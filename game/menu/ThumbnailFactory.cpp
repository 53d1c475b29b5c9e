/*
 * Chooses the maker for a requested thumbnail by puzzle type, with one branch running per call.
 * The sprite, url and id are moved into that maker, so nothing may read them after the hand-over.
 */
#include "game/menu/ThumbnailFactory.h"

#include "game/menu/Thumbnail.h"

namespace sprig {

void ThumbnailFactory::Awake() {
  // The first live instance keeps the slot; a later one leaves it alone.
  if (!sharedInstance) sharedInstance = this;
}

Thumbnail* ThumbnailFactory::GetThumbnail(std::shared_ptr<sw::Sprite> sprite, std::string url,
                                          PuzzleType type, PuzzleId id, int32_t categoryIndex) {
  if (type == PuzzleType::Racer) {
    // Calling an empty std::function would throw, hence the test.
    if (racerThumbnailMaker) {
      return racerThumbnailMaker(racerPuzzleThumbnailTemplate, std::move(sprite), std::move(url), type,
                                 std::move(id), categoryIndex);
    }
    return NormalThumbnail::Create(racerPuzzleThumbnailTemplate, std::move(sprite), std::move(url), type,
                                   std::move(id), categoryIndex);
  }
  return NormalThumbnail::Create(normalPuzzleThumbnailTemplate, std::move(sprite), std::move(url), type,
                                 std::move(id), categoryIndex);
}

}  // namespace sprig
