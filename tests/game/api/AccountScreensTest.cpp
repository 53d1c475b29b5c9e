// The login, registration, password-reset and e-mail screens against the
// fake backend over real HTTP: server codes shown as texts, the refused
// fields outlined, the generic error for transport failures and unreadable
// answers (the screen staying usable), the session written only on a full
// success, one request per press, passwords wiped and never logged, and the
// e-mail flag set only once the backend has the address.

#include "game/grownups/AccountScreens.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/api/EndPoints.h"
#include "game/api/LarkmoorEmail.h"
#include "game/api/LoginManager.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/EmailPopups.h"
#include "game/furniture/InputFieldError.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/ParentGateManager.h"
#include "game/grownups/GrownupsScenes.h"
#include "game/localization/LocalizationHelper.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig {
namespace {

using test::Behaviour;

// Counts the callbacks that the login, registration and e-mail screens make to whoever opened
// them. The tests use the counters in two ways: as the signal to wait for (FramesUntil logins ==
// 1) and as proof that a callback did not come. One object plays the three delegate roles, so the
// same listener_ can be handed to each screen.
class Listener : public sw::Component,
                 public LoginDelegate,
                 public RegisterDelegate,
                 public EmailPopupDelegate {
 public:
  const char* kind() const override { return "Listener"; }
  int logins = 0, registrations = 0, cancelled = 0, popupClosed = 0;
  void OnLoginSuccess() override { ++logins; }
  void OnRegisterSuccess() override { ++registrations; }
  void OnRegisterCancelled() override { ++cancelled; }
  // Left empty because the e-mail test counts collections through the onEmailCollected event
  // instead.
  void OnEmailCollected() override {}
  void OnEmailPopupClosed() override { ++popupClosed; }
  std::string GetReadableNameForEmailReceivedSource() override { return "email_capture_banner"; }
};

// Drives the screens through their public callbacks and fields, then checks three sides: what the
// screen shows, what LoginManager stores and what backend_ received. A request runs while frames
// are pumped, so a test presses, waits with FramesUntil for a visible sign of the end, and checks
// after that.
class AccountScreensTest : public testing::BackendTest {
 protected:
  // The base SetUp comes first because root() is used right after it. The text table has to be on
  // disk before LocalizationHelper is reset, since the expected messages in the tests are these
  // texts with $1 filled in.
  void SetUp() override {
    BackendTest::SetUp();
    // English texts with their placeholders, so the messages can be read.
    std::filesystem::create_directories(root() / "package" / "Text");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reset below. The table has no registerField_nickname; one case relies on that and
    // expects the bare key in its message.
    std::ofstream(root() / "package" / "Text" / "localization_en.json") << R"({
      "CANT_BE_BLANK": "$1 can't be blank.", "TOO_SHORT": "$1 is too short.",
      "MUST_CONTAIN_NUMBER": "$1 must contain a number.", "TAKEN": "$1 is taken.",
      "registerField_email": "E-mail", "registerField_password": "Password",
      "registerField_passwordConfirmation": "Password confirmation",
      "registerField_firstName": "First name", "registerField_lastName": "Last name",
      "LOCKED": "Locked.", "loginPageError": "Wrong e-mail or password.",
      "genericErrorBody": "Something went wrong.", "INVALID": "Enter your e-mail.",
      "forgotPasswordSuccess": "Sent to $1."})";
    LocalizationHelper::Reset();
    RegisterMenuFurnitureScenes();
    RegisterGrownupsScenes();
    // The flags are static and outlive a test. They are cleared here and again in TearDown, so a
    // test that stops at a failed ASSERT with its screen open does not pass that state on.
    LoginController::isActive = false;
    RegisterController::isActive = false;
    listener_ = sw::Object::Create("Listener")->AddComponent<Listener>();
  }
  void TearDown() override {
    // The gate test replaces this static hook with a fixed year; without the reset later tests
    // would inherit it.
    ParentGateManager::currentYear = nullptr;
    LoginController::isActive = false;
    RegisterController::isActive = false;
    BackendTest::TearDown();
  }

  // Waits for the panel object to exist, then runs one more frame before looking up the controller
  // on the root object. The result of the wait is not checked: if the root "Login" is not there,
  // the caller gets null, hence the ASSERT_NE after each call.
  LoginController* OpenLogin() {
    LoginController::Open(listener_);
    test::FramesUntil([] { return sw::Object::Find("LoginPanel") != nullptr; });
    Frames(1);
    auto* root = sw::Object::Find("Login");
    return root ? root->GetComponent<LoginController>() : nullptr;
  }
  // Works like OpenLogin, with the same null result when the root object "Register" is missing.
  RegisterController* OpenRegister() {
    RegisterController::Open(listener_);
    test::FramesUntil([] { return sw::Object::Find("RegisterPanel") != nullptr; });
    Frames(1);
    auto* root = sw::Object::Find("Register");
    return root ? root->GetComponent<RegisterController>() : nullptr;
  }
  // The e-mail and the names are replaced, but the passwords are appended as if typed. Filling a
  // second time therefore relies on the screen having emptied both password fields after the
  // request; otherwise the new text would land behind the old one.
  static void Fill(RegisterController& r, const std::string& email, const std::string& password,
                   const std::string& confirmation, const std::string& first, const std::string& last) {
    r.emailField->SetText(email);
    r.passwordField->AppendText(password);
    r.passwordConfirmationField->AppendText(confirmation);
    r.firstNameField->SetText(first);
    r.lastNameField->SetText(last);
  }
  // Gives "<hidden>" for an inactive message, so that a hidden message and a visible but empty one
  // do not compare equal.
  static std::string ErrorShown(const AccountScreenController& s) {
    return s.errorMessage->object()->activeSelf() ? s.errorMessage->text() : std::string("<hidden>");
  }
  // The field's object must carry an InputFieldError component, as it is used without a null
  // check.
  static bool Outlined(const sw::Ref<sw::InputField>& f) {
    return f->object()->GetComponent<InputFieldError>()->HasError();
  }
  // Looks for the password as a substring of each line in the log history and prints the offending
  // line. Call it with distinctive passwords: one like the "x" of the locked case would match
  // ordinary lines.
  void ExpectNoPasswordInLog(const std::string& password) {
    for (const std::string& line : sw::Log::History())
      EXPECT_EQ(line.find(password), std::string::npos) << line;
  }

  // Created anew in SetUp, and GoogleTest builds a new fixture for each test, so the counters
  // start at 0.
  Listener* listener_ = nullptr;
};

