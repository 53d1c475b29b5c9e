#pragma once
// The menu's banners, big tiles in a row above the category buttons:
//  - the daily challenge (DailyChallengeBannerController): today's picture and
//    a play button; once today's is won, the countdown to the next one; panels
//    for no connection and for a failed request (each with a retry button) and
//    for a challenge that needs a newer app;
//  - the monthly puzzle (MonthlyPuzzleBannerController), hidden when the
//    configuration names none or its bundle can be neither read nor fetched;
//  - the seasonal category (SeasonalCategoryBannerController), which shows the
//    category named "Seasonal";
//  - e-mail capture (EmailCaptureBannerController): behind the parental gate,
//    the e-mail popup; hidden once an address was collected;
//  - cross-promotion (CrossPromoBannerController), a store page for parents,
//    behind the parental gate.
// The two puzzle banners fetch and keep their bundle with the bundle loader's
// rules (BundleFetch) and open the puzzle through BundleLoader::Open. Outward
// links pass the parental gate (the banner is its delegate) and then go through
// OpenOutwardAddress, which opens them only on that pass.
// An id from the server becomes a file name or a server path only when it is
// plain (letters and digits); otherwise the banner hides with a "brask error:".

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/furniture/EmailPopups.h"
#include "game/furniture/ParentGateDelegate.h"
#include "game/menu/DailyCountdown.h"

namespace sw {
class Bundle;
class Button;
class Image;
class Object;
class Text;
}  // namespace sw

namespace sprig {

// Shows the sprite "thumbnail_big" of the bundle's sheet "thumbnails" in `placeholder`
// and closes the bundle keeping what it loaded; false when there is no such sprite.
bool ShowBannerThumbnail(sw::Bundle& bundle, sw::Image* placeholder);

class DailyChallengeBannerController : public sw::Component, public ParentGateDelegate {
 public:
  static constexpr const char* THUMBNAILS_SPRITESHEET_NAME = "thumbnails";
  static constexpr const char* THUMBNAIL_NAME = "thumbnail_big";
  static constexpr const char* PLAY_AGAIN_LOCALIZATION_KEY = "dailyChallengeCountdownCta";
  static constexpr const char* PLAY_LOCALIZATION_KEY = "dailyChallengePlay";

  const char* kind() const override { return "DailyChallengeBannerController"; }
  void Dump(sw::DumpFields& out) const override;
  std::string GetReadableName() override { return "update_panel"; }
  // The update button's gate was passed: the app's store page.
  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}

  sw::Ref<sw::Object> countdownPanel, normalPanel, errorPanel, noInternetPanel, updatePanel;
  sw::Ref<sw::Object> normalPanelTitleBar;
  sw::Ref<sw::Image> thumbnailPlaceholder;
  sw::Ref<sw::Button> playButton;
  sw::Ref<sw::Text> playButtonLabel;
  sw::Ref<sw::Text> countdownHoursTens, countdownHoursUnits, countdownMinutesTens, countdownMinutesUnits;

  void Reset();
  // One tick of the countdown; false once it has reached its end (and refreshed).
  bool UpdateTimer();
  void OnChallengeUpdated();
  void OnNoInternetConnection();
  void OnError();
  sw::Routine Populate();
  sw::Routine OnLoadSuccessfulAsync(std::shared_ptr<sw::Bundle> bundle);
  void RetryButtonCallback();
  void UpdateButtonCallback();
  void OpenPuzzle();

  bool showsThumbnail() const { return showsThumbnail_; }
  bool countdownRunning() const { return countdownRunning_; }

 protected:
  void Start() override;

 private:
  sw::Routine RunCountdown();
  DailyCountdown countdown_;
  bool countdownRunning_ = false;
  bool showsThumbnail_ = false;
  uint64_t generation_ = 0;  // a Reset() stops the countdown of the generation before
};

class MonthlyPuzzleBannerController : public sw::Component {
 public:
  const char* kind() const override { return "MonthlyPuzzleBannerController"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<sw::Image> thumbnailPlaceholder;
  // The tile itself, hidden when there is nothing to offer.
  sw::Ref<sw::Object> banner;

  sw::Routine Populate();
  sw::Routine OnLoadSuccessfulAsync(std::shared_ptr<sw::Bundle> bundle);
  void OnLoadFailed();
  void OpenPuzzle();

  bool showsThumbnail() const { return showsThumbnail_; }

 protected:
  void Start() override;

 private:
  std::string id_;
  bool showsThumbnail_ = false;
};

class SeasonalCategoryBannerController : public sw::Component {
 public:
  const char* kind() const override { return "SeasonalCategoryBannerController"; }
  int32_t categoryIndex = 0;
  void ScrollToCategory();

 protected:
  void Start() override;
};

class EmailCaptureBannerController : public sw::Component,
                                     public EmailPopupDelegate,
                                     public ParentGateDelegate {
 public:
  const char* kind() const override { return "EmailCaptureBannerController"; }

  std::string emailPopupTemplate{EmailPopup::TEMPLATE_NAME};
  sw::Ref<sw::Object> emailCapturePanel, successPanel;
  // The tile itself, hidden once an address was collected.
  sw::Ref<sw::Object> banner;

  void OpenEmailPopup();
  void OnEmailCollected() override;
  void OnEmailPopupClosed() override {}
  std::string GetReadableNameForEmailReceivedSource() override { return "email_capture_banner"; }
  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "email_capture_banner"; }

 protected:
  void Start() override;
};

class CrossPromoBannerController : public sw::Component, public ParentGateDelegate {
 public:
  const char* kind() const override { return "CrossPromoBannerController"; }
  std::string GetReadableName() override { return "cross_promo_banner"; }
  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  void OpenUrl();
};

// Adds the banner row to every build of the menu and gives the menu the stored season.
void RegisterMenuBanners();

}  // namespace sprig
