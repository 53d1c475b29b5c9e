/*
 * Runs one notification pre-prompt at a time, from the decision to open it to the report that it
 * closed. TryToOpenPopup checks the platform and the stored limits, Create makes the popup and
 * records who to tell, and Start counts the showing. Discard ends it at once, while Accept asks
 * the platform and, when there is a delegate to tell, leaves the closing to Update after a short
 * delay.
 */
#include "game/furniture/PushNotificationsPermissionsPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/DeviceUtils.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {

bool PushNotificationsPermissionsPopup::ShouldOpenPopup() {
  if (TestSkipPushNotificationsPermissionsPopup || isPopupAlreadySeenInThisSession) return false;
  if (CustomPlayerPrefs::GetBool(DID_USER_PRESS_ACCEPT, false)) return false;
  return GetTimesPopupWasPrompted() < MAX_SHOWINGS;
}

int PushNotificationsPermissionsPopup::GetTimesPopupWasPrompted() {
  return CustomPlayerPrefs::GetInt(TIMES_POPUP_WAS_PROMPTED, 0);
}

// Checks only that no popup is open; the showing limits are ShouldOpenPopup's work, so a direct
// call bypasses them.
PushNotificationsPermissionsPopup* PushNotificationsPermissionsPopup::Create(
    bool useBackgroundPattern, PushNotificationsPermissionsPopupDelegate* theDelegate) {
  if (instance_) return nullptr;
  sw::Object* made = sw::Prefabs::Has(TEMPLATE_NAME) ? sw::Prefabs::Instantiate(TEMPLATE_NAME) : nullptr;
  auto* popup = made ? made->GetComponent<PushNotificationsPermissionsPopup>() : nullptr;
  if (!popup) {
    sw::Log::Error("brask error: no notification pre-prompt template");
    return nullptr;
  }
  sw::Object::DontDestroyOnLoad(made);
  instance_ = sw::Ref<PushNotificationsPermissionsPopup>(popup);
  popup->theDelegate_ = theDelegate;
  // The raw delegate pointer cannot tell when its object is gone, so the same object is also held
  // as a component reference. A delegate that is not a component gives null here and is never told
  // of the closing.
  popup->delegateOwner_ = sw::Ref<sw::Component>(dynamic_cast<sw::Component*>(theDelegate));
  if (sw::Object* o = popup->backgroundPattern.get()) o->SetActive(useBackgroundPattern);
  if (sw::Object* o = popup->darkOverlay.get()) o->SetActive(!useBackgroundPattern);
  return popup;
}

void PushNotificationsPermissionsPopup::TryToOpenPopup(
    bool useBackgroundPattern, PushNotificationsPermissionsPopupDelegate* theDelegate) {
  if (!AppServices::installed() ||
      AppServices::Device().GetNotificationPermission() == sw::NotificationPermission::NotSupported)
    return;
  if (!ShouldOpenPopup()) return;
  // The session flag is set only once a popup exists, so a failed Create leaves a later try
  // possible.
  if (Create(useBackgroundPattern, theDelegate)) isPopupAlreadySeenInThisSession = true;
}

void PushNotificationsPermissionsPopup::Start() {
  if (sw::Object* card = panel.get(); card && DeviceUtils::IsTablet()) {
    const sw::Vec3 s = card->transform().localScale();
    card->transform().SetLocalScale({s.x - TABLET_SHRINK, s.y - TABLET_SHRINK, s.z});
  }
  // The count is read before this showing is added. The first showing reads 0, keeps the
  // template's texts and stores 1; the second reads 1, swaps the texts and stores 2, after which 2
  // < MAX_SHOWINGS fails.
  if (GetTimesPopupWasPrompted() > 0) {
    if (sw::Text* t = title.get()) t->SetText(LocalizationHelper::GetLocalizedString(SecondTimeTitleLabel));
    if (sw::Text* t = message.get())
      t->SetText(LocalizationHelper::GetLocalizedString(SecondTimeMessageLabel));
    if (sw::Text* t = discardLabel.get())
      t->SetText(LocalizationHelper::GetLocalizedString(DiscardForeverLabel));
  }
  CustomPlayerPrefs::IncrementInt(TIMES_POPUP_WAS_PROMPTED, 1);
  CustomPlayerPrefs::Save();
}

void PushNotificationsPermissionsPopup::TellClosed() {
  if (theDelegate_ && delegateOwner_) theDelegate_->OnPushNotificationsPermissionsPopupClosed();
}

void PushNotificationsPermissionsPopup::Discard() {
  if (instance_.get() == this) instance_.reset();
  TellClosed();
  sw::Object::Destroy(object());
}

void PushNotificationsPermissionsPopup::Accept() {
  CustomPlayerPrefs::SetBool(DID_USER_PRESS_ACCEPT, true);
  CustomPlayerPrefs::Save();
  // Released before the delayed closing, so instance() is already null while the hidden popup
  // waits for Update.
  if (instance_.get() == this) instance_.reset();
  if (AppServices::installed()) (void)AppServices::Device().RequestNotificationPermission();
  if (!theDelegate_ || !delegateOwner_) {
    sw::Object::Destroy(object());
    return;
  }
  if (sw::Object* card = panel.get()) card->SetActive(false);
  closeAt_ = sw::Time::unscaledTime() + ACCEPT_CLOSE_DELAY;
}

void PushNotificationsPermissionsPopup::Update() {
  // A negative closeAt_ means that no closing is pending.
  if (closeAt_ < 0 || sw::Time::unscaledTime() < closeAt_) return;
  closeAt_ = -1;
  TellClosed();
  sw::Object::Destroy(object());
}

void PushNotificationsPermissionsPopup::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

}  // namespace sprig