TEST_F(AccountScreensTest, RegistrationErrorsOutlineFieldsAndNameEachRuleOnce) {
  // marked lists the fields to outline in the order of the errors, with duplicates kept; text is
  // the whole message, one line per reported rule.
  struct Case {
    std::vector<FieldError> errors;
    std::vector<std::string> marked;
    std::string text;
  };
  // The cases pin down which errors share a line. CANT_BE_BLANK is worded once, for the first
  // field that has it. TOO_SHORT and MUST_CONTAIN_NUMBER count as one password rule, so whichever
  // comes first is worded, even when the second concerns passwordConfirmation. TAKEN is not
  // merged: two of them give two lines. A field the form does not have, like nickname, gets a line
  // but no outline.
  const Case cases[] = {
      {{{"firstName", "CANT_BE_BLANK"}, {"lastName", "CANT_BE_BLANK"}},
       {"firstName", "lastName"},
       "First name can't be blank."},
      {{{"password", "TOO_SHORT"}, {"password", "MUST_CONTAIN_NUMBER"}},
       {"password", "password"},
       "Password is too short."},
      {{{"password", "MUST_CONTAIN_NUMBER"}, {"passwordConfirmation", "TOO_SHORT"}},
       {"password", "passwordConfirmation"},
       "Password must contain a number."},
      {{{"email", "TAKEN"}, {"email", "TAKEN"}}, {"email", "email"}, "E-mail is taken.\nE-mail is taken."},
      {{{"email", "CANT_BE_BLANK"}, {"password", "TOO_SHORT"}, {"nickname", "TAKEN"}},
       {"email", "password"},
       "E-mail can't be blank.\nPassword is too short.\nregisterField_nickname is taken."},
      // A refusal without a field under /data/attributes/, or without a text code, is the
      // screen's own error (once); a field it names is still outlined.
      {{{"", "ALREADY_REGISTERED"}, {"lastName", ""}, {"", ""}}, {"lastName"}, "Something went wrong."},
      {{{"email", "TAKEN"}, {"", "X"}}, {"email"}, "E-mail is taken.\nSomething went wrong."},
      {{}, {}, ""},
  };
  for (const Case& c : cases) {
    const RegistrationErrorReport report = RegisterController::DescribeErrors(c.errors);
    EXPECT_EQ(report.markedFields, c.marked) << c.text;
    EXPECT_EQ(report.text, c.text);
  }
  // From a server answer: pointer -> field, code -> text.
  EXPECT_EQ(ReadRegistrationErrors(
                R"({"errors":[{"source":{"pointer":"/data/attributes/lastName"},"code":"CANT_BE_BLANK"}]})"),
            (std::vector<FieldError>{{"lastName", "CANT_BE_BLANK"}}));
}

