/*
 * Builds the splash screen and the forced-update screen entirely in code. RegisterStartupScenes
 * gives the scene manager one builder function per scene name, and each builder then makes the
 * camera, the audio container, the canvas and the scene's own controller. The small helpers return
 * the object or component they made, so a builder can go on configuring it or hang children under
 * it. The builders create the objects and fill in the references; what happens on screen
 * afterwards is up to SplashScreenManager and ForceUpdateController.
 */
#include "game/startup/StartupScenes.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/furniture/PuzzleArt.h"
#include "game/localization/LocalizableLabel.h"
#include "game/startup/ForceUpdateController.h"
#include "game/startup/SplashScreenManager.h"

namespace sprig {
namespace {

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
constexpr sw::Color kSky = sw::Color::Hex(0xcdeeff);

sw::Object* Camera() {
  sw::Object* camera = sw::Object::Create("Main Camera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<sw::Camera>();
  return camera;
}

sw::Object* Canvas() {
  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  return canvas;
}

sw::Object* Backdrop(sw::Object* canvas, sw::Color color) {
  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  backdrop->AddComponent<sw::RawImage>()->SetColor(color);
  return backdrop;
}

sw::Object* Centered(const std::string& name, sw::Object* parent, sw::Vec2 position, sw::Vec2 size) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  // With both anchors on the parent's middle, the position is an offset from that middle and the
  // size delta is the full size.
  o->transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  o->transform().SetAnchoredPosition(position);
  o->transform().SetSizeDelta(size);
  return o;
}

sw::Image* Picture(sw::Object* o, const char* sprite) {
  auto* image = o->AddComponent<sw::Image>();
  // A sprite that is not found leaves the image without one; the caller still gets a component it
  // can configure.
  if (auto s = PuzzleArt::UiSprite(sprite)) image->SetSprite(s);
  image->SetPreserveAspect(true);
  return image;
}

sw::Text* Label(sw::Object* o, const std::string& key, int size, sw::Color color, bool bold) {
  auto* text = o->AddComponent<sw::Text>();
  // The string is a localization key such as "forceUpdateTitle", not display text.
  // LocalizableLabel joins last, when the Text already holds its key.
  text->SetText(key);
  text->SetFontSize(size);
  text->SetFontStyle(bold ? sw::FontStyle::Bold : sw::FontStyle::Normal);
  text->SetAlignment(sw::TextAnchor::MiddleCenter);
  text->SetWrap(true);
  text->SetColor(color);
  // The text takes no part in hit tests, so a tap on UpdateButtonText, which covers the whole
  // button, reaches the button's own image.
  text->raycastTarget = false;
  o->AddComponent<LocalizableLabel>();
  return text;
}

void BuildSplashScreen(sw::Scene&) {
  Camera();
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object::Create("PersistentManagers")->AddComponent<PersistentManagers>();
  sw::Object* analyticsObject = sw::Object::Create("Analytics");
  auto* analytics = analyticsObject->AddComponent<Analytics>();
  analytics->productionManager = sw::Object::Create("productionManager", analyticsObject);
  analytics->developmentManager = sw::Object::Create("developmentManager", analyticsObject);

  sw::Object* canvas = Canvas();
  Backdrop(canvas, sw::Color::White());
  sw::Object* logo = Centered("LarkmoorLogo", canvas, {0, 60}, {900, 620});
  // Hidden until the scores request has ended.
  Picture(logo, "logo")->SetColor(sw::Color(1, 1, 1, 0));
  sw::Object* fps = sw::Object::CreateRect("FPSLabel", canvas);
  // Anchor and pivot both sit at the top left, so {20, -20} puts the label's corner 20 units in
  // from the left and top edges.
  fps->transform().SetAnchors({0, 1}, {0, 1});
  fps->transform().SetPivot({0, 1});
  fps->transform().SetAnchoredPosition({20, -20});
  fps->transform().SetSizeDelta({300, 60});
  fps->AddComponent<sw::Text>()->SetText("FPS");

  auto* manager = sw::Object::Create("SplashScreenManager")->AddComponent<SplashScreenManager>();
  // Both references are set after AddComponent has returned, so the manager's constructor cannot
  // use them.
  manager->larkmoorLogo = logo;
  manager->showFPSLabel = fps;
}

void BuildForceUpdate(sw::Scene&) {
  Camera();
  Audio::AudioContainer::Create(nullptr, "");
  sw::Object* controllerObject = sw::Object::Create("ForceUpdateController");
  auto* controller = controllerObject->AddComponent<ForceUpdateController>();

  sw::Object* canvas = Canvas();
  Backdrop(canvas, kSky);
  Picture(Centered("Logo", canvas, {0, 560}, {760, 420}), "logo");
  sw::Object* panel = Centered("Panel", canvas, {0, -160}, {820, 900});
  // The game's rounded card, as the pause and win cards are (a plain white box before).
  auto* card = panel->AddComponent<sw::Image>();
  card->SetColor(sw::Color::White());
  if (auto art = PuzzleArt::UiSprite("panel")) {
    card->SetSprite(art);
    // Slicing needs a border to cut along; art without one keeps the image's default type.
    if (!art->border().empty()) card->SetType(sw::Image::Type::Sliced);
  }
  // Positions are measured from the middle of the 900 high panel. The title covers 220 to 380, the
  // message -120 to 200 and the button -390 to -190, so the three do not overlap.
  sw::Object* title = Centered("Title", panel, {0, 300}, {680, 160});
  Label(title, "forceUpdateTitle", 84, kInk, true);
  sw::Object* message = Centered("Message", panel, {0, 40}, {660, 320});
  Label(message, "forceUpdateMessage", 56, kInk, false);
  sw::Object* button = Centered("UpdateButton", panel, {0, -290}, {560, 200});
  // Picture turns aspect keeping on; it is turned off again here so that the art fills the whole
  // 560 x 200 button.
  Picture(button, "button_green")->SetPreserveAspect(false);
  sw::Object* label = sw::Object::CreateRect("UpdateButtonText", button);
  label->transform().StretchToParent();
  Label(label, "forceUpdateButton", 72, sw::Color::White(), true);
  // The click handler holds a Ref and tests it, so a tap does nothing once the controller is gone.
  sw::Ref<ForceUpdateController> self(controller);
  button->AddComponent<sw::Button>()->onClick.Add(controller, [self] {
    if (self) self->UpdateButton();
  });
}

}  // namespace

void RegisterStartupScenes() {
  sw::SceneManager::RegisterScene(SceneManagementUtils::SplashScreen, BuildSplashScreen);
  sw::SceneManager::RegisterScene(SceneManagementUtils::ForceUpdate, BuildForceUpdate);
}

}  // namespace sprig
