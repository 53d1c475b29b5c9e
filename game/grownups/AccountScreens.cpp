/*
 * Takes a grown-up through login or registration, from opening the scene to storing the session or
 * showing an error. Open keeps the delegate and loads the scene additively; a button press then
 * starts a routine that sends the request, waits, empties the password fields and branches on the
 * outcome. OnSuccess, OnFail and the error text live in the shared base class, while each
 * controller has its own static delegate and isActive flag, which do not belong to a scene
 * instance. Whoever ends a screen clears the delegate itself, since Close touches only the flag
 * and the scene.
 */
#include "game/grownups/AccountScreens.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/api/ApiConfig.h"
#include "game/api/ApiManager.h"
#include "game/api/EndPoints.h"
#include "game/api/LoginManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/furniture/EmailPopups.h"
#include "game/furniture/InputFieldError.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

// A localization key, not display text, so each use goes through GetLocalizedString.
constexpr std::string_view kGenericError = "genericErrorBody";

void SetInteractable(const sw::Ref<sw::Button>& button, bool on) {
  if (sw::Button* b = button.get()) b->SetInteractable(on);
}

// A missing field reads as an empty string, so a request can still be built and the backend judges
// it.
std::string TextOf(const sw::Ref<sw::InputField>& field) {
  const sw::InputField* f = field.get();
  return f ? f->text() : std::string();
}

// A session answer carries what a session needs.
bool Complete(const SessionAnswer& answer) {
  // The e-mail is not required, because callers fall back to the typed one. Test this before
  // dereferencing any of the three values. Only presence counts here: the contents are not looked
  // at.
  return answer.accessToken && answer.uid && answer.refreshToken;
}

void Mask(const sw::Ref<sw::InputField>& field, bool showPlain) {
  if (sw::InputField* f = field.get())
    f->SetContentType(showPlain ? sw::InputField::ContentType::Standard
                                : sw::InputField::ContentType::Password);
}

// The key belongs to the gate while it is open, and to nobody while a scene loads.
bool BackKeyIsOurs() {
  // This only tests for the press. Update calls TakeBack after a true result, so a press meant for
  // the gate is not taken here.
  if (!sw::Input::BackPressed() || LoadingScreen::isLoading) return false;
  ParentGateManager* gate = ParentGateManager::sharedInstance();
  return !(gate && gate->isOpen);
}

}  // namespace

// ---- AccountScreenController ----

void AccountScreenController::Start() {
  // Subclasses override OnScreenStart rather than Start, so this one entry point reaches their own
  // reset code.
  OnScreenStart();
}

void AccountScreenController::OnScreenStart() {
  HideError();
}

// The routines call this only after Complete has passed. The single Save comes last, so a value
// added to the session must be set before it.
void AccountScreenController::OnSuccess(const std::string& uid, const std::string& email,
                                        const std::string& accessToken, const std::string& refreshToken) {
  LoginManager::IsUserLogged(true);
  LoginManager::Email(email);
  LoginManager::Uid(uid);
  LoginManager::AccessToken(accessToken);
  LoginManager::RefreshToken(refreshToken);
  CustomPlayerPrefs::Save();
}

// Shows whatever text the object already holds. RegisterController declares an OnFail with a
// parameter, which hides this one by name there; ShowError still reaches this version because it
// is a base member.
void AccountScreenController::OnFail() {
  if (sw::Text* t = errorMessage.get()) t->object()->SetActive(true);
}

void AccountScreenController::ShowError(const std::string& text) {
  if (sw::Text* t = errorMessage.get()) t->SetText(text);
  OnFail();
}

void AccountScreenController::HideError() {
  if (sw::Text* t = errorMessage.get()) t->object()->SetActive(false);
}

// Accepts null, so callers can pass get() unchecked. Clearing without notification keeps the
// field's change listeners from treating the wipe as typing.
void AccountScreenController::Wipe(sw::InputField* field) {
  if (field) field->SetTextWithoutNotify("");
}

// ---- LoginController ----