TEST_F(AccountScreensTest, ARefusedRegistrationKeepsTheGuestAndTheScreenUsable) {
  // A guest with a score exists first, so there is a uid, a token and progress that a refusal
  // could damage.
  ASSERT_TRUE(Run(ApiManager::GetInstance().CreateGuestUser()));
  const std::string guestUid = LoginManager::Uid(), guestToken = LoginManager::AccessToken();
  StarSystemManager::SetScore("00001", 3);
  RegisterController* r = OpenRegister();
  ASSERT_NE(r, nullptr);
  Fill(*r, "anna@example.com", "s3cret-pass1", "", "", "");
  r->RegisterButtonCallback();
  // The button is the sign that the request is over: it cannot be pressed while one is running and
  // comes back after a refusal.
  ASSERT_TRUE(test::FramesUntil([&] { return r->registerButton->IsInteractable(); }));
  // Three fields were blank and three are outlined below, but the message names just the
  // confirmation, because the shared CANT_BE_BLANK is worded once.
  EXPECT_EQ(ErrorShown(*r), "Password confirmation can't be blank.");
  EXPECT_TRUE(Outlined(r->passwordConfirmationField));
  EXPECT_TRUE(Outlined(r->firstNameField));
  EXPECT_TRUE(Outlined(r->lastNameField));
  EXPECT_FALSE(Outlined(r->emailField));
  EXPECT_FALSE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Uid(), guestUid);
  EXPECT_EQ(LoginManager::AccessToken(), guestToken);
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 3);
  EXPECT_EQ(r->passwordField->text(), "");  // not kept after the request
  EXPECT_EQ(listener_->registrations, 0);
  ExpectNoPasswordInLog("s3cret-pass1");

  // The next attempt starts clean and can succeed.
  Fill(*r, "anna@example.com", "s3cret-pass1", "s3cret-pass1", "Anna", "Smith");
  r->RegisterButtonCallback();
  // Success is awaited through the delegate and not through the button, because the screen is no
  // longer active afterwards; r is not touched again.
  ASSERT_TRUE(test::FramesUntil([&] { return listener_->registrations == 1; }));
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Uid(), guestUid);  // the guest was upgraded
  EXPECT_EQ(LoginManager::Email(), "anna@example.com");
  EXPECT_FALSE(RegisterController::isActive);
  EXPECT_FALSE(backend_.MarketingConsent("anna@example.com")) << "nobody ticked the box";
}

