// The race scene. Sibling order is draw order: the backdrop, the race area
// (clipped to its rectangle, between the top bar and the tray) with the
// moving strip and the countdown over it, the top bar, the score tray, the
// effects layer and the pause panel. The controller is added last, so that the
// tray, the countdown and the layer exist when it loads the race.
//
// The strip ("MovingCanvas") hangs from the right edge of the race area, so
// that the pictures enter from the right once the countdown is over; its
// children hang from its own left edge:
//
//   StartStripe  [0, s]             the start line
//   MainImagesContent, WrongGuessesContainer, HiddenObjectsContent  from s: the pictures side by side
//   EndStripe    after the pictures the finish line
//   EndScreen    placed so that it fills the screen when the strip has gone by

#include "game/race/RaceScenes.h"

#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/board/AnimationsManager.h"
#include "game/board/BoardScenes.h"
#include "game/board/HintButton.h"
#include "game/board/OrientableButton.h"
#include "game/board/PausePanel.h"
#include "game/board/PuzzleServices.h"
#include "game/furniture/PuzzleArt.h"
#include "game/race/Countdown.h"
#include "game/race/RacerLayer.h"
#include "game/race/RacerManager.h"
#include "game/race/RacerThumbnail.h"
#include "game/race/ScoreMenu.h"

namespace sprig {
namespace {

using board_scene::ArtImage;
using board_scene::Rect;

constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
constexpr sw::Color kSkyTop = sw::Color::Hex(0xffe29a);
constexpr sw::Color kSkyBottom = sw::Color::Hex(0xffb38a);
constexpr sw::Color kGold = sw::Color::Hex(0xffd23f);
constexpr sw::Color kRaceOrange = sw::Color::Hex(0xff8c42);

// Two columns of black and white squares, as on a start line.
std::shared_ptr<sw::Texture> Checkers() {
  // 48 by 960 pixels: two columns of 40 squares. Both stripes show this one texture.
  constexpr int kSquare = 24, kWidth = 2 * kSquare, kHeight = 40 * kSquare;
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Adding the column and row of the square alternates the colours: (0, 0) sums to 0 and is
      // dark, (24, 0) to 1 and is light, (24, 24) to 2 and is dark again.
      const bool dark = ((x / kSquare) + (y / kSquare)) % 2 == 0;
      const uint8_t v = dark ? 40 : 250;
      // Four bytes per pixel, row after row: pixel (1, 1) starts at (48 + 1) * 4 = 196.
      const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = v;
      px[i + 3] = 255;
    }
  }
  return sw::Texture::FromPixels("race_checkers", kWidth, kHeight, std::move(px));
}

// A rectangle hanging from its parent's left edge over its full height.
sw::Object* LeftColumn(const char* name, sw::Object* parent, float x, float width) {
  sw::Object* o = Rect(name, parent, {0, 0}, {0, 1}, {x, 0}, {width, 0});
  // With the pivot on the left edge, x is where the column begins, and a later change of width
  // moves only its right edge.
  o->transform().SetPivot({0, 0.5f});
  return o;
}

sw::Text* Label(sw::Object* o, std::string_view text, int size, sw::Color color) {
  auto* label = o->AddComponent<sw::Text>();
  label->SetText(text);
  label->SetFontStyle(sw::FontStyle::Bold);
  label->SetFontSize(size);
  // A long translation may shrink to half the wanted size: a label of 120 goes down to 60 at the
  // least.
  label->SetBestFit(true, size / 2, size);
  label->SetAlignment(sw::TextAnchor::MiddleCenter);
  label->SetColor(color);
  // Labels sit on or near buttons; off the raycast, they let a tap through to what lies beneath.
  label->raycastTarget = false;
  return label;
}

sw::Button* IconButton(const char* name, sw::Object* parent, const char* art, sw::Vec2 anchor,
                       sw::Vec2 position, float size) {
  sw::Object* o = Rect(name, parent, anchor, anchor, position, {size, size});
  // This image is both the look and the tap area, so its raycast target is left alone, unlike that
  // of the decorative images.
  sw::Image* image = ArtImage(o, art, kGold);
  auto* button = o->AddComponent<sw::Button>();
  button->SetTargetGraphic(image);
  return button;
}

sw::PrefabFactory Template(const char* name) {
  // The name is copied into the factory and looked up only when the factory is called, so the
  // template has to be registered by then, not when the scene is built.
  return [n = std::string(name)](sw::Object* parent) { return sw::Prefabs::Instantiate(n, parent); };
}

