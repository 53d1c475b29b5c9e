#pragma once
// The login and registration screens, small scenes opened on top of the
// current one ("_Scenes/Login", "_Scenes/Register") by the settings screen,
// which hears of the outcome as their delegate.
//
// Both send one backend request and store the session only when the answer
// is a success that carries everything a session needs (the "JWT" header,
// "uid" and "refreshToken"); anything less, or no answer at all, shows the
// generic error and leaves the stored session, the guest's among them, as it
// was. Server refusals are shown from their codes: a login refused with 423
// shows "LOCKED", any other refusal "loginPageError"; a registration's
// "errors" list marks each refused field and names the rule it broke.
//
// The request button is disabled from the press until the answer has been
// handled, so a double tap sends one request. No answer within
// ApiManager::ACCOUNT_TIME_LIMIT counts as no answer at all (the generic
// error), so a server that hangs never holds the screen. Passwords are typed into masked
// fields (a toggle shows them while a grown-up wants to check them), go only
// into the request body, never into the log or the store, and are wiped from
// their fields once the answer has come.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/api/ApiAnswers.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sw {
class Button;
class InputField;
class Text;
class Toggle;
}  // namespace sw

namespace sprig {

class ForgotPasswordPopupController;
class InputFieldError;

class LoginDelegate {
 public:
  virtual ~LoginDelegate() = default;
  virtual void OnLoginSuccess() = 0;
};

class RegisterDelegate {
 public:
  virtual ~RegisterDelegate() = default;
  virtual void OnRegisterSuccess() = 0;
  virtual void OnRegisterCancelled() = 0;
};

class AccountScreenController : public sw::Component {
 public:
  sw::Ref<sw::Text> errorMessage;

  // Stores the session: logged in, then e-mail, uid, access and refresh token; saves.
  virtual void OnSuccess(const std::string& uid, const std::string& email, const std::string& accessToken,
                         const std::string& refreshToken);
  // Shows the error text.
  void OnFail();

 protected:
  void Start() override;
  virtual void OnScreenStart();
  void ShowError(const std::string& text);
  void HideError();
  // Empties a password field (its text is not kept once a request has been answered).
  static void Wipe(sw::InputField* field);
  // A delegate component stays reachable only while it exists.
  template <typename Delegate>
  struct DelegateRef {
    sw::Ref<sw::Component> owner;
    Delegate* delegate = nullptr;
    void Set(Delegate* d) {
      delegate = d;
      owner = sw::Ref<sw::Component>(dynamic_cast<sw::Component*>(d));
    }
    Delegate* get() const { return owner ? delegate : nullptr; }
  };
};

class LoginController : public AccountScreenController {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/Login";

  const char* kind() const override { return "LoginController"; }

  sw::Ref<sw::InputField> emailField, passwordField;
  sw::Ref<sw::Toggle> showPasswordToggle;
  sw::Ref<ForgotPasswordPopupController> forgotPasswordPopup;
  sw::Ref<sw::Button> loginButton;

  static inline bool isActive = false;
  static LoginDelegate* loginDelegate() { return delegate_.get(); }

  // Opens the login scene on top, unless it is open or opening.
  static void Open(LoginDelegate* theDelegate);
  static void Close();

  void LoginButtonCallback();
  void ForgotPasswordButtonCallback();
  void CloseButtonCallback();
  void ShowPasswordValueChanged(bool on);

 protected:
  void OnScreenStart() override;
  // The back key closes the top-most panel: the password-reset popup, else the screen.
  void Update() override;

 private:
  sw::Routine LoginRoutine();
  static inline DelegateRef<LoginDelegate> delegate_;
};

// What a registration refusal shows: the fields to outline and the error text.
struct RegistrationErrorReport {
  std::vector<std::string> markedFields;
  std::string text;
};

class RegisterController : public AccountScreenController, public ParentGateDelegate {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/Register";

  const char* kind() const override { return "RegisterController"; }
  void Dump(sw::DumpFields& out) const override;

  sw::Ref<sw::InputField> emailField, passwordField, passwordConfirmationField, firstNameField, lastNameField;
  sw::Ref<sw::Toggle> showPasswordToggle;
  sw::Ref<sw::Button> registerButton;
  // The family's consent to marketing e-mails: only a tick gives it.
  bool emailOptIn = false;

  static inline bool isActive = false;
  static RegisterDelegate* registerDelegate() { return delegate_.get(); }

  static void Open(RegisterDelegate* theDelegate);
  static void Close();

  void RegisterButtonCallback();
  // The terms page, behind the parental gate.
  void TermsButtonCallback();
  void EmailOptInValueChanged(bool on);
  void CloseButtonCallback();
  void ShowPasswordValueChanged(bool on);

  // The refusal shown for `errors`: every known field outlined, one blank-field
  // message, one password-rule message, every other code once per error.
  static RegistrationErrorReport DescribeErrors(const std::vector<FieldError>& errors);
  void OnFail(const std::vector<FieldError>& errors);

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "register_terms"; }

 protected:
  void OnScreenStart() override;
  // The back key closes the screen (as its close button does), unless the gate lies over it.
  void Update() override;

 private:
  void ResetErrors();
  InputFieldError* ErrorOf(std::string_view field) const;
  sw::Routine RegisterRoutine();
  static inline DelegateRef<RegisterDelegate> delegate_;
};

}  // namespace sprig