TEST_F(AccountScreensTest, OneRegistrationPerPressAndTheOptInIsSent) {
  RegisterController* r = OpenRegister();
  ASSERT_NE(r, nullptr);
  sw::Toggle* optIn = r->object()->FindChild("RegisterPanel/EmailOptInToggle")->GetComponent<sw::Toggle>();
  // Consent is asked, never presumed: unticked when the screen opens.
  EXPECT_FALSE(optIn->isOn());
  EXPECT_FALSE(r->emailOptIn);
  optIn->SetIsOn(true);
  EXPECT_TRUE(r->emailOptIn);
  Fill(*r, "ben@example.com", "pass-word-9", "pass-word-9", "Ben", "Jones");
  r->RegisterButtonCallback();
  // Together with the calls around it this makes three triggers in a row with no frame between
  // them. The first has to block the others at once, not on the next frame.
  r->registerButton->Press();  // a double tap
  r->RegisterButtonCallback();
  ASSERT_TRUE(test::FramesUntil([&] { return listener_->registrations == 1; }));
  // Gives a wrongly sent second request time to reach the backend before the requests are counted.
  Frames(5);
  EXPECT_EQ(backend_.Count("PUT", "/guest_user/upgrade"), 1);
  EXPECT_EQ(backend_.Count("POST", "/guest_user"), 1);  // no guest yet: one was made first
  EXPECT_TRUE(backend_.MarketingConsent("ben@example.com"));
}

// Runs each bad answer through both screens, since they word the same failure differently.
TEST_F(AccountScreensTest, UnreadableOrMissingAnswersShowTheGenericError) {
  struct Case {
    int status;
    std::string body;
  };
  // Status 0 forces no answer and stands for a transport failure. It has to stay last: it points
  // the configuration at a dead address, and nothing in the loop points it back.
  for (const Case& c : {Case{500, "<html>oops</html>"}, Case{200, "{}"}, Case{422, "not json"},
                        Case{422, R"({"errors":"none"})"}, Case{422, ""}, Case{0, ""}}) {
    if (c.status == 0) {
      AppConfig config = AppConfig::Get();
      config.apiBaseProduction = "http://127.0.0.1:1/api/v1";  // nothing listens there
      AppConfig::Set(config);
    }
    backend_.forcedStatus = c.status;
    backend_.forcedBody = c.body;
    // With a token in place there is no guest to create first, and the check below can show that a
    // failed registration leaves the token alone. The token by itself does not count as a
    // logged-in user.
    LoginManager::AccessToken("guest-token");
    RegisterController* r = OpenRegister();
    ASSERT_NE(r, nullptr);
    Fill(*r, "c@example.com", "pass-word-9", "pass-word-9", "C", "D");
    r->RegisterButtonCallback();
    ASSERT_TRUE(test::FramesUntil([&] { return r->registerButton->IsInteractable(); })) << c.status;
    EXPECT_EQ(ErrorShown(*r), "Something went wrong.") << c.status << " " << c.body;
    EXPECT_FALSE(LoginManager::IsUserLogged());
    EXPECT_EQ(LoginManager::AccessToken(), "guest-token");
    // Both screens are closed and given a few frames to go away, so that the next Open starts from
    // a fresh one.
    RegisterController::Close();
    Frames(3);

    LoginController* l = OpenLogin();
    ASSERT_NE(l, nullptr);
    l->emailField->SetText("c@example.com");
    l->passwordField->AppendText("pass-word-9");
    l->LoginButtonCallback();
    ASSERT_TRUE(test::FramesUntil([&] { return l->loginButton->IsInteractable(); }));
    // An error status without a readable code is worded by the login screen as a refused login:
    // 500 with HTML gives "Wrong e-mail or password.". No answer at all, or a 200 whose body holds
    // no session, says nothing about the password, so the generic text is expected.
    const std::string expected =
        c.status == 0 || c.status == 200 ? "Something went wrong." : "Wrong e-mail or password.";
    EXPECT_EQ(ErrorShown(*l), expected) << c.status;
    EXPECT_FALSE(LoginManager::IsUserLogged());
    LoginController::Close();
    Frames(3);
  }
}

