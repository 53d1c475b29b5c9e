/*
 * Turns one catalogue entry into a tappable picture and its taps into open requests. Init stores
 * the request, judges whether its names are usable and hooks the button; the owner then sets the
 * download badge. OnClick reads that state: an unavailable puzzle stops there, one without a badge
 * opens directly, and one with a badge opens only after the connection check succeeds.
 * NormalThumbnail adds the stored score as lit stars.
 */
#include "game/menu/Thumbnail.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/GenericPopupController.h"
#include "game/loader/BundleLoader.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {

void Thumbnail::Dump(sw::DumpFields& out) const {
  out.Add("id", id.ToString());
  out.Add("stars", StarsShown());
  out.Add("download", IsDownloadable());
  out.Add("unavailable", unavailable_);
  out.Add("checking", checking_);
}

// The badge's own active flag is the record of this state, so hiding the badge also changes what a
// tap does. Without an icon the puzzle counts as needing no download.
bool Thumbnail::IsDownloadable() const {
  const sw::Object* icon = downloadIcon.get();
  return icon && icon->activeSelf();
}

void Thumbnail::Init(std::shared_ptr<sw::Sprite> sprite, std::string puzzleUrl, PuzzleType puzzleType,
                     PuzzleId puzzleId, int32_t category) {
  if (sw::Image* picture = image.get()) picture->SetSprite(std::move(sprite));
  url = std::move(puzzleUrl);
  id = std::move(puzzleId);
  type = puzzleType;
  categoryIndex = category;
  // Clears any badge the template shows, so SetDownloadableState has to come after Init to have an
  // effect.
  if (sw::Object* icon = downloadIcon.get()) icon->SetActive(false);
  // Names that come from the catalogue become file names and server paths only when plain.
  unavailable_ =
      !DownloadUtils::IsPlainId(id.ToString()) || (!url.empty() && !DownloadUtils::IsPlainUrl(url));
  if (unavailable_) {
    sw::Log::Error("brask error: puzzle '{}' ('{}') is not a plain name; it is shown as unavailable",
                   sw::files::PrintableName(id.ToString()), sw::files::PrintableName(url));
    if (sw::Image* picture = image.get()) picture->SetColor(sw::Color(0.6f, 0.6f, 0.6f, 0.5f));
  }
  if (sw::Button* b = button.get()) {
    // The handler looks the thumbnail up through the handle at each tap and does nothing when the
    // handle is empty.
    sw::Ref<Thumbnail> self(this);
    b->onClick.Add(this, [self] {
      if (Thumbnail* t = self.get()) t->OnClick();
    });
  }
}

void Thumbnail::SetDownloadableState(bool isDownloadable) {
  if (sw::Object* icon = downloadIcon.get()) icon->SetActive(isDownloadable);
  if (sw::Object* score = scoreSection.get()) score->SetActive(!isDownloadable);
}

void Thumbnail::OnClick() {
  Audio::SoundManager::Play("Nav Buttons");
  if (unavailable_) {
    sw::Log::Error("brask error: puzzle '{}' is unavailable", sw::files::PrintableName(id.ToString()));
    return;
  }
  if (!IsDownloadable()) {
    OpenPuzzle();
    return;
  }
  // The check may take its full time on a network that hangs: the thumbnail shows at once
  // that it heard the tap, and further taps wait for the answer rather than ask again.
  if (checking_) return;
  // Set before the request starts, and cleared first in both callbacks; a path that left it set
  // would make the thumbnail ignore every later tap.
  SetChecking(true);
  ConnectionUtils::PerformWithConnection(
      *this,
      [this] {
        SetChecking(false);
        OpenPuzzle();
      },
      [this] {
        SetChecking(false);
        GenericPopupController::Open("downloadOfflineTitle", "downloadOfflineMessage", "", 1000, 1000,
                                     Orientation::PORTRAIT);
      });
}

void Thumbnail::SetChecking(bool on) {
  checking_ = on;
  // Pressed in and dimmed while the connection is asked.
  transform().SetLocalScale(on ? sw::Vec3{CHECKING_SCALE, CHECKING_SCALE, 1} : sw::Vec3{1, 1, 1});
  // Leaves the grey of an unavailable puzzle alone, which the return to white would otherwise wipe
  // out.
  if (sw::Image* picture = image.get(); picture && !unavailable_)
    picture->SetColor(on ? sw::Color(0.7f, 0.7f, 0.7f, 1) : sw::Color::White());
}

void Thumbnail::OpenPuzzle() {
  BundleLoader::Open(OpenRequest{type, id, categoryIndex, url, Orientation::PORTRAIT});
}

void ThumbnailStar::SetState(bool on) {
  isOn = on;
  if (sw::Image* i = image.get()) i->SetSprite(on ? spriteOn : spriteOff);
}

NormalThumbnail* NormalThumbnail::Create(const std::string& templateName, std::shared_ptr<sw::Sprite> sprite,
                                         std::string puzzleUrl, PuzzleType puzzleType, PuzzleId puzzleId,
                                         int32_t category) {
  sw::Object* root = sw::Prefabs::Instantiate(templateName);
  NormalThumbnail* thumbnail = root ? root->GetComponent<NormalThumbnail>() : nullptr;
  if (!thumbnail) {
    sw::Log::Error("brask error: the thumbnail template \"{}\" is missing", templateName);
    // A template that exists but lacks the component has already produced an object, which must
    // not stay in the scene.
    if (root) sw::Object::Destroy(root);
    return nullptr;
  }
  thumbnail->Init(std::move(sprite), std::move(puzzleUrl), puzzleType, std::move(puzzleId), category);
  return thumbnail;
}

void NormalThumbnail::Init(std::shared_ptr<sw::Sprite> sprite, std::string puzzleUrl, PuzzleType puzzleType,
                           PuzzleId puzzleId, int32_t category) {
  // The base goes first because it stores the id that the score lookup reads; puzzleId itself has
  // been moved from by then.
  Thumbnail::Init(std::move(sprite), std::move(puzzleUrl), puzzleType, std::move(puzzleId), category);
  score_ = StarSystemManager::GetScore(id.ToString());
  if (score_ > 0) isPlayed_ = true;
  for (size_t i = 0; i < stars.size(); ++i) {
    // A score of 2 lights stars 0 and 1 and turns star 2 off; a score of 0 turns all off.
    if (ThumbnailStar* star = stars[i].get()) star->SetState(static_cast<int32_t>(i) < score_);
  }
}

}  // namespace sprig