// The strip with its stripes, pictures' content, layers and end screen.
void BuildStrip(sw::Object* area) {
  using L = RaceLayout;
  sw::Object* moving = Rect("MovingCanvas", area, {1, 0}, {1, 1}, {0, 0}, {0, 0});
  // The strip needs no width of its own: its children are placed from its left edge, and the
  // clipping is done by the race area.
  moving->transform().SetPivot({0, 0.5f});

  auto checkers = Checkers();
  sw::Object* start = LeftColumn("StartStripe", moving, 0, L::STRIPES_WIDTH);
  auto* startImage = start->AddComponent<sw::RawImage>();
  startImage->SetTexture(checkers);
  startImage->raycastTarget = false;

  sw::Object* content = LeftColumn("MainImagesContent", moving, L::STRIPES_WIDTH, 0);
  auto* row = content->AddComponent<sw::HorizontalLayoutGroup>();
  // The row neither stretches nor spreads the pictures, so they keep their own widths and stand
  // edge to edge.
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  row->childAlignment = sw::TextAnchor::MiddleLeft;
  auto* fitter = content->AddComponent<sw::ContentSizeFitter>();
  // Only the width follows the pictures; the height stays that of the strip. The width of 0 given
  // above is just a start value.
  fitter->horizontalFit = sw::ContentSizeFitter::FitMode::PreferredSize;

  // Begins where the pictures begin, and as a later sibling is drawn above them.
  LeftColumn("WrongGuessesContainer", moving, L::STRIPES_WIDTH, 0);

  // A starting place right behind the start stripe, as the picture row is still empty. Nothing
  // here ties the finish to the row's width, so it has to be moved once the pictures are in.
  sw::Object* finish = LeftColumn("EndStripe", moving, L::STRIPES_WIDTH, L::STRIPES_WIDTH);
  auto* finishImage = finish->AddComponent<sw::RawImage>();
  finishImage->SetTexture(checkers);
  finishImage->raycastTarget = false;

  // Its left edge at mid-height and its pivot lie on the first picture's bottom-left corner.
  sw::Object* layer = Rect("HiddenObjectsContent", moving, {0, 0}, {0, 0}, {L::STRIPES_WIDTH, 0}, {0, 0});
  layer->transform().SetPivot({0, 0.5f});

  // What the child sees once the strip has gone by: the finish, over the whole screen.
  sw::Object* end = LeftColumn("EndScreen", moving, -2 * 1080, 1080);
  // The panel covers -2160 to -1080 from the strip's left edge. With the strip at the right edge
  // of an area 1080 wide, that is one full width to the left of what is visible.
  auto* endImage = end->AddComponent<sw::RawImage>();
  endImage->SetTexture(
      PuzzleArt::VerticalGradient("race_backdrop", sw::Color::Hex(0xfff4c2), sw::Color::Hex(0xffd27a)));
  endImage->raycastTarget = false;
  sw::Object* flag = Rect("EndFlag", end, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {360, 360});
  ArtImage(flag, "crown_on", kGold)->raycastTarget = false;
  Label(Rect("EndText", end, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {900, 200}),
        PuzzleServices::LocalizedString("raceTimeUp"), 120, kInk);
}