TEST_F(AccountScreensTest, LoginShowsTheServersCodesAndStoresTheSessionOnSuccess) {
  const auto account = backend_.AddLogin("dora@example.com", "right-pass1");
  LoginController* l = OpenLogin();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(ErrorShown(*l), "<hidden>");
  struct Case {
    const char* email;
    const char* password;
    const char* shown;
  };
  // The order matters: dora's address has to come last, because the successful login further down
  // reuses what is left in the e-mail field.
  for (const Case& c : {Case{"locked@example.com", "x", "Locked."},
                        Case{"dora@example.com", "wrong-pass1", "Wrong e-mail or password."}}) {
    l->emailField->SetText(c.email);
    l->passwordField->AppendText(c.password);
    l->LoginButtonCallback();
    // A second press while the first request is running must send nothing.
    l->LoginButtonCallback();
    ASSERT_TRUE(test::FramesUntil([&] { return l->loginButton->IsInteractable(); }));
    EXPECT_EQ(ErrorShown(*l), c.shown);
    EXPECT_EQ(l->passwordField->text(), "");
    EXPECT_EQ(l->emailField->text(), c.email);  // kept for another try
  }
  // Two cases with two presses each make 2 requests, not 4.
  EXPECT_EQ(backend_.Count("POST", "/user/session"), 2);
  EXPECT_FALSE(LoginManager::IsUserLogged());

  // The toggle changes how the field shows its content, and has to work in both directions.
  l->showPasswordToggle->SetIsOn(true);
  EXPECT_EQ(l->passwordField->contentType(), sw::InputField::ContentType::Standard);
  l->showPasswordToggle->SetIsOn(false);
  EXPECT_EQ(l->passwordField->contentType(), sw::InputField::ContentType::Password);

  // Just the password is typed; the address is still the one from the last refused attempt, and
  // the field was emptied after it.
  l->passwordField->AppendText("right-pass1");
  l->LoginButtonCallback();
  ASSERT_TRUE(test::FramesUntil([&] { return listener_->logins == 1; }));
  EXPECT_TRUE(LoginManager::IsUserLogged());
  EXPECT_EQ(LoginManager::Uid(), account.uid);
  EXPECT_EQ(LoginManager::Email(), "dora@example.com");
  // The token is read from the backend now, because account is a copy taken before the login.
  EXPECT_EQ(LoginManager::RefreshToken(), backend_.Accounts().front().refreshToken);
  EXPECT_FALSE(LoginController::isActive);
  // The session must already have been saved, not merely set in memory, when the delegate is told.
  EXPECT_TRUE(sw::KeyValueStore::Shared().HasUnsavedChanges() == false);
  ExpectNoPasswordInLog("right-pass1");
  ExpectNoPasswordInLog("wrong-pass1");
}

TEST_F(AccountScreensTest, OpenTwiceMakesOneScreenAndClosingTellsOnlyTheRegistrationsDelegate) {
  LoginController::Open(listener_);
  // The second call comes before any frame has run, so it meets a screen that is still being
  // opened.
  LoginController::Open(listener_);
  test::FramesUntil([] { return sw::Object::Find("LoginPanel") != nullptr; });
  Frames(2);
  int screens = 0;
  // Each comparison adds 0 or 1, which counts the loaded scenes with the login's name.
  for (sw::Scene* s : sw::SceneManager::LoadedScenes()) screens += s->name() == LoginController::SCENE_NAME;
  EXPECT_EQ(screens, 1);
  sw::Object::Find("Login")->GetComponent<LoginController>()->CloseButtonCallback();
  Frames(3);
  EXPECT_FALSE(sw::SceneManager::IsLoaded(LoginController::SCENE_NAME));
  EXPECT_EQ(listener_->logins, 0);

  RegisterController* r = OpenRegister();
  ASSERT_NE(r, nullptr);
  r->CloseButtonCallback();
  // Checked without running a frame: the delegate is told within the callback itself.
  EXPECT_EQ(listener_->cancelled, 1);
}

