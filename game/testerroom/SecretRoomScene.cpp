// The secret room's scene: a plain tester screen on the 1080 x 1920 portrait
// canvas. The texts are for testers, not for the children, so they are not
// localized.

#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioContainer.h"
#include "game/foundation/AppConfig.h"
#include "game/furniture/PuzzleArt.h"
#include "game/testerroom/SecretRoomManager.h"

namespace sprig {
namespace {

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
constexpr sw::Color kGreen = sw::Color::Hex(0x52b947);
// Distance between the middles of two rows. Toggles are 14 units lower than this and the 100 high
// buttons 8 units, which leaves the gaps between rows.
constexpr float kRow = 108;

// Both anchors share one point, so size is the real size and pos runs from that point to the
// object's middle. For example, anchor x 0, pos x 310 and width 540 give a left edge at 40.
sw::Object* Place(sw::Object* parent, const std::string& name, sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().SetAnchors(anchor, anchor);
  o->transform().SetAnchoredPosition(pos);
  o->transform().SetSizeDelta(size);
  return o;
}

sw::Image* Panel(sw::Object* o, sw::Color color) {
  auto* image = o->AddComponent<sw::Image>();
  // Without the art the image stays a plain rectangle in the given colour.
  if (auto panel = PuzzleArt::UiSprite("panel")) {
    image->SetSprite(panel);
    image->SetType(sw::Image::Type::Sliced);
  }
  image->SetColor(color);
  return image;
}

sw::Text* Label(sw::Object* parent, const std::string& name, const std::string& text, int size,
                sw::TextAnchor anchor, sw::Color color = kInk) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().StretchToParent({24, 0}, {24, 0});
  auto* t = o->AddComponent<sw::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  // The font may shrink to 20 to fit its box but does not grow beyond the requested size.
  t->SetBestFit(true, 20, size);
  t->SetFontStyle(sw::FontStyle::Bold);
  t->SetAlignment(anchor);
  t->SetColor(color);
  // Keeps the text out of hit tests, so a tap goes to the control beneath it.
  t->raycastTarget = false;
  return t;
}

sw::Button* MakeButton(sw::Object* parent, const std::string& name, const std::string& text, const char* art,
                       sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size, std::function<void()> onClick) {
  sw::Object* o = Place(parent, name, anchor, pos, size);
  auto* background = o->AddComponent<sw::Image>();
  if (auto sprite = PuzzleArt::UiSprite(art)) {
    background->SetSprite(sprite);
    background->SetType(sw::Image::Type::Sliced);
  }
  auto* button = o->AddComponent<sw::Button>();
  button->SetTargetGraphic(background);
  button->onClick.Add(button, std::move(onClick));
  sw::Text* label = Label(o, "Text", text, 44, sw::TextAnchor::MiddleCenter, sw::Color::White());
  // Replaces the margins Label set. The uneven 8 and 14 place the text 3 units off the button's
  // middle.
  label->object()->transform().StretchToParent({40, 8}, {40, 14});
  return button;
}

sw::InputField* MakeField(sw::Object* parent, const std::string& name, const std::string& hint,
                          sw::Vec2 anchor, sw::Vec2 pos, sw::Vec2 size) {
  sw::Object* o = Place(parent, name, anchor, pos, size);
  Panel(o, sw::Color::White());
  auto* field = o->AddComponent<sw::InputField>();
  sw::Text* text = Label(o, "Text", "", 44, sw::TextAnchor::MiddleLeft);
  text->SetFontStyle(sw::FontStyle::Normal);
  sw::Text* placeholder =
      Label(o, "Placeholder", hint, 40, sw::TextAnchor::MiddleLeft, sw::Color::Hex(0x9aa5b4));
  placeholder->SetFontStyle(sw::FontStyle::Italic);
  // Typed text and hint get the same margins, so the first typed character appears where the hint
  // began.
  text->object()->transform().StretchToParent({48, 0}, {48, 0});
  placeholder->object()->transform().StretchToParent({48, 0}, {48, 0});
  field->SetTextComponent(text);
  field->SetPlaceholder(placeholder->object());
  // The limit covers the access code field too, so a configured code has to fit into 40
  // characters.
  field->SetCharacterLimit(40);
  return field;
}

// A row with a check box on the left and its label; the whole row takes the tap.
sw::Toggle* MakeToggle(sw::Object* parent, const std::string& name, const std::string& label, float y,
                       float width = 900) {
  // Half the width plus 40 keeps the left edge at 40 for any width: 900 gives a middle of 490, 440
  // gives 260.
  sw::Object* row = Place(parent, name, {0, 1}, {width / 2 + 40, y}, {width, kRow - 14});
  // A clear image as large as the row catches the taps; the box, the mark and the text are all
  // excluded from hit tests.
  auto* hit = row->AddComponent<sw::RawImage>();
  hit->SetColor(sw::Color::Clear());
  auto* toggle = row->AddComponent<sw::Toggle>();
  sw::Object* box = Place(row, "Box", {0, 0.5f}, {50, 0}, {92, 92});
  sw::Image* boxImage = Panel(box, sw::Color::White());
  boxImage->raycastTarget = false;
  sw::Object* checkObject = Place(box, "Check", {0.5f, 0.5f}, {0, 0}, {70, 70});
  auto* check = checkObject->AddComponent<sw::Image>();
  if (auto sprite = PuzzleArt::UiSprite("checkmark")) check->SetSprite(sprite);
  check->SetPreserveAspect(true);
  check->SetColor(kGreen);
  check->raycastTarget = false;
  // The box is the graphic that reacts to touch, while the check mark is the one that shows the on
  // state.
  toggle->SetTargetGraphic(boxImage);
  toggle->SetGraphic(check);
  // The label starts 120 units in, clear of the box, which ends at 96. At width 900 its middle is
  // 500 and its width 760, so it ends at 880, 20 units before the row does.
  sw::Object* text = Place(row, "Label", {0, 0.5f}, {120 + (width - 140) / 2, 0}, {width - 140, kRow - 20});
  Label(text, "Text", label, 46, sw::TextAnchor::MiddleLeft);
  return toggle;
}

// Creates the manager first and fills its references as the controls come into being.
// SecretRoomManager::Start reads them, so they must be set before the scene starts; a reference
// left empty is skipped there without an error.
void BuildSecretRoom(sw::Scene&) {
  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Menu Music");

  sw::Object* managerObject = sw::Object::Create("SecretRoomManager");
  auto* room = managerObject->AddComponent<SecretRoomManager>();
  // Copied once while the scene is built; the manager compares typed text with this copy.
  room->secretPassword = AppConfig::Get().secretRoomAccessCode;

  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->AddComponent<sw::RawImage>()->SetColor(sw::Color::Hex(0xe3ecf7));

  sw::Object* title = Place(canvas, "Title", {0.5f, 1}, {40, -110}, {640, 120});
  Label(title, "Text", "Secret room", 76, sw::TextAnchor::MiddleCenter);
  sw::Ref<SecretRoomManager> self(room);
  // Turns a member function into a click handler. The manager is looked up through the Ref at each
  // click, so a click after it is gone does nothing.
  auto call = [self](void (SecretRoomManager::*method)()) {
    return [self, method] {
      if (SecretRoomManager* r = self.get()) (r->*method)();
    };
  };
  {
    // Sits on the canvas, outside the options panel, so a tester without the code can still leave;
    // Validate then stores nothing.
    sw::Object* back = Place(canvas, "ButtonBack", {0, 1}, {110, -110}, {130, 130});
    auto* image = back->AddComponent<sw::Image>();
    if (auto sprite = PuzzleArt::UiSprite("button_back")) image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    auto* button = back->AddComponent<sw::Button>();
    button->SetTargetGraphic(image);
    button->onClick.Add(button, call(&SecretRoomManager::OnBackButtonCallback));
  }

  // The lock: the access code and its button.
  sw::Object* lock = Place(canvas, "Lock", {0.5f, 1}, {0, -265}, {940, 150});
  room->inputPassword = MakeField(lock, "InputPassword", "Access code", {0, 0.5f}, {300, 0}, {580, 124});
  room->inputPassword.get()->SetMaskCharacter(U'\u2022');
  // Ending the edit tries the code just as the Open button does, and a second try after success
  // has no effect.
  room->inputPassword.get()->onEndEdit.Add(room, [self](const std::string&) {
    if (SecretRoomManager* r = self.get()) r->OnPasswordInputCallback();
  });
  // The manager keeps the object rather than the Button, because unlocking deactivates the whole
  // object.
  room->passwordButton = MakeButton(lock, "ButtonInputPassword", "Open", "button_blue", {1, 0.5f}, {-170, 0},
                                    {320, 124}, call(&SecretRoomManager::OnPasswordInputCallback))
                             ->object();

  // Everything else, hidden (scaled to nothing) until the code is entered.
  sw::Object* panel = sw::Object::CreateRect("OptionsPanel", canvas);
  panel->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
  // With the pivot on the top edge the panel hangs down from -370. Its height is 11 * 108 + 70 =
  // 1258, so it ends 1628 units below the top of the canvas. Another row needs the 11 raised.
  panel->transform().SetPivot({0.5f, 1});
  panel->transform().SetAnchoredPosition({0, -370});
  panel->transform().SetSizeDelta({980, 11 * kRow + 70});
  Panel(panel, sw::Color(1, 1, 1, 0.85f));
  room->optionsPanel = panel;

  // Middle of the first row: -40 - 54 = -94. Each later row subtracts kRow, in the toggle calls
  // inside the argument itself, so the order of these statements is the order on screen. The
  // eleventh row lies at -1174.
  float y = -40 - kRow / 2;
  room->simulateManyDCs = MakeToggle(panel, "ToggleSimulateManyDCs", "Many daily challenges", y);
  room->forceDevAnalytics = MakeToggle(panel, "ToggleForceDevAnalytics", "Development analytics", y -= kRow);
  room->unlockWorldsToggle = MakeToggle(panel, "ToggleUnlockWorlds", "Unlock every world", y -= kRow);
  room->useTestBundlesToggle = MakeToggle(panel, "ToggleUseTestBundles", "Test content server", y -= kRow);
  sw::Toggle* edge = MakeToggle(panel, "ToggleUseOstrelEdge", "Staging API", y -= kRow);
  room->useOstrelEdgeToggle = edge;
  // This switch acts as soon as it is tapped; the four above it are read when the tester leaves.
  edge->onValueChanged.Add(edge, [self](bool on) {
    if (SecretRoomManager* r = self.get()) r->OnUseOstrelEdgeSelect(on);
  });
  // At width 440 the toggle covers 40 to 480 and leaves the rest of the row to the cohort field,
  // which runs from 520 to 940 in the 980 wide panel.
  sw::Toggle* force = MakeToggle(panel, "ToggleForceCohort", "Force cohort", y -= kRow, 440);
  room->forceCohortToggle = force;
  force->onValueChanged.Add(force, [self](bool on) {
    if (SecretRoomManager* r = self.get()) r->OnForceCohortSelect(on);
  });
  room->forceCohortInput = MakeField(panel, "InputForceCohort", "_5_2", {1, 1}, {-250, y}, {420, 100});
  y -= kRow;
  // Kept as an object because OnForceCohortSelect shows and hides it together with the cohort
  // field.
  room->forceCohortResetButton =
      MakeButton(panel, "ButtonResetAndForceCohort", "Reset and force cohort", "button_orange", {0.5f, 1},
                 {0, y}, {900, 100}, call(&SecretRoomManager::ResetAndForceCohort))
          ->object();
  y -= kRow;
  // Field and button share one row: the field covers 40 to 580, the button 620 to 940.
  room->inputUser = MakeField(panel, "InputUser", "Tester name", {0, 1}, {40 + 270, y}, {540, 100});
  MakeButton(panel, "ButtonUserInput", "Save name", "button_blue", {1, 1}, {-40 - 160, y}, {320, 100},
             call(&SecretRoomManager::OnUserInputButtonCallback));
  y -= kRow;
  MakeButton(panel, "ButtonResetPlayerPrefs", "Reset stored data", "button_orange", {0.5f, 1}, {0, y},
             {900, 100}, call(&SecretRoomManager::OnResetPlayerPrefsButtonCallback));
  y -= kRow;
  MakeButton(panel, "ButtonDeleteBundles", "Delete downloads", "button_orange", {0.5f, 1}, {0, y}, {900, 100},
             call(&SecretRoomManager::OnDeleteBundlesButtonCallback));
  y -= kRow;
  MakeButton(panel, "ButtonForceQuit", "Save and quit", "button_green", {0.5f, 1}, {0, y}, {900, 100},
             call(&SecretRoomManager::OnForceQuitButtonCallback));
}

}  // namespace

// Has to run before the gesture is used: OpenFromScene logs an error and stays in the current
// scene while this name is not registered.
void RegisterSecretRoomScene() {
  sw::SceneManager::RegisterScene(kSecretRoomScene, BuildSecretRoom);
}

}  // namespace sprig