void BuildCountdown(sw::Object* area) {
  sw::Object* root = Rect("Countdown", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
  auto* countdown = root->AddComponent<Countdown>();
  countdown->time = 3;
  // Countdown::Awake looks up IntroText and CountdownCircle under the root, and CountdownText
  // under the circle. A renamed or moved piece is not found and drops out of the animation.
  sw::Object* intro = Rect("IntroText", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 330}, {900, 200});
  sw::Text* introText = Label(intro, PuzzleServices::LocalizedString("raceReady"), 130, kInk);
  auto* outline = intro->AddComponent<sw::Shadow>();
  outline->SetEffectColor({1, 1, 1, 0.8f});
  outline->SetEffectDistance({4, -6});
  (void)introText;
  sw::Object* circle = Rect("CountdownCircle", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {460, 460});
  ArtImage(circle, "countdown_circle", kRaceOrange)->raycastTarget = false;
  sw::Object* digit = Rect("CountdownText", circle, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  sw::Text* digitText = Label(digit, "3", 300, sw::Color::White());
  // A fixed font size: the digit's change of size comes from the tweened scale alone.
  digitText->SetBestFit(false);
  // Invisible and at 1.5, the state AnimateDigit leaves behind after each digit, so the first one
  // enters like the others and does not show during the opening wait.
  digitText->SetAlpha(0);
  digit->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
}

ScoreMenu* BuildScoreMenu(sw::Object* ui) {
  using L = RaceLayout;
  // Centred at half the tray height and 16 units shorter than it, the panel keeps a margin of 8
  // above and below, and 10 at each side.
  sw::Object* tray =
      Rect("ScoreMenu", ui, {0, 0}, {1, 0}, {0, L::TRAY_HEIGHT / 2}, {-20, L::TRAY_HEIGHT - 16});
  ArtImage(tray, "panel", sw::Color::White())->SetColor({1, 1, 1, 0.94f});
  auto* menu = tray->AddComponent<ScoreMenu>();
  menu->spriteObjFound = PuzzleArt::UiSprite("race_slot_filled");
  menu->spriteObjNotFound = PuzzleArt::UiSprite("race_slot_empty");

  // Top row: the preview of the race's first object and the counter.
  sw::Object* preview = Rect("Preview", tray, {0, 1}, {0, 1}, {160, -135}, {210, 210});
  ArtImage(preview, "panel_blue", sw::Color::Hex(0x7bdff2))->raycastTarget = false;
  sw::Object* window = Rect("Window", preview, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {140, 140});
  sw::Object* previewImage = Rect("PreviewImage", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {140, 140});
  previewImage->AddComponent<sw::Image>()->raycastTarget = false;

  // The 300 units taken off the width are split unevenly by the shift of 130: the counter starts
  // 280 from the left and ends 20 from the right. The preview ends at 160 + 105 = 265, so the two
  // do not overlap.
  sw::Object* counter = Rect("ScoreText", tray, {0, 1}, {1, 1}, {130, -120}, {-300, 200});
  menu->scoreText = Label(counter, "0/0", 150, kInk);

  // Bottom row: one slot per object, filled from the left.
  sw::Object* slots = Rect("Slots", tray, {0, 0}, {1, 0}, {0, 100}, {-60, 150});
  auto* grid = slots->AddComponent<sw::GridLayoutGroup>();
  // One fixed row: more objects add columns, never a second line that would run into the counter.
  grid->constraint = sw::GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 1;
  grid->childAlignment = sw::TextAnchor::MiddleCenter;
  return menu;
}

// Hands the panel's two buttons back to the scene builder, which connects them once the layer that
// receives their clicks exists. The pointers own nothing; the buttons belong to the panel's
// objects.
struct PauseButtons {
  sw::Button* resume;
  sw::Button* home;
};

PauseButtons BuildPausePanel(sw::Object* ui) {
  sw::Object* panel = sw::Object::CreateRect("PausePanel", ui);
  panel->transform().StretchToParent();
  panel->AddComponent<PausePanel>();
  sw::Object* shade = sw::Object::CreateRect("PauseBackground", panel);
  shade->transform().StretchToParent();
  // Unlike the backdrop, the shade is not taken out of the raycast, so it lies between the finger
  // and the race's buttons.
  shade->AddComponent<sw::RawImage>()->SetColor({0.09f, 0.12f, 0.28f, 0.62f});
  sw::Object* card = Rect("PauseCard", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {800, 880});
  ArtImage(card, "panel", sw::Color::White());
  card->AddComponent<OrientableButton>();
  Label(Rect("PauseTitle", card, {0.5f, 1}, {0.5f, 1}, {0, -150}, {640, 140}),
        PuzzleServices::LocalizedString("pauseTitle"), 96, kInk);
  // Buttons 260 wide at -170 and 170 cover -300 to -40 and 40 to 300, which leaves a gap of 80
  // between them.
  sw::Button* resume = IconButton("ResumeButton", card, "button_play", {0.5f, 0.5f}, {-170, -90}, 260);
  sw::Button* home = IconButton("HomeButton", card, "button_home", {0.5f, 0.5f}, {170, -90}, 260);
  // A child of the button, centred 60 below its bottom edge, so the caption follows the button if
  // that is moved.
  Label(Rect("ResumeLabel", resume->object(), {0.5f, 0}, {0.5f, 0}, {0, -60}, {320, 90}),
        PuzzleServices::LocalizedString("pauseResume"), 56, kInk);
  Label(Rect("HomeLabel", home->object(), {0.5f, 0}, {0.5f, 0}, {0, -60}, {320, 90}),
        PuzzleServices::LocalizedString("pauseHome"), 56, kInk);
  return {resume, home};
}

// Builds what is seen first, then the layer and the animations, then connects the buttons, and
// adds the controller at the end. Among the children of UI, creation order is also draw order, so
// moving a block changes what covers what.
void BuildRaceScene(sw::Scene&) {
  using L = RaceLayout;
  sw::MaterialLibrary::RegisterAll();

  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Race Music");

  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  sw::Object* ui = sw::Object::CreateRect("UI", canvas);
  ui->transform().StretchToParent();

  sw::Object* backdrop = sw::Object::CreateRect("Backdrop", ui);
  backdrop->transform().StretchToParent();
  auto* sky = backdrop->AddComponent<sw::RawImage>();
  sky->SetTexture(PuzzleArt::VerticalGradient("race_backdrop", kSkyTop, kSkyBottom));
  sky->raycastTarget = false;

  sw::Object* area = sw::Object::CreateRect("RaceArea", ui);
  // Leaves the tray's height free at the bottom and the bar's at the top.
  area->transform().StretchToParent({0, L::TRAY_HEIGHT}, {0, L::TOP_BAR_HEIGHT});
  // Hides whatever part of the strip lies outside the area, such as pictures still waiting at the
  // right.
  area->AddComponent<sw::RectMask2D>();
  BuildStrip(area);
  BuildCountdown(area);

  // The top bar: pause on the left, hint on the right, the transparent debug win button between.
  sw::Object* bar = Rect("TopBar", ui, {0, 1}, {1, 1}, {0, -L::TOP_BAR_HEIGHT / 2}, {0, L::TOP_BAR_HEIGHT});
  sw::Button* pause = IconButton("PauseButton", bar, "button_pause", {0, 0.5f}, {120, 0}, 170);
  sw::Button* hint = IconButton("HintButton", bar, "button_hint", {1, 0.5f}, {-125, 0}, 190);
  sw::Object* progress = Rect("HintProgress", hint->object(), {0, 0}, {1, 1}, {}, {});
  // The button's own art again, darkened and laid over it as a clockface-like fill. It starts at
  // 0, so nothing of it shows, and it is off the raycast so that taps still reach the button.
  sw::Image* progressImage = ArtImage(progress, "button_hint", sw::Color::Black());
  progressImage->SetColor({0.08f, 0.1f, 0.2f, 0.62f});
  progressImage->SetType(sw::Image::Type::Filled);
  progressImage->SetFillMethod(sw::Image::FillMethod::Radial360);
  progressImage->SetFillOrigin(sw::Image::FillOrigin::Top);
  progressImage->SetFillAmount(0);
  progressImage->raycastTarget = false;
  hint->object()->AddComponent<HintButton>()->progressBar = progressImage;
  sw::Object* win = Rect("WinButton", bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {140, 140});
  // The clear image is there to give the button an area to tap; without a transition a press
  // changes nothing on screen.
  win->AddComponent<sw::Image>()->SetColor(sw::Color::Clear());
  auto* winButton = win->AddComponent<sw::Button>();
  winButton->SetTransition(sw::Selectable::Transition::None);

  BuildScoreMenu(ui);
  sw::Object* effects = sw::Object::CreateRect("EffectsLayer", ui);
  effects->transform().StretchToParent();
  const PauseButtons panelButtons = BuildPausePanel(ui);

  sw::Object* layerObject = sw::Object::Create("RacerLayer");
  auto* layer = layerObject->AddComponent<RacerLayer>();
  sw::Object* animationsObject = sw::Object::Create("AnimationsManager");
  auto* animations = animationsObject->AddComponent<AnimationsManager>();
  // These are factories, not objects: each effect is made when its factory is called.
  animations->objFoundFeedback = Template(kFoundFeedbackTemplate);
  animations->objFoundTrail = Template(kFoundTrailTemplate);
  animations->objFoundMenuFeedback = Template(kFoundMenuFeedbackTemplate);
  animations->endGameParticles = Template(kEndGameParticlesTemplate);
  animations->racerHintSparkle = Template(kHintSparkleTemplate);
  animations->effectsLayer = effects;

  // One layer receives all five clicks. The connecting waits until here because the layer is
  // created after the bar and the panel.
  sw::Ref<RacerLayer> l(layer);
  pause->onClick.Add(layer, [l] { l->PauseButtonCallback(); });
  hint->onClick.Add(layer, [l] { l->HintButtonCallback(); });
  winButton->onClick.Add(layer, [l] { l->WinButtonCallback(); });
  panelButtons.resume->onClick.Add(layer, [l] { l->UnpauseButtonCallback(); });
  panelButtons.home->onClick.Add(layer, [l] { l->HomeButtonCallback(); });

  sw::Object* managerObject = sw::Object::Create("RacerManager");
  auto* manager = managerObject->AddComponent<RacerManager>();
  // The same constant that placed the stripes and pictures in BuildStrip; the two must stay equal,
  // or the controller would reckon with another stripe width than the one drawn.
  manager->stripesWidth = L::STRIPES_WIDTH;
  manager->wrongDot = Template(kWrongDotTemplate);
}

}  // namespace

void RegisterRaceScenes() {
  RegisterBoardTemplates();  // the templates of the found effects, the dot and the sparkle
  RegisterRacerThumbnailTemplate();
  sw::SceneManager::RegisterScene(kRaceScene, BuildRaceScene);
}

}  // namespace sprig