// The placeholder is assigned before the first frame, so the component has it when it starts.
// After that the object must switch within AppendText and Backspace themselves, as no frame runs
// in between.
TEST_F(AccountScreensTest, AComplexPlaceholderShowsExactlyWhileTheFieldIsEmpty) {
  sw::Object* field = sw::Object::CreateRect("Field");
  auto* input = field->AddComponent<sw::InputField>();
  sw::Object* placeholder = sw::Object::CreateRect("Styled", field);
  field->AddComponent<InputFieldWithComplexPlaceholder>()->placeholder = placeholder;
  Frames(1);
  EXPECT_TRUE(placeholder->activeSelf());
  input->AppendText("a");
  EXPECT_FALSE(placeholder->activeSelf());
  input->Backspace();
  EXPECT_TRUE(placeholder->activeSelf());
}

TEST_F(AccountScreensTest, TheTermsButtonsOfTheRegistrationAndTheEmailPopupAskTheGate) {
  // A fixed year keeps the outcome independent of the clock: 2017 then means an age of 7 and 1979
  // an age of 45.
  ParentGateManager::currentYear = [] { return 2024; };
  RegisterController* r = OpenRegister();
  ASSERT_NE(r, nullptr);
  EmailPopup* popup = EmailPopup::Create(EmailPopup::TEMPLATE_NAME, listener_);
  ASSERT_NE(popup, nullptr);
  Frames(1);
  // Held by reference, so that size() shows addresses opened later in the loop.
  const auto& opened = AppServices::Device().OpenedUrls();
  // The casts give both askers one type for the list; the pointer then merely tells which button
  // to press.
  for (sw::Component* asker : {static_cast<sw::Component*>(r), static_cast<sw::Component*>(popup)}) {
    const size_t before = opened.size();
    if (asker == r) {
      r->TermsButtonCallback();
    } else {
      popup->TermsOfServiceButtonCallback();
    }
    // The gate may not exist yet right after the press, so the instance is tested before its flag.
    ASSERT_TRUE(test::FramesUntil(
        [] { return ParentGateManager::sharedInstance() && ParentGateManager::sharedInstance()->isOpen; }));
    ParentGateManager& gate = *ParentGateManager::sharedInstance();
    // Digits go in one at a time ('7' - '0' is 7) and there is no confirming press: the fourth
    // digit decides.
    for (char c : std::string("2017")) gate.SetNumber(c - '0');  // a child's year
    // Lets a few frames pass, so that an address opened late would be noticed.
    Frames(5);
    EXPECT_EQ(opened.size(), before);
    // A refused year ends that request, so the button has to be pressed again to reopen the gate.
    if (asker == r) {
      r->TermsButtonCallback();
    } else {
      popup->TermsOfServiceButtonCallback();
    }
    ASSERT_TRUE(test::FramesUntil([&] { return gate.isOpen; }));
    for (char c : std::string("1979")) gate.SetNumber(c - '0');
    // No frame runs after the last digit: the address must be opened at once, and once only.
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(), EndPoints::GetTermsOfServiceUrl());
  }
}

