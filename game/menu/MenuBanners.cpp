/*
 * Drives the menu's banner tiles. The daily banner follows DailyChallengesManager: its events show
 * a panel or start Populate, which fetches the bundle and shows the thumbnail, and the end of the
 * countdown starts the cycle again. The monthly banner loads once from its configured id and hides
 * itself when that fails. Buttons that lead out of the game or to the e-mail popup only open the
 * parental gate with the banner as delegate; the action itself waits for OnParentGateSuccess.
 * Panel and label references are tested before use, so a tile may leave some unset.
 */
#include "game/menu/MenuBanners.h"

#include <fmt/format.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/api/EndPoints.h"
#include "game/api/LarkmoorEmail.h"
#include "game/audio/SoundManager.h"
#include "game/content/CategoriesManager.h"
#include "game/content/DailyChallengesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/content/SeasonalContent.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/GameClock.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/loader/BundleFetch.h"
#include "game/loader/BundleLoader.h"
#include "game/localization/LocalizationHelper.h"
#include "game/menu/NavigationBar.h"

namespace sprig {

bool ShowBannerThumbnail(sw::Bundle& bundle, sw::Image* placeholder) {
  auto sheet = bundle.LoadSheet(DailyChallengeBannerController::THUMBNAILS_SPRITESHEET_NAME);
  if (!sheet) {
    sw::Log::Error("brask error: the banner's bundle has no sheet '{}': {}",
                   DailyChallengeBannerController::THUMBNAILS_SPRITESHEET_NAME, sheet.error());
    return false;
  }
  for (const auto& sprite : *sheet) {
    // Null sprites are passed over. A sheet without the wanted sprite ends in false with no log
    // line, unlike a missing sheet.
    if (!sprite || sprite->name() != DailyChallengeBannerController::THUMBNAIL_NAME) continue;
    // The placeholder is optional: without one the result is still true, since it reports that the
    // sprite was found.
    if (placeholder) {
      placeholder->SetSprite(sprite);
      // Zero offsets put the image's edges exactly on its anchors, dropping any margin the
      // placeholder had.
      placeholder->transform().SetOffsetMin({0, 0});
      placeholder->transform().SetOffsetMax({0, 0});
    }
    bundle.Release(false);
    return true;
  }
  return false;
}

// --- daily challenge

void DailyChallengeBannerController::Start() {
  // The handlers hold a Ref and test it on each call, so an event that arrives after the banner is
  // gone does nothing.
  sw::Ref<DailyChallengeBannerController> self(this);
  DailyChallengesManager::onChallengeUpdated.Add(this, [self] {
    if (auto* b = self.get()) b->OnChallengeUpdated();
  });
  DailyChallengesManager::onNoInternetConnection.Add(this, [self] {
    if (auto* b = self.get()) b->OnNoInternetConnection();
  });
  DailyChallengesManager::onError.Add(this, [self] {
    if (auto* b = self.get()) b->OnError();
  });
  Reset();
  // Refresh comes last: the handlers must be in place and the panels cleared before an answer can
  // arrive.
  DailyChallengesManager::Refresh();
}

void DailyChallengeBannerController::Dump(sw::DumpFields& out) const {
  out.Add("showsThumbnail", showsThumbnail_);
  out.Add("countdownRunning", countdownRunning_);
}

void DailyChallengeBannerController::Reset() {
  // Clearing the flag alone would not be enough. If a new countdown began within the old one's
  // one-second wait, the old routine would wake, find the flag set again and tick alongside it;
  // the changed number ends it.
  ++generation_;
  countdownRunning_ = false;
  for (sw::Object* panel : {countdownPanel.get(), normalPanel.get(), errorPanel.get(), noInternetPanel.get(),
                            updatePanel.get()}) {
    if (panel) panel->SetActive(false);
  }
  // A completed challenge hides the title bar, so it has to be brought back for the next one.
  if (sw::Object* bar = normalPanelTitleBar.get()) bar->SetActive(true);
  if (sw::Text* label = playButtonLabel.get())
    label->SetText(LocalizationHelper::GetLocalizedString(PLAY_LOCALIZATION_KEY));
}

// Leaves the panels as they are; in this class each Refresh is preceded by Reset, which has
// already hidden them.
void DailyChallengeBannerController::OnChallengeUpdated() {
  StartRoutine(Populate());
}

void DailyChallengeBannerController::OnNoInternetConnection() {
  if (sw::Object* p = noInternetPanel.get()) p->SetActive(true);
}

void DailyChallengeBannerController::OnError() {
  if (sw::Object* p = errorPanel.get()) p->SetActive(true);
}

sw::Routine DailyChallengeBannerController::Populate() {
  if (!DailyChallengesManager::CurrentChallenge) co_return;
  // A copy, because the manager's challenge may change while the fetch is suspended.
  const DailyChallengePuzzleDefinition challenge = *DailyChallengesManager::CurrentChallenge;
  const std::string localPath =
      DownloadUtils::GetPuzzleInDocuments(PuzzleType::Daily, PuzzleId(challenge.id));
  BannerFetch fetch;
  co_await fetch.Run(localPath, challenge.bundleUrl.value_or(""));
  // The run continues with a null bundle, since the update panel and the countdown do not need
  // one.
  if (!fetch.bundle) OnError();
  co_await OnLoadSuccessfulAsync(fetch.bundle);
}

sw::Routine DailyChallengeBannerController::OnLoadSuccessfulAsync(std::shared_ptr<sw::Bundle> bundle) {
  // Read afresh, since the fetch took time; if no challenge is left, nothing more is shown.
  const auto& challenge = DailyChallengesManager::CurrentChallenge;
  if (!challenge) co_return;
  if (challenge->type == DailyChallengePuzzleDefinition::PuzzleType::Unknown) {
    if (sw::Object* p = updatePanel.get()) p->SetActive(true);
    co_return;
  }
  // There is no return in this branch: a challenge already won gets its countdown and the "play
  // again" label, and then its picture as well.
  if (DailyChallengesManager::IsCurrentChallengeCompleted()) {
    if (sw::Object* p = countdownPanel.get()) p->SetActive(true);
    if (sw::Object* bar = normalPanelTitleBar.get()) bar->SetActive(false);
    countdown_ = DailyCountdown::Towards(GameClock::Now(), DailyChallengesManager::DELIVERY_HOUR);
    countdownRunning_ = true;
    StartRoutine(RunCountdown());
    if (sw::Text* label = playButtonLabel.get())
      label->SetText(LocalizationHelper::GetLocalizedString(PLAY_AGAIN_LOCALIZATION_KEY));
  }
  if (!bundle) co_return;
  if (ShowBannerThumbnail(*bundle, thumbnailPlaceholder.get())) {
    showsThumbnail_ = true;
    // The normal panel appears only once its picture is in place.
    if (sw::Object* p = normalPanel.get()) p->SetActive(true);
  }
}

sw::Routine DailyChallengeBannerController::RunCountdown() {
  // The number is remembered at the start and compared before each tick, so an outdated routine
  // stops without touching the labels or refreshing.
  const uint64_t generation = generation_;
  while (generation == generation_ && UpdateTimer()) co_await sw::WaitSecondsRealtime{1};
}

bool DailyChallengeBannerController::UpdateTimer() {
  if (!countdownRunning_) return false;
  // The time left is worked out from the clock on each tick rather than counted down, so late
  // ticks or a pause add no error.
  const DailyCountdown::Left left = countdown_.LeftAt(GameClock::Now());
  const std::string hours = left.HoursText(), minutes = left.MinutesText();
  const auto show = [](const sw::Ref<sw::Text>& t, char c) {
    if (sw::Text* text = t.get()) text->SetText(std::string(1, c));
  };
  // Each digit has its own label. Hours "07" and minutes "45" give 0, 7, 4 and 5. The hours are
  // indexed from the end, so a longer text would show its last two digits; both texts need at
  // least two characters.
  show(countdownHoursTens, hours[hours.size() - 2]);
  show(countdownHoursUnits, hours[hours.size() - 1]);
  show(countdownMinutesTens, minutes[0]);
  show(countdownMinutesUnits, minutes[1]);
  if (!left.reached) return true;
  // The clock has reached the next challenge (however late this tick came): fetch it.
  Reset();
  DailyChallengesManager::Refresh();
  // False ends RunCountdown; a further countdown starts only when a later load finds its challenge
  // completed.
  return false;
}

void DailyChallengeBannerController::RetryButtonCallback() {
  Audio::SoundManager::Play("Nav Buttons");
  Reset();
  DailyChallengesManager::Refresh();
}

void DailyChallengeBannerController::UpdateButtonCallback() {
  Audio::SoundManager::Play("Nav Buttons");
  // Nothing opens yet: the store page waits for OnParentGateSuccess.
  ParentGateManager::OpenGate(*this);
}

void DailyChallengeBannerController::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetStoreUrl(), GetReadableName());
}

