/*
 * Builds the loading screen, the alert and the generic popup in code and registers them by name,
 * so that other code gets them through sw::Prefabs or sw::SceneManager. Each builder makes a
 * canvas root, lays out rectangles under it, adds the controller component to the root and hands
 * it objects it drives. Button handlers reach the controller through a sw::Ref that they check at
 * the click. RegisterMenuFurnitureScenes has to run before LoadingScreen::Create can find its
 * template.
 */
#include "game/furniture/MenuFurnitureScenes.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/MenuArt.h"
#include "game/furniture/PuzzleArt.h"
#include "game/localization/LocalizableLabel.h"

namespace sprig {
namespace {

// Draw order of the furniture over the scenes' own canvases.
constexpr int kPopupSortingOrder = 50;
// The alert at 60 lies over the popup at 50, and the loading screen at 100 covers both.
constexpr int kAlertSortingOrder = 60;
constexpr int kLoadingSortingOrder = 100;

using MenuArt::CanvasRoot;
using MenuArt::kInk;
using MenuArt::kTitleInk;
using MenuArt::Label;
using MenuArt::Rect;
using MenuArt::Stretched;

constexpr sw::Color kLoadingInk = sw::Color::Hex(0x1F4E8C);
constexpr sw::Color kDim = sw::Color(0.08f, 0.1f, 0.2f, 0.55f);

// A picture of the package's UI folder, sliced when it has a nine-patch border
// (the panel, the pill).
sw::Image* Picture(sw::Object* o, const std::string& sprite) {
  auto* image = o->AddComponent<sw::Image>();
  auto picture = PuzzleArt::UiSprite(sprite);
  // The border has to be read before the next line moves the pointer away. A missing picture goes
  // on as null, without the plain colour that MenuArt::Picture falls back to.
  if (picture && !picture->border().empty()) image->SetType(sw::Image::Type::Sliced);
  image->SetSprite(std::move(picture));
  return image;
}

// A dimming layer that also keeps taps from reaching what lies behind.
sw::Object* DarkLayer(sw::Object* parent) {
  sw::Object* dark = Stretched("DarkLayer", parent);
  dark->AddComponent<sw::Image>()->SetColor(kDim);
  return dark;
}

sw::Button* CloseButton(sw::Object* panel) {
  // Anchor {1, 1} is the panel's top right corner, so the button keeps to it whatever the panel's
  // size; the position pulls it 40 units in and down.
  sw::Object* close = Rect("CloseButton", panel, {1, 1}, {-40, -40}, {150, 150});
  Picture(close, "button_close");
  return close->AddComponent<sw::Button>();
}

// A green pill button with a label that localizes itself.
sw::Button* PillButton(const std::string& name, sw::Object* panel, const std::string& key,
                       sw::Object** labelOut) {
  // The height also sets the slicing scale below: a picture region 320 high would give a
  // multiplier of 320 / 160 = 2.
  constexpr sw::Vec2 kSize{480, 160};
  sw::Object* button = Rect(name, panel, {0.5f, 0}, {0, 140}, kSize);
  sw::Image* pill = Picture(button, "button_green");
  // The pill fills the button top to bottom: its caps at that scale stay round.
  if (const auto& picture = pill->sprite())
    pill->SetPixelsPerUnitMultiplier(picture->region().height / kSize.y);
  // "CtaButton" gets a label named "CtaText"; another name just gets the suffix, so "OkButton"
  // gives "OkButtonText".
  sw::Object* label = Stretched(name == "CtaButton" ? "CtaText" : name + "Text", button);
  // The insets leave 420 x 140 of the 480 x 160 button for the text.
  label->transform().SetOffsetMin({30, 10});
  label->transform().SetOffsetMax({-30, -10});
  Label(label, key, 60, sw::Color::White(), true);
  label->AddComponent<LocalizableLabel>();
  // Hands the label object to a caller that needs it later, as the popup does for its cta; null
  // means it is not wanted.
  if (labelOut) *labelOut = label;
  return button->AddComponent<sw::Button>();
}

sw::Object* BuildLoadingScreen(sw::Object* parent) {
  sw::Object* root = CanvasRoot(std::string(LoadingScreen::TEMPLATE_NAME), kLoadingSortingOrder, parent);
  // All that is visible hangs under this object and not directly under the canvas root, because
  // LoadingScreen hides itself by scaling it to zero.
  sw::Object* screen = Stretched("Screen", root);
  sw::Object* background = Stretched("Background", screen);
  background->AddComponent<sw::RawImage>()->SetTexture(
      PuzzleArt::VerticalGradient("LoadingScreenSky", sw::Color::Hex(0x7CD4FF), sw::Color::Hex(0xFFF4C7)));
  constexpr sw::Vec2 kLogoSize{860, 321};
  sw::Object* logo = Rect("Logo", screen, {0.5f, 1}, {0, -420}, kLogoSize);
  // The logo is held at the size this screen draws it: the loading screen's largest picture, up
  // beside every picture of the puzzle that is opening.
  const sw::Engine& engine = sw::Engine::Get();
  // Turns reference units into pixels. At a scale of 0.5 the 860 x 321 logo is asked for within
  // 430 x 161, rounded up so that the limit is not below the drawn size.
  const float scale =
      root->GetComponent<sw::CanvasScaler>()->ComputeScaleFactor(engine.screenWidth(), engine.screenHeight());
  auto* logoImage = logo->AddComponent<sw::Image>();
  logoImage->SetSprite(PuzzleArt::UiSpriteWithin("logo", static_cast<int>(std::ceil(kLogoSize.x * scale)),
                                                 static_cast<int>(std::ceil(kLogoSize.y * scale))));
  logoImage->raycastTarget = false;
  sw::Object* wheel = Rect("Wheel", screen, {0.5f, 0.5f}, {0, -80}, {300, 300});
  Picture(wheel, "loading_wheel")->raycastTarget = false;
  sw::Object* sentence = Rect("Sentence", screen, {0.5f, 0.5f}, {0, -380}, {960, 220});
  // Holds only a key for now; LoadingScreen::Open puts a localized sentence here before it shows
  // the screen.
  sw::Text* text = Label(sentence, std::string(LoadingScreen::SENTENCE_KEY) + "1", 64, kLoadingInk, true);

  auto* loading = root->AddComponent<LoadingScreen>();
  // Without this, Awake's fallback would leave the canvas root as the object to scale.
  loading->screen = screen;
  loading->rotatingWheel = wheel;
  loading->sentence = text;
  return root;
}

sw::Object* BuildAlertDialog(sw::Object* parent) {
  sw::Object* root = CanvasRoot(std::string(AlertDialog::TEMPLATE_NAME), kAlertSortingOrder, parent);
  sw::Object* dark = DarkLayer(root);
  sw::Object* panel = Rect("Panel", root, {0.5f, 0.5f}, {0, 0}, {900, 720});
  Picture(panel, "panel");
  // The message and the picture take their names from AlertDialog's constants and, unlike the dark
  // layer, are not assigned to a field here, so a rename has to go through those constants.
  sw::Object* message = Stretched(std::string(AlertDialog::MESSAGE_OBJECT), panel);
  // Leaves 720 x 350 of the 900 x 720 panel for the text, with the lowest 260 units kept free for
  // the OK button.
  message->transform().SetOffsetMin({90, 260});
  message->transform().SetOffsetMax({-90, -110});
  Label(message, "", 54, kInk, false);
  sw::Object* pictureObject =
      Rect(std::string(AlertDialog::PICTURE_OBJECT), panel, {0.5f, 1}, {0, -150}, {200, 200});
  auto* picture = pictureObject->AddComponent<sw::Image>();
  picture->raycastTarget = false;
  picture->SetPreserveAspect(true);
  // Inactive for now, as no sprite has been set.
  pictureObject->SetActive(false);
  auto* alert = root->AddComponent<AlertDialog>();
  alert->darkLayer = dark;
  // Both buttons share one handler. It holds a reference and not the raw pointer, so a click after
  // the dialog is gone does nothing.
  sw::Ref<AlertDialog> self(alert);
  auto close = [self] {
    if (AlertDialog* a = self.get()) a->CloseButtonCallback();
  };
  CloseButton(panel)->onClick.Add(alert, close);
  PillButton("OkButton", panel, "buttonOk", nullptr)->onClick.Add(alert, close);
  return root;
}

void BuildGenericPopup(sw::Scene&) {
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* root = CanvasRoot("GenericPopup", kPopupSortingOrder);
  DarkLayer(root);
  sw::Object* panel = Rect("Panel", root, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
  Picture(panel, "panel");
  sw::Object* title = Rect("Title", panel, {0.5f, 1}, {0, -170}, {0, 130});
  // Rect pins both anchors to one point, so they are spread here over the panel's full width. The
  // size must then be set again, because its x now counts relative to the parent: 1000 - 240 = 760
  // units wide.
  title->transform().SetAnchors({0, 1}, {1, 1});
  title->transform().SetSizeDelta({-240, 130});
  sw::Object* message = Stretched("Message", panel);
  message->transform().SetOffsetMin({100, 260});
  message->transform().SetOffsetMax({-100, GenericPopupController::MESSAGE_TOP});
  sw::Object* ctaText = nullptr;
  sw::Object* pictureObject = Rect("Picture", panel, {0.5f, 1}, {0, -375}, {230, 230});
  auto* picture = pictureObject->AddComponent<sw::Image>();
  picture->raycastTarget = false;
  picture->SetPreserveAspect(true);
  pictureObject->SetActive(false);

  auto* popup = root->AddComponent<GenericPopupController>();
  popup->picture = picture;
  popup->rect = panel;
  popup->title = Label(title, "", 72, kTitleInk, true);
  popup->message = Label(message, "", 52, kInk, false);
  popup->message->SetAlignment(sw::TextAnchor::UpperCenter);
  // Long messages shrink from size 52 down to 34 to fit their rectangle.
  popup->message->SetBestFit(true, 34, 52);
  sw::Ref<GenericPopupController> self(popup);
  PillButton("CtaButton", panel, "buttonOk", &ctaText)->onClick.Add(popup, [self] {
    if (GenericPopupController* p = self.get()) p->CtaButtonCallback();
  });
  // The PillButton call above fills ctaText, so this line has to come after it.
  popup->cta = ctaText->GetComponent<sw::Text>();
  CloseButton(panel)->onClick.Add(popup, [self] {
    if (GenericPopupController* p = self.get()) p->CloseButtonCallback();
  });
}

}  // namespace

void RegisterMenuFurnitureScenes() {
  sw::SceneManager::RegisterScene(std::string(GenericPopupController::SCENE_NAME), BuildGenericPopup);
  sw::Prefabs::Register(std::string(LoadingScreen::TEMPLATE_NAME), BuildLoadingScreen);
  sw::Prefabs::Register(std::string(AlertDialog::TEMPLATE_NAME), BuildAlertDialog);
  // The alert is made when the hook is called, not here, so its template needs to be registered
  // only by then.
  ConnectionUtils::showNoInternet = [] { AlertDialog::CreateLocalizedDialog("noInternet"); };
}

}  // namespace sprig
