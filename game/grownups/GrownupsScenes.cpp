/*
 * Builds the settings scene, the parent page, the parental gate and two popups in code, and
 * registers each builder under its name. A builder makes a canvas root, adds a card and a
 * controller component, then creates labels and buttons and binds them to that controller. Both
 * scenes instantiate the gate by its template name, so registration must have happened before
 * either is loaded. In the layout calls the first pair is the anchor, the second the offset from
 * it and the third the size; with anchor {0.5, 1} a more negative y lies further down from the
 * top.
 */
#include "game/grownups/GrownupsScenes.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/furniture/ParentGateManager.h"
#include "game/furniture/PushNotificationsPermissionsPopup.h"
#include "game/furniture/RateUsPrompt.h"
#include "game/grownups/AccountScenes.h"
#include "game/grownups/GrownupsBind.h"
#include "game/grownups/GrownupsUi.h"
#include "game/grownups/SettingsController.h"
#include "game/grownups/SwitchButton.h"
#include "game/grownups/TermsOfService.h"

namespace sprig {
namespace {

using ui::Bind;
using ui::Label;
using ui::Rect;
using ui::Stretched;

// The controller sits on the root, while the dark layer and card sit in a panel below it. Hiding
// the panel therefore hides the whole gate and leaves the controller's own object active.
sw::Object* BuildParentGate(sw::Object* parent) {
  sw::Object* root =
      ui::CanvasRoot(std::string(ParentGateManager::TEMPLATE_NAME), parent, ui::kGateSortingOrder);
  sw::Object* shown = Stretched("ParentGatePanel", root);
  ui::DarkLayer(shown);
  sw::Object* card = ui::Panel("GateCard", shown, {0, 0}, {960, 1500});
  Label(Rect("GateTitle", card, {0.5f, 1}, {0, -150}, {760, 110}), "parentGateTitle", 76, ui::kTitleInk,
        true);
  Label(Rect("GateMessage", card, {0.5f, 1}, {0, -270}, {820, 100}), "parentGateMessage", 50, ui::kInk,
        false);
  auto* gate = root->AddComponent<ParentGateManager>();
  gate->panel = shown;
  for (int i = 0; i < 4; ++i) {
    // Four boxes centred on the card: x runs -255, -85, 85, 255. At 150 wide and 170 apart they
    // leave gaps of 20.
    sw::Object* box =
        Rect("GateDigit" + std::to_string(i), card, {0.5f, 1}, {-255.0f + 170.0f * i, -430}, {150, 170});
    box->AddComponent<sw::Image>()->SetColor(sw::Color::Hex(0xE7F5FF));
    sw::Object* digit = Stretched("GateDigit" + std::to_string(i) + "Text", box);
    // The index follows the boxes from left to right, so placeholders[0] is the leftmost digit.
    // Each starts as an underscore.
    gate->placeholders[i] = sw::Ref<sw::Text>(Label(digit, "_", 96, ui::kInk, true, false));
  }
  sw::Object* banner = Rect("GateErrorBanner", card, {0.5f, 1}, {0, -580}, {860, 100});
  banner->AddComponent<sw::Image>()->SetColor(sw::Color::Hex(0xFFE3E3));
  Label(Stretched("GateErrorText", banner), "parentGateError", 42, ui::kErrorInk, true);
  gate->errorBanner = banner;
  // The banner and the panel both start hidden, and the controller already holds references to
  // them for showing them later.
  banner->SetActive(false);
  shown->SetActive(false);
  // The key handlers hold this reference instead of the raw pointer, so a press after the gate is
  // gone does nothing.
  sw::Ref<ParentGateManager> self(gate);
  // Keypad: 1-9 in three rows, then delete, 0.
  for (int n = 0; n <= 9; ++n) {
    // Slots count from the top left, three to a row. Key 5 has slot 4, so column 1 and row 1: x 0,
    // y -915. Key 0 gets slot 10, column 1 of row 3: x 0, y -1265. Slot 9 is left free for the
    // delete key.
    const int slot = n == 0 ? 10 : n - 1;
    const float x = -270.0f + 270.0f * (slot % 3);
    // The integer division is what keeps a row level: slots 3, 4 and 5 all give 1.
    const float y = -740.0f - 175.0f * (slot / 3);
    sw::Button* key = ui::PillButton("GateKey" + std::to_string(n), card, "", "button_blue", {0.5f, 1},
                                     {x, y}, {240, 150}, 80);
    // The button was made with an empty text key, and the digit is written straight into its
    // label, since it needs no translation.
    if (sw::Object* label = key->object()->child(0))
      if (auto* t = label->GetComponent<sw::Text>()) t->SetText(std::to_string(n));
    // Bind only takes members without arguments, so the digit is captured here, by value, to give
    // each key its own n.
    key->onClick.Add(gate, [self, n] {
      if (ParentGateManager* g = self.get()) g->SetNumber(n);
    });
  }
  // Fills slot 9 of the keypad, the left column of row 3, using the same pitch of 175. If the
  // keypad's spacing changes, this position must change too.
  sw::Button* del = ui::PillButton("GateDelete", card, "parentGateDelete", "button_orange", {0.5f, 1},
                                   {-270, -740.0f - 175.0f * 3}, {240, 150}, 46);
  Bind(del, gate, &ParentGateManager::Cancel);
  // Anchored to the card's top right corner. It calls Close, whereas the delete key above calls
  // Cancel.
  sw::Button* close = ui::RoundButton("GateCloseButton", card, "button_close", {1, 1}, {-60, -60}, 140);
  Bind(close, gate, &ParentGateManager::Close);
  return root;
}

// The template is looked up by name, so this depends on RegisterGrownupsScenes having registered
// it.
sw::Object* GateIn(sw::Object* parent) {
  return sw::Prefabs::Instantiate(ParentGateManager::TEMPLATE_NAME, parent);
}

// Builds a switch in its on state: the track has the on colour and the knob stands at 55. The off
// position mirrors it at -55. With a track of 220 by 110 and a knob of 96, either position leaves
// a margin of 7 at the end, the same as above and below.
SwitchButton* Switch(const std::string& name, sw::Object* parent, sw::Vec2 position) {
  sw::Object* o = Rect(name, parent, {1, 1}, position, {220, 110});
  sw::Image* track = ui::Picture(o, "switch_background");
  track->SetColor(SwitchButton::ON_COLOR);
  o->AddComponent<sw::Button>();
  sw::Object* knob = Rect("Knob", o, {0.5f, 0.5f}, {55, 0}, {96, 96});
  // The knob lies over the button, so it must not catch touches itself; otherwise presses on it
  // would not land on the track.
  ui::Picture(knob, "switch_knob")->raycastTarget = false;
  auto* s = o->AddComponent<SwitchButton>();
  s->switchImage = knob;
  s->switchBackground = sw::Ref<sw::Graphic>(track);
  // Has to equal the position the knob was created with above, or the first change of state would
  // make it jump.
  s->positionOn = {55, 0, 0};
  s->positionOff = {-55, 0, 0};
  return s;
}

void BuildSettings(sw::Scene&) {
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* root = ui::CanvasRoot("Settings", nullptr, ui::kSettingsSortingOrder);
  ui::DarkLayer(root);
  sw::Object* card = ui::Panel("SettingsPanel", root, {0, 0}, {1000, 1780});
  // Added before the rows and buttons, because everything below is either stored in its fields or
  // bound to its members.
  auto* settings = root->AddComponent<SettingsController>();
  Label(Rect("SettingsTitle", card, {0.5f, 1}, {0, -130}, {700, 120}), "settingsTitle", 84, ui::kTitleInk,
        true);
  Bind(ui::RoundButton("CloseButton", card, "button_close", {1, 1}, {-70, -70}, 150), settings,
       &SettingsController::CloseButtonCallback);

  // Music and sound.
  auto row = [&](const std::string& name, const std::string& key, float y) {
    // The label is anchored to the card's left edge and its switch to the right edge, so the
    // shared y is what puts them on one line.
    sw::Object* label = Rect(name + "Label", card, {0, 1}, {320, y}, {480, 110});
    Label(label, key, 58, ui::kInk, true)->SetAlignment(sw::TextAnchor::MiddleLeft);
  };
  row("Music", "settingsMusic", -290);
  row("Sound", "settingsSound", -420);
  // These heights repeat the ones given to row above; move a label and its switch together.
  settings->musicSwitch = Switch("MusicSwitch", card, {-200, -290});
  settings->soundSwitch = Switch("SoundSwitch", card, {-200, -420});

  // The account.
  Label(Rect("AccountTitle", card, {0.5f, 1}, {0, -560}, {800, 90}), "settingsAccount", 56, ui::kTitleInk,
        true);
  sw::Object* status = Rect("StatusSection", card, {0.5f, 1}, {0, -660}, {880, 90});
  settings->statusSection = status;
  settings->statusText =
      sw::Ref<sw::Text>(Label(Stretched("StatusText", status), "", 42, ui::kInk, false, false));
  // Creates a button in the card, binds it to a SettingsController member and returns its object,
  // which is what the controller's account fields take. The link buttons further down ignore the
  // result.
  auto pill = [&](const std::string& name, const std::string& key, const std::string& sprite, sw::Vec2 at,
                  sw::Vec2 size, void (SettingsController::*call)()) {
    sw::Button* b = ui::PillButton(name, card, key, sprite, {0.5f, 1}, at, size, 44);
    Bind(b, settings, call);
    return b->object();
  };
  settings->loginButton = pill("LoginButton", "settingsLogin", "button_green", {0, -750}, {760, 130},
                               &SettingsController::LoginButtonCallback);
  settings->registerButton = pill("RegisterButton", "settingsRegister", "button_orange", {0, -900},
                                  {760, 130}, &SettingsController::RegisterButtonCallback);
  // Lies 30 below the login button and 120 above the register button, both less than the height of
  // 130, so it overlaps the two. The layout only works while logout is not shown together with
  // them.
  settings->logoutButton = pill("LogoutButton", "settingsLogout", "button_pink", {0, -780}, {760, 130},
                                &SettingsController::LogoutButtonCallback);

  // Links, each behind the parental gate.
  Label(Rect("LinksTitle", card, {0.5f, 1}, {0, -1040}, {800, 80}), "menuParents", 50, ui::kTitleInk, true);
  // Two buttons share this line: centres 400 apart and widths of 380 leave a gap of 20.
  pill("SupportButton", "settingsSupport", "button_blue", {-200, -1160}, {380, 120},
       &SettingsController::SupportButtonCallback);
  pill("RateUsButton", "settingsRateUs", "button_blue", {200, -1160}, {380, 120},
       &SettingsController::RateUsButtonCallback);
  pill("InfoAndTipsButton", "settingsInfoAndTips", "button_blue", {0, -1300}, {760, 120},
       &SettingsController::InfoAndTipsButtonCallback);
  pill("PrivacyPolicyButton", "settingsPrivacy", "button_blue", {0, -1440}, {760, 120},
       &SettingsController::PrivacyPolicyButtonCallback);

  // Anchored to the bottom of the card, unlike the rows above, so it keeps its distance from that
  // edge if the card's height changes.
  sw::Object* version = Rect("VersionText", card, {0.5f, 0}, {0, 130}, {800, 80});
  settings->versionText = sw::Ref<sw::Text>(Label(version, "settingsVersion", 38, ui::kInk, false, false));
  // Created without a parent, so the gate is a canvas of its own with its own sorting order, not a
  // child of the settings root.
  GateIn(nullptr);
}

void BuildParentPage(sw::Scene&) {
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* root = ui::CanvasRoot("ParentPage", nullptr, 10);
  ui::Backdrop(root, sw::Color::Hex(0xC5F6FA), sw::Color::Hex(0xFFF9DB));
  // The page controller handles the back and settings buttons only; the terms button below has its
  // own component.
  auto* page = root->AddComponent<ParentPageController>();
  Bind(ui::RoundButton("BackButton", root, "button_back", {0, 1}, {130, -150}, 170), page,
       &ParentPageController::BackButtonCallback);
  sw::Object* card = ui::Panel("ParentPagePanel", root, {0, -40}, {960, 1360});
  Label(Rect("ParentPageTitle", card, {0.5f, 1}, {0, -150}, {800, 130}), "parentPageTitle", 84, ui::kTitleInk,
        true);
  sw::Object* body = Rect("ParentPageBody", card, {0.5f, 1}, {0, -480}, {780, 480});
  sw::Text* text = Label(body, "parentPageBody", 48, ui::kInk, false);
  // The body is a longer text in a box of 780 by 480, so it needs wrapping to stay within the
  // width.
  text->SetWrap(true);
  text->SetAlignment(sw::TextAnchor::MiddleCenter);
  Bind(
      ui::PillButton("SettingsButton", card, "menuSettings", "button_green", {0.5f, 0}, {0, 360}, {680, 160}),
      page, &ParentPageController::SettingsButtonCallback);
  sw::Object* terms =
      ui::PillButton("TermsButton", card, "termsLink", "button_blue", {0.5f, 0}, {0, 160}, {680, 160}, 50)
          ->object();
  // The link component is placed on the button's own object, and the press is bound to it instead
  // of to the page.
  auto* link = terms->AddComponent<TermsOfService>();
  Bind(terms->GetComponent<sw::Button>(), link, &TermsOfService::TermsOfServiceCallback);
  GateIn(nullptr);
}

// Nothing is switched off at the end, unlike in BuildParentGate, so this builder hands back the
// popup with its card active.
sw::Object* BuildRateUsPopup(sw::Object* parent) {
  sw::Object* root = ui::CanvasRoot(std::string(RateUsPrompt::TEMPLATE_NAME), parent, 55);
  ui::DarkLayer(root);
  sw::Object* card = ui::Panel("RateUsCard", root, {0, 0}, {940, 900});
  auto* prompt = root->AddComponent<RateUsPrompt>();
  Label(Rect("RateUsTitle", card, {0.5f, 1}, {0, -160}, {760, 120}), "rateUsTitle", 70, ui::kTitleInk, true);
  sw::Text* message = Label(Rect("RateUsMessage", card, {0.5f, 1}, {0, -340}, {760, 200}), "rateUsMessage",
                            50, ui::kInk, false);
  message->SetWrap(true);
  Bind(ui::PillButton("RateUsNowButton", card, "settingsRateUs", "button_green", {0.5f, 0}, {0, 330},
                      {600, 150}),
       prompt, &RateUsPrompt::RateButtonCallback);
  // Uses the same text key as the discard button of the notifications popup, so changing that
  // translation changes both.
  Bind(ui::PillButton("RateUsLaterButton", card, "preprompt1button1", "button_blue", {0.5f, 0}, {0, 150},
                      {600, 130}, 48),
       prompt, &RateUsPrompt::LaterButtonCallback);
  return root;
}

sw::Object* BuildNotificationsPopup(sw::Object* parent) {
  sw::Object* root =
      ui::CanvasRoot(std::string(PushNotificationsPermissionsPopup::TEMPLATE_NAME), parent, 55);
  // Dark layer, backdrop and card are created from back to front, since later siblings are drawn
  // over earlier ones. The controller keeps a reference to each of the three.
  sw::Object* dark = ui::DarkLayer(root);
  sw::Object* pattern = ui::Backdrop(root, sw::Color::Hex(0xC5F6FA), sw::Color::Hex(0xFFF9DB));
  pattern->SetName("BackgroundPattern");
  sw::Object* card = ui::Panel("NotificationsCard", root, {0, 0}, {940, 1000});
  auto* popup = root->AddComponent<PushNotificationsPermissionsPopup>();
  popup->panel = card;
  popup->darkOverlay = dark;
  popup->backgroundPattern = pattern;
  popup->title = sw::Ref<sw::Text>(Label(Rect("NotificationsTitle", card, {0.5f, 1}, {0, -160}, {780, 120}),
                                         "preprompt1header", 66, ui::kTitleInk, true));
  sw::Text* message = Label(Rect("NotificationsMessage", card, {0.5f, 1}, {0, -360}, {780, 240}),
                            "prepromptmessage1", 48, ui::kInk, false);
  message->SetWrap(true);
  popup->message = sw::Ref<sw::Text>(message);
  Bind(ui::PillButton("NotificationsAcceptButton", card, "prepromptAccept", "button_green", {0.5f, 0},
                      {0, 330}, {600, 150}),
       popup, &PushNotificationsPermissionsPopup::Accept);
  sw::Button* discard = ui::PillButton("NotificationsDiscardButton", card, "preprompt1button1", "button_blue",
                                       {0.5f, 0}, {0, 150}, {600, 130}, 48);
  // Relies on the label being the first child of the pill button; anything inserted before it
  // would break this lookup.
  popup->discardLabel = sw::Ref<sw::Text>(discard->object()->child(0)->GetComponent<sw::Text>());
  Bind(discard, popup, &PushNotificationsPermissionsPopup::Discard);
  return root;
}

}  // namespace

// Call this once before loading any of these scenes or instantiating the templates. It passes on
// builder functions under their names, and it also registers the account scenes, so the caller
// needs no separate call for them.
void RegisterGrownupsScenes() {
  sw::Prefabs::Register(std::string(RateUsPrompt::TEMPLATE_NAME), BuildRateUsPopup);
  sw::Prefabs::Register(std::string(PushNotificationsPermissionsPopup::TEMPLATE_NAME),
                        BuildNotificationsPopup);
  RateUsPrompt::Install();
  sw::Prefabs::Register(std::string(ParentGateManager::TEMPLATE_NAME), BuildParentGate);
  sw::SceneManager::RegisterScene(std::string(SettingsController::SCENE_NAME), BuildSettings);
  sw::SceneManager::RegisterScene(std::string(ParentPageController::SCENE_NAME), BuildParentPage);
  RegisterAccountScenes();
}

}  // namespace sprig
