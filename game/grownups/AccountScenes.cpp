/*
 * Builds the login and registration scenes and the e-mail popup in code, and registers their
 * builders by name. Each builder makes a canvas root with a dark layer and a card, adds the
 * controller to the root, and then creates the controls, storing references in the controller and
 * binding events to its methods. The controller has to exist before the first Bind, so that step
 * cannot move down. The forgotten-password popup is no scene of its own: it is built into the
 * login scene.
 */
#include "game/grownups/AccountScenes.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioContainer.h"
#include "game/furniture/EmailPopups.h"
#include "game/furniture/InputFieldError.h"
#include "game/grownups/AccountScreens.h"
#include "game/grownups/GrownupsBind.h"
#include "game/grownups/GrownupsUi.h"

namespace sprig {
namespace {

using ui::Bind;
using ui::BindToggle;
using ui::Label;
using ui::Rect;
using ui::Stretched;

// The anchor {0.5, 1} is the parent's top centre, so a position's negative y counts downwards from
// the top edge. Wrapping lets a long message use the height given in `size` instead of running on
// in one line.
sw::Text* ErrorText(const std::string& name, sw::Object* parent, sw::Vec2 position, sw::Vec2 size) {
  sw::Text* text = Label(Rect(name, parent, {0.5f, 1}, position, size), "", 40, ui::kErrorInk, true, false);
  text->SetWrap(true);
  return text;
}

// A field that the registration can mark as refused: a red outline, off at first.
sw::InputField* MarkedField(const std::string& name, sw::Object* parent, const std::string& key, float y,
                            bool password) {
  sw::InputField* field = ui::Field(name, parent, key, {0, y}, 840, password);
  auto* outline = field->object()->AddComponent<sw::Outline>();
  outline->SetEffectColor(ui::kErrorInk);
  outline->SetEffectDistance({7, -7});
  auto* marker = field->object()->AddComponent<InputFieldError>();
  // The marker gets its outline before SetError(false), so that the call has an outline to switch
  // off; in the other order the field could start out marked.
  marker->outline = sw::Ref<sw::Outline>(outline);
  marker->SetError(false);
  return field;
}

// Builds the popup as two panels that fill the same card, one to send the link and one to report
// success. The controller gets references to both, and to the popup as a whole, because neither
// panel is hidden here.
ForgotPasswordPopupController* BuildForgotPassword(sw::Object* parent) {
  sw::Object* popup = Stretched("ForgotPasswordPopup", parent);
  ui::DarkLayer(popup);
  sw::Object* card = ui::Panel("ForgotPasswordCard", popup, {0, 0}, {940, 1000});
  // The controller sits on `parent`, the login root, and not on the popup. Hiding the popup object
  // therefore does not deactivate the controller that has to show it again.
  auto* controller = parent->AddComponent<ForgotPasswordPopupController>();
  controller->popup = popup;
  sw::Object* send = Stretched("SendLinkPanel", card);
  Label(Rect("ForgotTitle", send, {0.5f, 1}, {0, -150}, {700, 110}), "forgotPasswordTitle", 64, ui::kTitleInk,
        true);
  sw::Text* message = Label(Rect("ForgotMessage", send, {0.5f, 1}, {0, -290}, {780, 140}),
                            "forgotPasswordMessage", 44, ui::kInk, false);
  message->SetWrap(true);
  controller->emailField =
      sw::Ref<sw::InputField>(ui::Field("ResetEmailField", send, "loginEmail", {0, -450}, 780, false));
  controller->errorMessage = sw::Ref<sw::Text>(ErrorText("ResetErrorMessage", send, {0, -580}, {780, 90}));
  sw::Button* sendButton = ui::PillButton("SendLinkButton", send, "forgotPasswordSend", "button_green",
                                          {0.5f, 0}, {0, 150}, {520, 150});
  controller->sendButton = sw::Ref<sw::Button>(sendButton);
  Bind(sendButton, controller, &ForgotPasswordPopupController::SendResetEmailButtonCallback);
  controller->sendLinkPanel = send;
  sw::Object* success = Stretched("SuccessPanel", card);
  sw::Text* done = Label(Rect("ResetSuccessMessage", success, {0.5f, 0.5f}, {0, 80}, {780, 400}),
                         "forgotPasswordSuccess", 50, ui::kSuccessInk, true, false);
  done->SetWrap(true);
  controller->successMessage = sw::Ref<sw::Text>(done);
  Bind(ui::PillButton("ResetOkButton", success, "buttonOk", "button_green", {0.5f, 0}, {0, 150}, {420, 150}),
       controller, &ForgotPasswordPopupController::CloseButtonCallback);
  controller->successPanel = success;
  // Placed on the card and not in either panel, so it stays available whichever of the two is
  // showing. It shares its callback with the success panel's OK button, so both ways out behave
  // the same.
  Bind(ui::RoundButton("ResetCloseButton", card, "button_close", {1, 1}, {-60, -60}, 130), controller,
       &ForgotPasswordPopupController::CloseButtonCallback);
  return controller;
}

// The login card mixes two anchors: fields and messages are placed from its top, buttons from its
// bottom. On the 1400-high card the submit button at 360 from the bottom lies 1040 from the top,
// below the error text at 730. A change to the card's height moves the two groups apart or
// together.
void BuildLogin(sw::Scene&) {
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* root = ui::CanvasRoot("Login", nullptr, ui::kAccountSortingOrder);
  ui::DarkLayer(root);
  sw::Object* card = ui::Panel("LoginPanel", root, {0, 0}, {1000, 1400});
  auto* login = root->AddComponent<LoginController>();
  Label(Rect("LoginTitle", card, {0.5f, 1}, {0, -140}, {700, 120}), "loginTitle", 80, ui::kTitleInk, true);
  Bind(ui::RoundButton("LoginCloseButton", card, "button_close", {1, 1}, {-70, -70}, 150), login,
       &LoginController::CloseButtonCallback);
  login->emailField =
      sw::Ref<sw::InputField>(ui::Field("LoginEmailField", card, "loginEmail", {0, -300}, 840, false));
  login->passwordField =
      sw::Ref<sw::InputField>(ui::Field("LoginPasswordField", card, "loginPassword", {0, -460}, 840, true));
  sw::Toggle* show =
      ui::CheckBox("LoginShowPasswordToggle", card, "loginShowPassword", {0, -590}, 840, false);
  login->showPasswordToggle = sw::Ref<sw::Toggle>(show);
  BindToggle(show, login, &LoginController::ShowPasswordValueChanged);
  login->errorMessage = sw::Ref<sw::Text>(ErrorText("LoginErrorMessage", card, {0, -730}, {840, 150}));
  sw::Button* button = ui::PillButton("SubmitLoginButton", card, "loginButton", "button_green", {0.5f, 0},
                                      {0, 360}, {560, 160}, 60);
  login->loginButton = sw::Ref<sw::Button>(button);
  Bind(button, login, &LoginController::LoginButtonCallback);
  Bind(ui::PillButton("ForgotPasswordButton", card, "loginForgotPassword", "button_blue", {0.5f, 0}, {0, 170},
                      {720, 130}, 44),
       login, &LoginController::ForgotPasswordButtonCallback);
  // The parent is the root and not the card, so the popup's dark layer stretches over the whole
  // login screen, card included.
  login->forgotPasswordPopup = sw::Ref<ForgotPasswordPopupController>(BuildForgotPassword(root));
}

// Follows the login scene's pattern with a taller card. The five fields are 150 apart, from -260
// to -860, followed by the two check boxes and the error text. A further field means shifting
// everything below it, and the space is limited: the submit button, 300 from the bottom of the
// 1860-high card, lies 1560 from the top, and the error text starts from 1260.
void BuildRegister(sw::Scene&) {
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* root = ui::CanvasRoot("Register", nullptr, ui::kAccountSortingOrder);
  ui::DarkLayer(root);
  sw::Object* card = ui::Panel("RegisterPanel", root, {0, 0}, {1000, 1860});
  auto* reg = root->AddComponent<RegisterController>();
  Label(Rect("RegisterTitle", card, {0.5f, 1}, {0, -130}, {700, 110}), "registerTitle", 72, ui::kTitleInk,
        true);
  Bind(ui::RoundButton("RegisterCloseButton", card, "button_close", {1, 1}, {-70, -70}, 150), reg,
       &RegisterController::CloseButtonCallback);
  // All the fields here are made by MarkedField, unlike the login's, so that each one can be
  // outlined by itself when the registration refuses its value.
  reg->emailField =
      sw::Ref<sw::InputField>(MarkedField("RegisterEmailField", card, "registerField_email", -260, false));
  reg->passwordField = sw::Ref<sw::InputField>(
      MarkedField("RegisterPasswordField", card, "registerField_password", -410, true));
  reg->passwordConfirmationField = sw::Ref<sw::InputField>(MarkedField(
      "RegisterPasswordConfirmationField", card, "registerField_passwordConfirmation", -560, true));
  reg->firstNameField = sw::Ref<sw::InputField>(
      MarkedField("RegisterFirstNameField", card, "registerField_firstName", -710, false));
  reg->lastNameField = sw::Ref<sw::InputField>(
      MarkedField("RegisterLastNameField", card, "registerField_lastName", -860, false));
  // Uses the login scene's text key, so a change to that text shows in both scenes.
  sw::Toggle* show =
      ui::CheckBox("RegisterShowPasswordToggle", card, "loginShowPassword", {0, -985}, 840, false);
  reg->showPasswordToggle = sw::Ref<sw::Toggle>(show);
  BindToggle(show, reg, &RegisterController::ShowPasswordValueChanged);
  // Consent to marketing e-mails is asked, never presumed: the box starts unticked.
  sw::Toggle* optIn = ui::CheckBox("EmailOptInToggle", card, "registerMarketing", {0, -1100}, 840, false);
  // No reference to this box is stored in the controller, unlike the show-password one; the choice
  // reaches it through this callback.
  BindToggle(optIn, reg, &RegisterController::EmailOptInValueChanged);
  reg->errorMessage = sw::Ref<sw::Text>(ErrorText("RegisterErrorMessage", card, {0, -1260}, {860, 190}));
  sw::Button* button = ui::PillButton("SubmitRegistrationButton", card, "registerButton", "button_green",
                                      {0.5f, 0}, {0, 300}, {600, 160}, 58);
  reg->registerButton = sw::Ref<sw::Button>(button);
  Bind(button, reg, &RegisterController::RegisterButtonCallback);
  Bind(ui::PillButton("RegisterTermsButton", card, "termsLink", "button_blue", {0.5f, 0}, {0, 130},
                      {600, 120}, 44),
       reg, &RegisterController::TermsButtonCallback);
}

// Unlike the scene builders, this one hangs its canvas under the given parent and returns the
// root, as a template builder must. The EmailPopup component belongs on that returned root, where
// GetComponent on the instantiated object finds it.
sw::Object* BuildEmailPopup(sw::Object* parent) {
  sw::Object* root = ui::CanvasRoot(std::string(EmailPopup::TEMPLATE_NAME), parent, 50);
  ui::DarkLayer(root);
  sw::Object* card = ui::Panel("EmailPopupPanel", root, {0, 0}, {960, 1100});
  auto* popup = root->AddComponent<EmailPopup>();
  // Only the card is handed over as the main panel; the dark layer is its sibling and is not part
  // of it.
  popup->mainPanel = card;
  Label(Rect("EmailPopupTitle", card, {0.5f, 1}, {0, -150}, {760, 120}), "emailPopupTitle", 64, ui::kTitleInk,
        true);
  popup->emailText = sw::Ref<sw::InputField>(
      ui::Field("EmailPopupField", card, "emailPopupPlaceholder", {0, -320}, 800, false));
  // The terms box starts unticked, and its reference is kept so that the popup can read the state
  // itself; no change callback is bound.
  popup->termsOfServiceToggle =
      sw::Ref<sw::Toggle>(ui::CheckBox("TermsToggle", card, "registerTerms", {0, -470}, 800, false));
  Bind(ui::PillButton("EmailTermsButton", card, "termsLink", "button_blue", {0.5f, 1}, {0, -620}, {600, 120},
                      44),
       popup, &EmailPopup::TermsOfServiceButtonCallback);
  sw::Button* submit = ui::PillButton("SubmitEmailButton", card, "emailPopupSubmit", "button_green",
                                      {0.5f, 0}, {0, 150}, {520, 160});
  popup->submitButton = sw::Ref<sw::Button>(submit);
  Bind(submit, popup, &EmailPopup::SubmitEmail);
  Bind(ui::RoundButton("EmailCloseButton", card, "button_close", {1, 1}, {-60, -60}, 140), popup,
       &EmailPopup::Close);
  return root;
}

}  // namespace

// Has to run before either scene is loaded by name or the e-mail popup is instantiated. The names
// are the constants of the classes themselves, so registration and use cannot drift apart.
void RegisterAccountScenes() {
  sw::SceneManager::RegisterScene(std::string(LoginController::SCENE_NAME), BuildLogin);
  sw::SceneManager::RegisterScene(std::string(RegisterController::SCENE_NAME), BuildRegister);
  sw::Prefabs::Register(std::string(EmailPopup::TEMPLATE_NAME), BuildEmailPopup);
}

}  // namespace sprig