void DailyChallengeBannerController::OpenPuzzle() {
  Audio::SoundManager::Play("Nav Buttons");
  // Opens the challenge that is current at the moment of the tap; with none, only the click is
  // heard.
  const auto& challenge = DailyChallengesManager::CurrentChallenge;
  if (!challenge) return;
  BundleLoader::Open(OpenRequest{PuzzleType::Daily, PuzzleId(challenge->id), 0,
                                 challenge->bundleUrl.value_or(""), Orientation::PORTRAIT});
}

// --- monthly puzzle

void MonthlyPuzzleBannerController::Start() {
  id_ = MonthlyPuzzleManager::MonthlyPuzzleId();
  if (id_.empty()) {
    OnLoadFailed();
    return;
  }
  // Checked before Populate runs, because the id becomes part of both a local path and a download
  // address there. An empty id hides the banner quietly; a malformed one is also logged.
  if (!MonthlyPuzzleManager::IsPlainMonthlyId(id_)) {
    sw::Log::Error("brask error: the monthly puzzle '{}' is no plain id; its banner is hidden",
                   sw::files::PrintableName(id_));
    OnLoadFailed();
    return;
  }
  StartRoutine(Populate());
}

void MonthlyPuzzleBannerController::Dump(sw::DumpFields& out) const {
  out.Add("id", id_);
  out.Add("showsThumbnail", showsThumbnail_);
}