TEST_F(AccountScreensTest, PasswordResetPopup) {
  LoginController* l = OpenLogin();
  ASSERT_NE(l, nullptr);
  // The reset popup is part of the login screen and exists hidden from the start.
  ForgotPasswordPopupController* reset = l->forgotPasswordPopup.get();
  ASSERT_NE(reset, nullptr);
  EXPECT_FALSE(reset->popup->activeSelf());
  l->ForgotPasswordButtonCallback();
  EXPECT_TRUE(reset->popup->activeSelf());
  // An empty address is refused on the device: the text is there immediately, and no request has
  // arrived after three frames.
  reset->SendResetEmailButtonCallback();
  EXPECT_EQ(reset->errorMessage->text(), "Enter your e-mail.");
  Frames(3);
  EXPECT_EQ(backend_.Count("POST", "/user/passwords"), 0);

  // After a server failure the popup stays open and keeps the address, which the last step needs
  // in order to send again without typing.
  backend_.forcedStatus = 500;
  reset->emailField->SetText("eve@example.com");
  reset->SendResetEmailButtonCallback();
  ASSERT_TRUE(test::FramesUntil([&] { return reset->sendButton->IsInteractable(); }));
  EXPECT_EQ(reset->errorMessage->text(), "Something went wrong.");
  EXPECT_TRUE(reset->errorMessage->object()->activeSelf());
  EXPECT_EQ(reset->emailField->text(), "eve@example.com");

  // 0 hands the answering back to the fake backend's own logic.
  backend_.forcedStatus = 0;
  reset->SendResetEmailButtonCallback();
  ASSERT_TRUE(test::FramesUntil([&] { return reset->successPanel->activeSelf(); }));
  EXPECT_FALSE(reset->sendLinkPanel->activeSelf());
  EXPECT_EQ(reset->successMessage->text(), "Sent to eve@example.com.");
}

// Goes through the refusals in the order a user can meet them: terms not accepted, malformed
// address, server failure. After each the flag or the request count must show that nothing was
// collected, and the same popup must still work for the final success.
TEST_F(AccountScreensTest, TheEmailFlagIsSetOnlyOnceTheBackendHasTheAddress) {
  EmailPopup* popup = EmailPopup::Create(EmailPopup::TEMPLATE_NAME, listener_);
  ASSERT_NE(popup, nullptr);
  Frames(1);
  popup->emailText->SetText("fay@example.com");
  popup->SubmitEmail();  // terms not accepted
  EXPECT_TRUE(AlertDialog::IsOpen());
  // The alert is removed and a frame run, so that the next IsOpen can be true only because of a
  // new alert.
  sw::Object::Destroy(AlertDialog::instance());
  Frames(1);

  popup->termsOfServiceToggle->SetIsOn(true);
  popup->emailText->SetText("not an address");
  popup->SubmitEmail();
  EXPECT_TRUE(AlertDialog::IsOpen());
  sw::Object::Destroy(AlertDialog::instance());
  Frames(1);
  EXPECT_EQ(backend_.Count("POST", "/users/email"), 0);

  int collected = 0;
  EmailPopup::onEmailCollected.Add(listener_, [&] { ++collected; });
  backend_.forcedStatus = 503;
  popup->emailText->SetText("fay@example.com");
  popup->SubmitEmail();
  // The alert and the re-enabled button are awaited separately, so the test does not depend on
  // which comes first.
  ASSERT_TRUE(test::FramesUntil([&] { return AlertDialog::IsOpen(); }));
  ASSERT_TRUE(test::FramesUntil([&] { return popup->submitButton->IsInteractable(); }));
  EXPECT_FALSE(LarkmoorSDK::LarkmoorEmail::GetInstance().IsEmailAlreadyCollected());
  EXPECT_EQ(collected, 0);
  EXPECT_TRUE(popup->object()->activeSelf());
  sw::Object::Destroy(AlertDialog::instance());
  Frames(1);

  backend_.forcedStatus = 0;
  // Submits again without touching the popup: the address and the accepted terms must have
  // survived the failure.
  popup->SubmitEmail();
  ASSERT_TRUE(test::FramesUntil([&] { return collected == 1; }));
  EXPECT_TRUE(LarkmoorSDK::LarkmoorEmail::GetInstance().IsEmailAlreadyCollected());
  EXPECT_EQ(backend_.CapturedEmails(), std::vector<std::string>{"fay@example.com|email_capture_banner"});
  EXPECT_FALSE(popup->object()->activeSelf());
  // A successful submission hides the popup but is not reported as the user closing it.
  EXPECT_EQ(listener_->popupClosed, 0);
}

}  // namespace
}  // namespace sprig
