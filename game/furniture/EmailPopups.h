#pragma once
// The two popups that ask a grown-up for an e-mail address.
//
// ForgotPasswordPopupController lives inside the login scene: it asks the
// backend to mail a password-reset link (an empty field shows "INVALID" and
// sends nothing; 201 turns the popup to its success page, any other outcome
// shows "genericErrorBody" and keeps the address for another try).
//
// EmailPopup, made from the template "EmailPopup" after the parental gate,
// collects an address for the mailing list once the terms are accepted. The
// address is posted to the backend (source: the delegate's readable name);
// only the backend's 201 records it as collected (LarkmoorEmail) and hides the
// popup; a refusal or no answer says so ("emailCaptureError") and the popup
// stays for another try. Its terms link opens behind the parental gate.
//
// Each send button is disabled from its press until the answer has come.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sw {
class Button;
class InputField;
class Object;
class Text;
class Toggle;
}  // namespace sw

namespace sprig {

class ForgotPasswordPopupController : public sw::Component {
 public:
  const char* kind() const override { return "ForgotPasswordPopupController"; }

  sw::Ref<sw::InputField> emailField;
  sw::Ref<sw::Text> errorMessage;
  // Holds, as built, the localization key of the success text ("$1": the address).
  sw::Ref<sw::Text> successMessage;
  sw::Ref<sw::Object> sendLinkPanel, successPanel;
  // What Open shows and Close hides.
  sw::Ref<sw::Object> popup;
  sw::Ref<sw::Button> sendButton;

  void Open();
  void Close();
  void SendResetEmailButtonCallback();
  void CloseButtonCallback();

 protected:
  void Awake() override;

 private:
  sw::Routine SendRoutine(std::string address);
  std::string successKey_;
};

class EmailPopupDelegate {
 public:
  virtual ~EmailPopupDelegate() = default;
  virtual void OnEmailCollected() = 0;
  virtual void OnEmailPopupClosed() = 0;
  // Where the address came from ("email_capture_banner" for the menu's banner).
  virtual std::string GetReadableNameForEmailReceivedSource() = 0;
};

class EmailPopup : public sw::Component, public ParentGateDelegate {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "EmailPopup";

  const char* kind() const override { return "EmailPopup"; }

  sw::Ref<sw::InputField> emailText;
  sw::Ref<sw::Toggle> termsOfServiceToggle;
  sw::Ref<sw::Object> mainPanel;
  sw::Ref<sw::Button> submitButton;

  // Raised after the backend has accepted an address.
  static inline sw::Event<> onEmailCollected;

  // A copy of the template `templateName` (normally TEMPLATE_NAME) told to `aDelegate`
  // (a component implementing EmailPopupDelegate); null when the template is unknown.
  static EmailPopup* Create(std::string_view templateName, EmailPopupDelegate* aDelegate);

  void SubmitEmail();
  void TermsOfServiceButtonCallback();
  void Close();

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "email_popup_terms"; }

 private:
  sw::Routine PostRoutine(std::string address, std::string source);
  EmailPopupDelegate* Delegate() const { return delegateOwner_ ? theDelegate_ : nullptr; }

  EmailPopupDelegate* theDelegate_ = nullptr;
  sw::Ref<sw::Component> delegateOwner_;
};

}  // namespace sprig