void LoginController::Open(LoginDelegate* theDelegate) {
  // The flag is set before the load, so a second call while the scene is still coming up returns
  // here. That call's delegate is ignored and the first one stays.
  if (isActive) return;
  delegate_.Set(theDelegate);
  isActive = true;
  sw::SceneManager::LoadScene(std::string(SCENE_NAME), sw::LoadSceneMode::Additive);
}

// The flag is cleared even if no such scene is found; the lookup only guards the unload.
void LoginController::Close() {
  isActive = false;
  if (sw::SceneManager::GetSceneByName(std::string(SCENE_NAME)))
    sw::SceneManager::UnloadSceneAsync(std::string(SCENE_NAME));
}

void LoginController::OnScreenStart() {
  if (ForgotPasswordPopupController* popup = forgotPasswordPopup.get()) popup->Close();
  HideError();
}

void LoginController::LoginButtonCallback() {
  // A press while a request is running ends here, before the sound and before a second routine
  // could start.
  if (loginButton && !loginButton->IsInteractable()) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  SetInteractable(loginButton, false);
  StartRoutine(LoginRoutine());
}

sw::Routine LoginController::LoginRoutine() {
  // The texts go as typed: nothing is checked on the device first.
  std::shared_ptr<sw::HttpRequest> request = sw::HttpClient::Shared().Send(
      ApiManager::PrepareLoginRequest(TextOf(emailField), TextOf(passwordField)));
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, ApiManager::ACCOUNT_TIME_LIMIT, timedOut);
  // Runs before the outcome is examined, so success, refusal and timeout all empty the password.
  // The e-mail stays, both for another try and as the fallback for OnSuccess below.
  Wipe(passwordField.get());
  // Re-enabled ahead of the branches, because several of them leave the routine early.
  SetInteractable(loginButton, true);
  if (request->Succeeded()) {
    const SessionAnswer answer = ReadSessionAnswer(*request);
    if (!Complete(answer)) {
      sw::Log::Error("brask error: the login answer lacks a session; nothing stored");
      ShowError(LocalizationHelper::GetLocalizedString(kGenericError));
      co_return;
    }
    // An answer without an e-mail stores the field's text instead.
    OnSuccess(*answer.uid, answer.email.value_or(TextOf(emailField)), *answer.accessToken,
              *answer.refreshToken);
    sw::Log::Info("session: logged in");
    isActive = false;
    // Copied out before delegate_ is emptied, so the call still has its target while
    // loginDelegate() already returns null.
    LoginDelegate* told = delegate_.get();
    delegate_ = {};
    if (told) told->OnLoginSuccess();
    Close();
    co_return;
  }
  const long status = request->StatusCode();
  sw::Log::Info("API Error: {}", ApiManager::ErrorText(*request, timedOut, ApiManager::ACCOUNT_TIME_LIMIT));
  // Zero means no answer came. It has to be tested first, or it would fall through to the refusal
  // text at the end.
  if (status == 0) {
    ShowError(LocalizationHelper::GetLocalizedString(kGenericError));
  } else if (std::to_string(status) == ApiConfig::StatusCodes::UserLocked) {
    ShowError(LocalizationHelper::GetLocalizedString("LOCKED"));
  } else {
    ShowError(LocalizationHelper::GetLocalizedString("loginPageError"));
  }
}

void LoginController::Update() {
  // One press closes one layer. With the reset popup showing, the first press closes the popup and
  // returns, and the next one closes the screen.
  if (!BackKeyIsOurs() || !sw::Input::TakeBack()) return;
  ForgotPasswordPopupController* reset = forgotPasswordPopup.get();
  if (sw::Object* panel = reset ? reset->popup.get() : nullptr; panel && panel->activeInHierarchy()) {
    reset->CloseButtonCallback();
    return;
  }
  CloseButtonCallback();
}

void RegisterController::Update() {
  if (BackKeyIsOurs() && sw::Input::TakeBack()) CloseButtonCallback();
}

void LoginController::ForgotPasswordButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  if (ForgotPasswordPopupController* popup = forgotPasswordPopup.get()) popup->Open();
}

// LoginDelegate has no cancel call, so the delegate is dropped without being told.
void LoginController::CloseButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  Wipe(passwordField.get());
  delegate_ = {};
  Close();
}

