/*
 * Looks up a popup's message key in a small fixed table and puts the matching interface picture
 * into an image, or hides the image's object when the key or the picture is not found.
 */
#include "game/furniture/PopupPicture.h"

#include <array>
#include <utility>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/furniture/PuzzleArt.h"

namespace sprig {

std::string_view PopupPictureFor(std::string_view messageKey) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPictures = {{
      {"downloadOnlineMessage", "icon_download"},
      {"downloadOfflineMessage", "icon_offline"},
      {"noInternet", "icon_offline"},
      {"dailyChallengeNoInternet", "icon_offline"},
  }};
  for (const auto& [key, picture] : kPictures)
    if (key == messageKey) return picture;
  return {};
}

bool ShowPopupPicture(sw::Image* image, std::string_view messageKey) {
  if (!image) return false;
  const std::string_view name = PopupPictureFor(messageKey);
  auto sprite = name.empty() ? nullptr : PuzzleArt::UiSprite(name);
  // Set on both paths, so an image that showed an earlier message's picture is hidden before the
  // early return.
  image->object()->SetActive(sprite != nullptr);
  if (!sprite) return false;
  image->SetSprite(std::move(sprite));
  return true;
}

}  // namespace sprig