sw::Routine MonthlyPuzzleBannerController::Populate() {
  BannerFetch fetch;
  co_await fetch.Run(DownloadUtils::GetPuzzleInDocuments(PuzzleType::Monthly, PuzzleId(id_)),
                     DownloadUtils::GetUrlForMonthlyPuzzlePath(id_));
  // Unlike the daily banner, this one has no error panel or retry, so a failed fetch hides the
  // whole tile.
  if (!fetch.bundle) {
    OnLoadFailed();
    co_return;
  }
  co_await OnLoadSuccessfulAsync(fetch.bundle);
}

sw::Routine MonthlyPuzzleBannerController::OnLoadSuccessfulAsync(std::shared_ptr<sw::Bundle> bundle) {
  // A bundle without the thumbnail leaves the tile visible with its placeholder, and the puzzle
  // can still be opened.
  if (bundle && ShowBannerThumbnail(*bundle, thumbnailPlaceholder.get())) showsThumbnail_ = true;
  // The co_return is what makes this body a coroutine; it awaits nothing itself.
  co_return;
}

void MonthlyPuzzleBannerController::OnLoadFailed() {
  if (sw::Object* b = banner.get()) b->SetActive(false);
}

void MonthlyPuzzleBannerController::OpenPuzzle() {
  Audio::SoundManager::Play("Nav Buttons");
  // Tested again because this method can be called even after Start has rejected the id.
  if (!MonthlyPuzzleManager::IsPlainMonthlyId(id_)) return;
  BundleLoader::Open(OpenRequest{PuzzleType::Monthly, PuzzleId(id_), 0, "monthly_puzzles/monthly" + id_,
                                 Orientation::PORTRAIT});
}

// --- seasonal category

void SeasonalCategoryBannerController::Start() {
  // Zero, the first category, remains the target when there is no catalogue or no seasonal entry.
  // The loop does not stop at a match, so the last one of that name wins.
  categoryIndex = 0;
  if (const auto* catalogue = CategoriesManager::Catalogue()) {
    for (size_t i = 0; i < catalogue->size(); ++i) {
      if ((*catalogue)[i].name == CategoriesManager::SEASONAL_CATEGORY)
        categoryIndex = static_cast<int32_t>(i);
    }
  }
}

void SeasonalCategoryBannerController::ScrollToCategory() {
  Audio::SoundManager::Play("Nav Buttons");
  NavigationBarButton::onNavigationButtonClicked.Invoke(categoryIndex);
}

// --- cross-promotion

void CrossPromoBannerController::OpenUrl() {
  Audio::SoundManager::Play("Nav Buttons");
  ParentGateManager::OpenGate(*this);
}

void CrossPromoBannerController::OnParentGateSuccess() {
  // The name is copied into the callback, which therefore does not depend on the banner still
  // existing when the connection check finishes.
  const std::string caller = GetReadableName();
  ConnectionUtils::PerformWithConnection(
      *this, [caller] { (void)OpenOutwardAddress(EndPoints::GetCrossPromoUrl(), caller); });
}

// --- e-mail capture

void EmailCaptureBannerController::Start() {
  if (sw::Object* p = successPanel.get()) p->SetActive(false);
  sw::Ref<EmailCaptureBannerController> self(this);
  // The event belongs to the popup class, so an address collected through a popup opened elsewhere
  // updates this banner too.
  EmailPopup::onEmailCollected.Add(this, [self] {
    if (auto* b = self.get()) b->OnEmailCollected();
  });
  if (LarkmoorSDK::LarkmoorEmail::GetInstance().IsEmailAlreadyCollected()) {
    // An address collected earlier hides the whole tile; one collected while the menu is open
    // swaps in the success panel instead.
    if (sw::Object* b = banner.get()) b->SetActive(false);
  }
}

void EmailCaptureBannerController::OpenEmailPopup() {
  Audio::SoundManager::Play("Nav Buttons");
  ParentGateManager::OpenGate(*this);
}

void EmailCaptureBannerController::OnParentGateSuccess() {
  // The banner passes itself as the popup's delegate. If the popup cannot be made, the tile stays
  // as it is and can be tapped again.
  if (!EmailPopup::Create(emailPopupTemplate, this))
    sw::Log::Error("brask error: the e-mail popup '{}' cannot be made", emailPopupTemplate);
}

// Reachable both as the delegate's method and through the event; a second call sets the same
// panels to the same state.
void EmailCaptureBannerController::OnEmailCollected() {
  if (sw::Object* p = emailCapturePanel.get()) p->SetActive(false);
  if (sw::Object* p = successPanel.get()) p->SetActive(true);
}

}  // namespace sprig