void LoginController::ShowPasswordValueChanged(bool on) {
  Mask(passwordField, on);
}

// ---- RegisterController ----

void RegisterController::Open(RegisterDelegate* theDelegate) {
  // Works as LoginController::Open does, but on this class's own flag and delegate.
  if (isActive) return;
  delegate_.Set(theDelegate);
  isActive = true;
  sw::SceneManager::LoadScene(std::string(SCENE_NAME), sw::LoadSceneMode::Additive);
}

void RegisterController::Close() {
  isActive = false;
  if (sw::SceneManager::GetSceneByName(std::string(SCENE_NAME)))
    sw::SceneManager::UnloadSceneAsync(std::string(SCENE_NAME));
}

void RegisterController::Dump(sw::DumpFields& out) const {
  out.Add("emailOptIn", emailOptIn);
  out.Add("isActive", isActive);
}

void RegisterController::OnScreenStart() {
  ResetErrors();
}

// Maps a backend field name to the error marker on its input. A name outside these five, or an
// unset input, gives null, so callers must check.
InputFieldError* RegisterController::ErrorOf(std::string_view field) const {
  const sw::Ref<sw::InputField>* f = nullptr;
  if (field == "email") f = &emailField;
  if (field == "password") f = &passwordField;
  if (field == "passwordConfirmation") f = &passwordConfirmationField;
  if (field == "firstName") f = &firstNameField;
  if (field == "lastName") f = &lastNameField;
  if (!f || !f->get()) return nullptr;
  return (*f)->object()->GetComponent<InputFieldError>();
}

void RegisterController::ResetErrors() {
  HideError();
  // These names must match those in ErrorOf and DescribeErrors; a new field has to be added in all
  // three places.
  for (const char* field : {"email", "password", "passwordConfirmation", "firstName", "lastName"})
    if (InputFieldError* e = ErrorOf(field)) e->SetError(false);
}

// Turns the error list into fields to mark and lines to show. For example, email and firstName
// with CANT_BE_BLANK, then password with TOO_SHORT and MUST_CONTAIN_NUMBER, mark email, firstName,
// password and password again, but give two lines: the blank message for email and the too-short
// message for password.
RegistrationErrorReport RegisterController::DescribeErrors(const std::vector<FieldError>& errors) {
  RegistrationErrorReport report;
  bool blankShown = false, passwordRuleShown = false, genericShown = false;
  for (const FieldError& error : errors) {
    const std::string& field = error.field;
    // Marking comes before the code is looked at, so a field is outlined even when its message is
    // skipped below as a repeat.
    if (field == "email" || field == "password" || field == "passwordConfirmation" || field == "firstName" ||
        field == "lastName")
      report.markedFields.push_back(field);
    const std::string& code = error.code;
    if (field.empty() || code.empty()) {
      // A refusal that names no field, or no rule, is still a refusal: the screen's own error, once.
      if (genericShown) continue;
      genericShown = true;
      if (!report.text.empty()) report.text += "\n";
      report.text += LocalizationHelper::GetLocalizedString(kGenericError);
      continue;
    }
    // The first blank field supplies the name in the message; later ones are only outlined.
    if (code == "CANT_BE_BLANK") {
      if (blankShown) continue;
      blankShown = true;
    }
    // Both codes share one flag, so whichever comes first in the list is the one shown.
    if (code == "TOO_SHORT" || code == "MUST_CONTAIN_NUMBER") {
      if (passwordRuleShown) continue;
      passwordRuleShown = true;
    }
    // The break goes in front of every message but the first, so skipped errors leave no empty
    // lines.
    if (!report.text.empty()) report.text += "\n";
    // The code itself is the message's key, and the field's readable name has a key of its own,
    // such as "registerField_email", whose text fills the placeholder.
    report.text += LocalizationHelper::GetLocalizedStringWithPlaceholder(
        code, LocalizationHelper::GetLocalizedString("registerField_" + field));
  }
  return report;
}

