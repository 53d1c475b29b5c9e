#pragma once
// The pre-prompt that explains notifications before the platform asks for the
// permission: shown at most twice ("TIMES_USER_PRESSED_DISCARD_TAG" counts the
// showings, whatever is pressed) and never again once accepted
// ("DID_USER_PRESS_ACCEPT_TAG"). From the second showing on it uses the texts
// "preprompt2header", "prepromptmessage2" and "preprompt2button1".
//
// TryToOpenPopup is the entry for screens that offer it: on a platform that
// does not ask for a notification permission (the desktop) it does nothing;
// elsewhere it opens the popup when ShouldOpenPopup() holds, and an accepted
// popup asks the platform for the permission.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Object;
class Text;
}  // namespace sw

namespace sprig {

class PushNotificationsPermissionsPopupDelegate {
 public:
  virtual ~PushNotificationsPermissionsPopupDelegate() = default;
  virtual void OnPushNotificationsPermissionsPopupClosed() = 0;
};

class PushNotificationsPermissionsPopup : public sw::Component {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "PushNotificationsPermissionsPopup";
  static constexpr std::string_view TIMES_POPUP_WAS_PROMPTED = "TIMES_USER_PRESSED_DISCARD_TAG";
  static constexpr std::string_view DID_USER_PRESS_ACCEPT = "DID_USER_PRESS_ACCEPT_TAG";
  static constexpr std::string_view SecondTimeTitleLabel = "preprompt2header";
  static constexpr std::string_view SecondTimeMessageLabel = "prepromptmessage2";
  static constexpr std::string_view DiscardForeverLabel = "preprompt2button1";
  static constexpr int MAX_SHOWINGS = 2;
  static constexpr float TABLET_SHRINK = 0.05f;
  static constexpr double ACCEPT_CLOSE_DELAY = 0.2;

  const char* kind() const override { return "PushNotificationsPermissionsPopup"; }

  static PushNotificationsPermissionsPopup* instance() { return instance_.get(); }
  static inline bool isPopupAlreadySeenInThisSession = false;
  static inline bool TestSkipPushNotificationsPermissionsPopup = false;

  sw::Ref<sw::Text> title, message, discardLabel;
  sw::Ref<sw::Object> panel, darkOverlay, backgroundPattern;

  static bool ShouldOpenPopup();
  // Unless one is open: a popup from the template, kept across scene changes.
  static PushNotificationsPermissionsPopup* Create(bool useBackgroundPattern,
                                                   PushNotificationsPermissionsPopupDelegate* theDelegate);
  static void TryToOpenPopup(bool useBackgroundPattern,
                             PushNotificationsPermissionsPopupDelegate* theDelegate);
  static int GetTimesPopupWasPrompted();

  void Accept();
  void Discard();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void TellClosed();
  PushNotificationsPermissionsPopupDelegate* theDelegate_ = nullptr;
  sw::Ref<sw::Component> delegateOwner_;
  double closeAt_ = -1;
  static inline sw::Ref<PushNotificationsPermissionsPopup> instance_;
};

}  // namespace sprig
