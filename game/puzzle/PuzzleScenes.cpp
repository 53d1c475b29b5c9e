// The puzzle scene and its templates. Sibling order is draw order: the picture
// area first (clipped to its rectangle, so a zoomed picture never covers the
// bars), then the top bar, the tray, the effects layer and the pause panel.
// The scene's controller is added last, so that the tray, the zoom, the hint
// circle and the layer have started when it loads the puzzle.

#include "game/puzzle/PuzzleScenes.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/board/AnimationsManager.h"
#include "game/board/BoardScenes.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PausePanel.h"
#include "game/board/PinchZoom.h"
#include "game/board/PuzzleServices.h"
#include "game/board/WrongGuessCatcher.h"
#include "game/foundation/CustomGlobals.h"
#include "game/furniture/PuzzleArt.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "game/puzzle/SprigwellsManager.h"

namespace sprig {
namespace {

using board_scene::ArtImage;
using board_scene::Rect;

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
constexpr sw::Color kSkyTop = sw::Color::Hex(0x9fd8ff);
constexpr sw::Color kSkyBottom = sw::Color::Hex(0xd9f7e4);
constexpr sw::Color kGold = sw::Color::Hex(0xffd23f);

// Best fit may shrink the text to half the given size: a label of 96 can go down to 48. The text
// takes no touches, so a caption lying on a button lets the tap through to it.
sw::Text* Label(sw::Object* o, const char* key, int size, sw::Color color) {
  auto* text = o->AddComponent<sw::Text>();
  text->SetText(PuzzleServices::LocalizedString(key));
  text->SetFontStyle(sw::FontStyle::Bold);
  text->SetFontSize(size);
  text->SetBestFit(true, size / 2, size);
  text->SetAlignment(sw::TextAnchor::MiddleCenter);
  text->SetColor(color);
  text->raycastTarget = false;
  return text;
}

// A round icon button of the package art.
sw::Button* IconButton(const char* name, sw::Object* parent, const char* art, sw::Vec2 anchor,
                       sw::Vec2 position, float size) {
  // The one anchor serves as both corners, so the button keeps its size on every canvas and the
  // position is the offset of its centre from that point: HintButton, at {-125, 0} from {1, 0.5},
  // sits 125 units in from the bar's right edge.
  sw::Object* o = Rect(name, parent, anchor, anchor, position, {size, size});
  sw::Image* image = ArtImage(o, art, kGold);
  auto* button = o->AddComponent<sw::Button>();
  button->SetTargetGraphic(image);
  return button;
}

// --- templates

sw::Object* MakeMenuObject(sw::Object* parent) {
  using L = PuzzleLayout;
  sw::Object* root =
      Rect("MenuObject", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {L::CELL_WIDTH, L::CELL_HEIGHT});
  ArtImage(root, "panel", sw::Color::White());
  auto* item = root->AddComponent<MenuObject>();

  // In a cell 300 high the picture's centre lies at 150 + 50 = 200 and its height is 200, so it
  // fills the cell from 100 up to the top edge and leaves the part below for the label.
  sw::Object* picture = Rect("Picture", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {L::CELL_WIDTH, 200});
  auto* image = picture->AddComponent<sw::Image>();
  image->SetPreserveAspect(true);
  auto* shadow = picture->AddComponent<sw::Shadow>();
  shadow->SetEffectColor({0.1f, 0.15f, 0.3f, 0.25f});
  shadow->SetEffectDistance({4, -6});
  // SprigwellsManager::SetExercise reads the size of this image's rectangle and makes the hidden
  // object in the picture at that size.
  item->image = image;

  sw::Object* label =
      Rect("Label", root, {0.5f, 0}, {0.5f, 0}, {0, 55}, {L::CELL_WIDTH, MenuObject::LABEL_HEIGHT});
  sw::Text* text = Label(label, "", 40, kInk);
  text->SetBestFit(true, 22, 40);
  text->SetWrap(true);
  item->description = text;
  return root;
}

// The factory keeps its own copy of the name and looks the template up when it is called, so the
// name has to be registered by the time the first effect or tray item is made, not when the scene
// is built.
sw::PrefabFactory Template(const char* name) {
  return [n = std::string(name)](sw::Object* parent) { return sw::Prefabs::Instantiate(n, parent); };
}

// --- the scene

void BuildPuzzleScene(sw::Scene&) {
  using L = PuzzleLayout;
  sw::MaterialLibrary::RegisterAll();

  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Puzzle Music");

  // SprigwellsManager::ArrangeForScreen reaches this object as the grandparent of ContentFitter
  // and reads the reference width from its CanvasScaler, so the nesting of Canvas, PuzzleArea and
  // ContentFitter must stay as it is.
  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();

  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", canvas);
  backdrop->transform().StretchToParent();
  auto* sky = backdrop->AddComponent<sw::RawImage>();
  sky->SetTexture(PuzzleArt::VerticalGradient("puzzle_backdrop", kSkyTop, kSkyBottom));
  sky->raycastTarget = false;

  // The picture area: the zoomed picture is clipped to it.
  sw::Object* area = sw::Object::CreateRect("PuzzleArea", canvas);
  // These insets are starting values: on a canvas 1920 high they leave 1920 - 330 - 200 = 1390
  // units for the picture. ArrangeForScreen sets them anew once a puzzle has been loaded.
  area->transform().StretchToParent({0, L::TRAY_HEIGHT}, {0, L::TOP_BAR_HEIGHT});
  area->AddComponent<sw::RectMask2D>();
  sw::Object* fitter = sw::Object::CreateRect("ContentFitter", area);
  fitter->transform().StretchToParent();

  // The size holds only until SetExercise gives the picture the size of its sprite. The manager
  // finds this object by its name, as it does ContentFitter, HintCircle and MenuObjects, so a name
  // changed here has to change there too.
  sw::Object* picture = Rect("SW_Image", fitter, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1536, 2048});
  auto* pictureImage = picture->AddComponent<sw::Image>();
  pictureImage->SetColor(sw::Color::White());
  auto* pictureButton = picture->AddComponent<sw::Button>();
  pictureButton->SetTransition(sw::Selectable::Transition::None);
  auto* catcher = picture->AddComponent<WrongGuessCatcher>();
  picture->AddComponent<PinchZoom>()->contentFitter = fitter;
  // The picture's one child of its own; the hidden objects follow it.
  sw::Object* decorations = sw::Object::CreateRect("SW_Decorations", picture);
  decorations->transform().StretchToParent();