void RegisterController::OnFail(const std::vector<FieldError>& errors) {
  const RegistrationErrorReport report = DescribeErrors(errors);
  // A field listed twice is simply marked twice. Earlier marks were cleared by ResetErrors when
  // the routine began.
  for (const std::string& field : report.markedFields)
    if (InputFieldError* e = ErrorOf(field)) e->SetError(true);
  ShowError(report.text);
}

void RegisterController::RegisterButtonCallback() {
  if (registerButton && !registerButton->IsInteractable()) return;
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  SetInteractable(registerButton, false);
  StartRoutine(RegisterRoutine());
}

sw::Routine RegisterController::RegisterRoutine() {
  // Clears the marks of the previous attempt, so only fields refused this time end up outlined.
  ResetErrors();
  // The registration upgrades the guest account: without one yet, make it first
  // (a failure here still lets the backend's refusal show as usual).
  if (LoginManager::AccessToken().empty())
    co_await ApiManager::GetInstance().CreateGuestUser(ApiManager::ACCOUNT_TIME_LIMIT);
  std::shared_ptr<sw::HttpRequest> request = sw::HttpClient::Shared().Send(ApiManager::PrepareRegisterRequest(
      TextOf(emailField), TextOf(passwordField), TextOf(passwordConfirmationField), TextOf(firstNameField),
      TextOf(lastNameField), emailOptIn));
  bool timedOut = false;
  co_await ApiManager::AwaitAnswer(request, ApiManager::ACCOUNT_TIME_LIMIT, timedOut);
  Wipe(passwordField.get());
  Wipe(passwordConfirmationField.get());
  SetInteractable(registerButton, true);
  if (request->Succeeded()) {
    const SessionAnswer answer = ReadSessionAnswer(*request);
    if (!Complete(answer)) {
      sw::Log::Error("brask error: the registration answer lacks a session; the guest session stays");
      ShowError(LocalizationHelper::GetLocalizedString(kGenericError));
      co_return;
    }
    OnSuccess(*answer.uid, answer.email.value_or(TextOf(emailField)), *answer.accessToken,
              *answer.refreshToken);
    sw::Log::Info("session: registered");
    isActive = false;
    // The local copy is needed because delegate_ is emptied first. The delegate is told after
    // Close, so it finds isActive already false.
    RegisterDelegate* told = delegate_.get();
    delegate_ = {};
    Close();
    if (told) told->OnRegisterSuccess();
    co_return;
  }
  sw::Log::Info("API Error: {}", ApiManager::ErrorText(*request, timedOut, ApiManager::ACCOUNT_TIME_LIMIT));
  // The body is read only after the status said it was a refusal, and only as far as it is readable.
  const std::vector<FieldError> errors =
      request->StatusCode() == 0 ? std::vector<FieldError>{} : ReadRegistrationErrors(request->Text());
  // Empty either because no answer came or because the refusal yielded no errors that could be
  // read. Both get the generic text, so the screen never shows a blank error.
  if (errors.empty()) {
    ShowError(LocalizationHelper::GetLocalizedString(kGenericError));
  } else {
    OnFail(errors);
  }
}

void RegisterController::TermsButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  // The press opens nothing by itself: the connection check comes first, then the gate with this
  // screen as its delegate. The page follows only from OnParentGateSuccess.
  ConnectionUtils::PerformWithConnection(*this, [this] { ParentGateManager::OpenGate(*this); });
}

void RegisterController::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetTermsOfServiceUrl(), GetReadableName());
}

void RegisterController::EmailOptInValueChanged(bool on) {
  (void)on;
  emailOptIn = !emailOptIn;
}

// Cancelling follows the same order as success: copy the delegate, clear it, close, then tell it.
void RegisterController::CloseButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  Wipe(passwordField.get());
  Wipe(passwordConfirmationField.get());
  RegisterDelegate* told = delegate_.get();
  delegate_ = {};
  Close();
  if (told) told->OnRegisterCancelled();
}

// One toggle governs both password fields, so they are never masked differently by it.
void RegisterController::ShowPasswordValueChanged(bool on) {
  Mask(passwordField, on);
  Mask(passwordConfirmationField, on);
}

}  // namespace sprig
