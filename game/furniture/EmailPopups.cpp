/*
 * Runs the password reset and mailing list popups, which share one shape: a press checks the
 * input, disables its button and starts a routine that posts the address, waits for the answer and
 * enables the button again before it looks at the result. Only a 201 counts as success. The reset
 * popup reports on its own labels and panels, while the mailing list popup reports through
 * AlertDialog, checks for a connection first and announces success through onEmailCollected.
 */
#include "game/furniture/EmailPopups.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/api/ApiConfig.h"
#include "game/api/ApiManager.h"
#include "game/api/EndPoints.h"
#include "game/api/LarkmoorEmail.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

void SetInteractable(const sw::Ref<sw::Button>& button, bool on) {
  if (sw::Button* b = button.get()) b->SetInteractable(on);
}
void SetShown(const sw::Ref<sw::Object>& o, bool shown) {
  if (sw::Object* p = o.get()) p->SetActive(shown);
}
// The expected status code is compared as text, so the number is converted first; a plain 200
// becomes "200" and does not count as created.
bool Created(const sw::HttpRequest& request) {
  return request.Succeeded() && std::to_string(request.StatusCode()) == ApiConfig::StatusCodes::Created;
}
std::string StatusLine(const sw::HttpRequest& request) {
  return request.Error().empty() ? "HTTP " + std::to_string(request.StatusCode()) : request.Error();
}

}  // namespace

// ---- ForgotPasswordPopupController ----

void ForgotPasswordPopupController::Awake() {
  // Saved before the first success overwrites the label: SendRoutine looks up this key each time,
  // so a second reset still finds the template and not the finished sentence.
  if (const sw::Text* t = successMessage.get()) successKey_ = t->text();
}

void ForgotPasswordPopupController::Open() {
  if (sw::Text* t = errorMessage.get()) t->object()->SetActive(false);
  SetShown(sendLinkPanel, true);
  SetShown(successPanel, false);
  SetShown(popup, true);
}

void ForgotPasswordPopupController::Close() {
  SetShown(popup, false);
}

void ForgotPasswordPopupController::SendResetEmailButtonCallback() {
  if (sendButton && !sendButton->IsInteractable()) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  const std::string address = emailField ? emailField->text() : std::string();
  // Returns before the button is disabled, so the user can correct the field and press again.
  if (address.empty()) {
    if (sw::Text* t = errorMessage.get()) {
      t->SetText(LocalizationHelper::GetLocalizedString("INVALID"));
      t->object()->SetActive(true);
    }
    return;
  }
  SetInteractable(sendButton, false);
  StartRoutine(SendRoutine(address));
}

// The address is taken by value, so the routine owns it across the wait, whatever happens to the
// field meanwhile.
sw::Routine ForgotPasswordPopupController::SendRoutine(std::string address) {
  auto request = sw::HttpClient::Shared().Send(ApiManager::PrepareSendResetLinkRequest(address));
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, ApiManager::ACCOUNT_TIME_LIMIT, timedOut);
  SetInteractable(sendButton, true);
  if (Created(*request)) {
    if (sw::Text* t = successMessage.get())
      t->SetText(LocalizationHelper::GetLocalizedStringWithPlaceholder(successKey_, address));
    SetShown(sendLinkPanel, false);
    SetShown(successPanel, true);
    co_return;
  }
  sw::Log::Info("password reset: {}", StatusLine(*request));
  if (sw::Text* t = errorMessage.get()) {
    t->SetText(LocalizationHelper::GetLocalizedString("genericErrorBody"));
    t->object()->SetActive(true);
  }
}

void ForgotPasswordPopupController::CloseButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  Close();
}

// ---- EmailPopup ----

EmailPopup* EmailPopup::Create(std::string_view templateName, EmailPopupDelegate* aDelegate) {
  sw::Object* made = sw::Prefabs::Has(templateName) ? sw::Prefabs::Instantiate(templateName) : nullptr;
  EmailPopup* popup = made ? made->GetComponentInChildren<EmailPopup>(true) : nullptr;
  if (!popup) {
    sw::Log::Error("brask error: no e-mail popup template '{}'", templateName);
    return nullptr;
  }
  popup->theDelegate_ = aDelegate;
  // Delegate() hands out the raw pointer only while this reference holds, so a delegate destroyed
  // before the popup is not called. A delegate that is not a component leaves it empty and is
  // never called.
  popup->delegateOwner_ = sw::Ref<sw::Component>(dynamic_cast<sw::Component*>(aDelegate));
  return popup;
}

void EmailPopup::SubmitEmail() {
  if (submitButton && !submitButton->IsInteractable()) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  const std::string address = emailText ? emailText->text() : std::string();
  // Terms are checked before the address; only one alert can be open, so a user failing both
  // checks hears about the terms first.
  if (!termsOfServiceToggle || !termsOfServiceToggle->isOn()) {
    AlertDialog::CreateLocalizedDialog("acceptTermsMessage");
    return;
  }
  if (!LarkmoorSDK::LarkmoorEmail::IsEmailValid(address)) {
    AlertDialog::CreateLocalizedDialog("world0EmailError");
    return;
  }
  EmailPopupDelegate* d = Delegate();
  // Read now and carried by value, since the delegate may be gone when the answer comes.
  const std::string source = d ? d->GetReadableNameForEmailReceivedSource() : std::string();
  // Disabled before the connection check so that a press during it is ignored; the failure
  // callback or PostRoutine enables it again.
  SetInteractable(submitButton, false);
  ConnectionUtils::PerformWithConnection(
      *this, [this, address, source] { StartRoutine(PostRoutine(address, source)); },
      [this] {
        SetInteractable(submitButton, true);
        AlertDialog::CreateLocalizedDialog("noInternet");
      });
}

sw::Routine EmailPopup::PostRoutine(std::string address, std::string source) {
  auto request = sw::HttpClient::Shared().Send(ApiManager::PrepareEmailCaptureRequest(address, source));
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, ApiManager::ACCOUNT_TIME_LIMIT, timedOut);
  SetInteractable(submitButton, true);
  if (!Created(*request)) {
    sw::Log::Info("API Error: e-mail capture: {}", StatusLine(*request));
    AlertDialog::CreateLocalizedDialog("emailCaptureError");
    co_return;
  }
  // The address is registered and the popup hidden before the event, so listeners run with both
  // already done.
  LarkmoorSDK::LarkmoorEmail::GetInstance().RegisterEmail(address, source);
  sw::Log::Info("e-mail capture: the address reached the backend");
  SetShown(mainPanel, false);
  object()->SetActive(false);
  onEmailCollected.Invoke();
}

void EmailPopup::TermsOfServiceButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  ConnectionUtils::PerformWithConnection(*this, [this] { ParentGateManager::OpenGate(*this); });
}

void EmailPopup::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetTermsOfServiceUrl(), GetReadableName());
}

void EmailPopup::Close() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  if (EmailPopupDelegate* d = Delegate()) d->OnEmailPopupClosed();
  sw::Object::Destroy(object());
}

}  // namespace sprig