  // The circle is a sibling of the picture, not a child: the picture's children are found by
  // index, and its scale and turn do not reach the circle. The manager moves the circle to the
  // selected object itself.
  sw::Object* circle = Rect("HintCircle", fitter, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 300});
  ArtImage(circle, "hint_circle", kGold);
  circle->AddComponent<HintCircle>();

  // A dot added to the picture would join the children that GetHiddenObject counts, so the dots
  // get a layer beside it, with the picture as the target of its MatchTransform.
  sw::Object* wrongGuessLayer = Rect("WrongGuessLayer", fitter, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1536, 2048});
  wrongGuessLayer->AddComponent<MatchTransform>()->target = picture;
  catcher->wrongGuessLayer = wrongGuessLayer;
  catcher->viewportRect = picture;
  catcher->wrongDot = Template(kWrongDotTemplate);

  sw::Object* label = Rect("DailyChallengeLabel", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {620, 192});
  sw::Image* labelImage = ArtImage(label, "stars_ribbon", kGold);
  // The ribbon lies over the picture even while its colour is clear, so it must not take the taps
  // meant for the objects below.
  labelImage->raycastTarget = false;

  // The top bar: pause on the left, hint on the right.
  sw::Object* bar =
      Rect("TopBar", canvas, {0, 1}, {1, 1}, {0, -L::TOP_BAR_HEIGHT / 2}, {0, L::TOP_BAR_HEIGHT});
  // On the canvas itself: in LANDSCAPE it moves to the middle of the screen's right edge.
  sw::Button* pause =
      IconButton("PauseButton", canvas, "button_pause", {0, 1}, {120, -L::TOP_BAR_HEIGHT / 2}, 170);
  pause->object()->AddComponent<OrientableButton>();
  sw::Button* hint = IconButton("HintButton", bar, "button_hint", {1, 0.5f}, {-125, 0}, 190);
  // Anchors from corner to corner with no size of its own lay this dark copy of the art exactly
  // over the button. It is filled as a pie starting at the top, and at 0 nothing of it shows;
  // HintButton gets it as its progress bar.
  sw::Object* progress = Rect("HintProgress", hint->object(), {0, 0}, {1, 1}, {}, {});
  sw::Image* progressImage = ArtImage(progress, "button_hint", sw::Color::Black());
  progressImage->SetColor({0.08f, 0.1f, 0.2f, 0.62f});
  progressImage->SetType(sw::Image::Type::Filled);
  progressImage->SetFillMethod(sw::Image::FillMethod::Radial360);
  progressImage->SetFillOrigin(sw::Image::FillOrigin::Top);
  progressImage->SetFillAmount(0);
  progressImage->raycastTarget = false;
  hint->object()->AddComponent<HintButton>()->progressBar = progressImage;
  // Present in every build but invisible: the clear image only gives the button an area to touch.
  // WinButtonCallback checks the build switch, and SetPause finds the button by its name to
  // disable it.
  sw::Object* win = Rect("WinButton", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {140, 140});
  auto* winImage = win->AddComponent<sw::Image>();
  winImage->SetColor(sw::Color::Clear());
  auto* winButton = win->AddComponent<sw::Button>();
  winButton->SetTransition(sw::Selectable::Transition::None);
  // Stays null when the switch is off: the wiring further down tests for it, and the manager
  // accepts that no OrientationButton is found.
  sw::Button* orientationButton = nullptr;
  if (CustomGlobals::Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME) {
    // A developer control: turns the tray items by a quarter.
    orientationButton = IconButton("OrientationButton", bar, "button_orientation", {1, 0.5f}, {-300, 0}, 120);
  }

  // The tray along the bottom edge: a frame, and inside it the strip, which
  // clips its items to the frame's inner edge (its first child holds them).
  sw::Object* trayFrame =
      Rect("TrayFrame", canvas, {0, 0}, {1, 0}, {0, L::TRAY_HEIGHT / 2}, {-20, L::TRAY_HEIGHT - 16});
  ArtImage(trayFrame, "panel", sw::Color::White())->SetColor({1, 1, 1, 0.92f});
  sw::Object* trayObject = sw::Object::CreateRect("MenuObjects", trayFrame);
  // On a canvas 1080 wide the strip is 1080 - 20 - 2 * 36 = 988 units, enough for four upright
  // items: 4 * 230 + 3 * 20 = 980.
  trayObject->transform().StretchToParent({L::TRAY_INSET, 0}, {L::TRAY_INSET, 0});
  // Transparent, but it takes the touches that land on the tray.
  trayObject->AddComponent<sw::Image>()->SetColor(sw::Color::Clear());
  sw::Object* content = Rect("Content", trayObject, {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, L::CELL_HEIGHT});
  // With the pivot on the left edge the row grows to the right from the strip's start. The size
  // fitter below replaces the width of 0 with what the grid asks for: 5 * 230 + 4 * 20 = 1230 for
  // five items.
  content->transform().SetPivot({0, 0.5f});
  auto* grid = content->AddComponent<sw::GridLayoutGroup>();
  grid->cellSize = {L::CELL_WIDTH, L::CELL_HEIGHT};
  grid->spacing = {L::TRAY_SPACING, L::TRAY_SPACING};
  grid->padding = {L::TRAY_PADDING, L::TRAY_PADDING, 0, 0};
  grid->constraint = sw::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 1;
  grid->childAlignment = sw::TextAnchor::MiddleLeft;
  auto* fitterComponent = content->AddComponent<sw::ContentSizeFitter>();
  fitterComponent->horizontalFit = sw::ContentSizeFitter::FitMode::PreferredSize;
  // Items beyond the ends of the strip stay out of sight.
  trayObject->AddComponent<sw::RectMask2D>();
  auto* tray = trayObject->AddComponent<MenuObjects>();
  tray->selectedColor = sw::Color::Hex(0xfff1a8);

  sw::Object* effects = sw::Object::CreateRect("EffectsLayer", canvas);
  effects->transform().StretchToParent();

  // The pause panel: a full-screen backdrop and a card that turns with the puzzle.
  sw::Object* panel = sw::Object::CreateRect("PausePanel", canvas);
  panel->transform().StretchToParent();
  auto* pausePanel = panel->AddComponent<PausePanel>();
  sw::Object* shade = sw::Object::CreateRect("PauseBackground", panel);
  shade->transform().StretchToParent();
  // Unlike the sky, this image stays a raycast target, so while the panel is up it keeps taps from
  // the picture and the bars beneath.
  auto* shadeImage = shade->AddComponent<sw::RawImage>();
  shadeImage->SetColor({0.09f, 0.12f, 0.28f, 0.62f});
  sw::Object* card = Rect("PauseCard", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {800, 880});
  ArtImage(card, "panel", sw::Color::White());
  card->AddComponent<OrientableButton>();
  sw::Object* title = Rect("PauseTitle", card, {0.5f, 1}, {0.5f, 1}, {0, -150}, {640, 140});
  Label(title, "pauseTitle", 96, kInk);
  sw::Button* resume = IconButton("ResumeButton", card, "button_play", {0.5f, 0.5f}, {-170, -90}, 260);
  sw::Object* resumeLabel = Rect("ResumeLabel", resume->object(), {0.5f, 0}, {0.5f, 0}, {0, -60}, {320, 90});
  Label(resumeLabel, "pauseResume", 56, kInk);
  sw::Button* home = IconButton("HomeButton", card, "button_home", {0.5f, 0.5f}, {170, -90}, 260);
  sw::Object* homeLabel = Rect("HomeLabel", home->object(), {0.5f, 0}, {0.5f, 0}, {0, -60}, {320, 90});
  Label(homeLabel, "pauseHome", 56, kInk);
  (void)pausePanel;

  // Controllers; the puzzle's own goes last.
  sw::Object* layerObject = sw::Object::Create("SprigwellLayer");
  // The manager looks this object up as SprigwellLayer, without the s that the class name has.
  auto* layer = layerObject->AddComponent<SprigwellsLayer>();
  layerObject->AddComponent<StickersHandler>()->stickerTemplate = Template(kStickerTemplate);
  sw::Object* animationsObject = sw::Object::Create("AnimationsManager");
  auto* animations = animationsObject->AddComponent<AnimationsManager>();
  animations->objFoundFeedback = Template(kFoundFeedbackTemplate);
  animations->objFoundTrail = Template(kFoundTrailTemplate);
  animations->objFoundMenuFeedback = Template(kFoundMenuFeedbackTemplate);
  animations->endGameParticles = Template(kEndGameParticlesTemplate);
  animations->racerHintSparkle = Template(kHintSparkleTemplate);
  animations->effectsLayer = effects;
  catcher->animationsManager = animations;

  sw::Ref<SprigwellsLayer> l(layer);
  pause->onClick.Add(layer, [l] { l->PauseButtonCallback(); });
  hint->onClick.Add(layer, [l] { l->HintButtonCallback(); });
  winButton->onClick.Add(layer, [l] { l->WinButtonCallback(); });
  resume->onClick.Add(layer, [l] { l->UnpauseButtonCallback(); });
  home->onClick.Add(layer, [l] { l->HomeButtonCallback(); });
  sw::Ref<WrongGuessCatcher> c(catcher);
  pictureButton->onClick.Add(catcher, [c] { c->OnClickCallback(); });
  if (orientationButton) {
    sw::Ref<MenuObjects> t(tray);
    orientationButton->onClick.Add(tray, [t] { t->OrientationButtonCallback(); });
  }

  sw::Object* managerObject = sw::Object::Create("SprigwellsManager");
  auto* manager = managerObject->AddComponent<SprigwellsManager>();
  // The manager's Start needs both: loading the puzzle fills the tray through this factory, and
  // the label is cleared there until it is to be shown.
  manager->menuObjectTemplate = Template(kMenuObjectTemplate);
  manager->dailyChallengeLabel = labelImage;
}

}  // namespace

// Nothing is built here: BuildPuzzleScene runs when the scene is loaded, and its factories run
// later still. The scene names the board's templates as well, so they are registered along with
// the tray item.
void RegisterPuzzleScenes() {
  sw::Prefabs::Register(kMenuObjectTemplate, MakeMenuObject);
  RegisterBoardTemplates();
  sw::SceneManager::RegisterScene(kPuzzleScene, BuildPuzzleScene);
}

}  // namespace sprig
