/*
 * Runs one puzzle from its bundle to the win. Start finds the scene's objects by name and loads
 * the bundle, which fills the picture and the tray, sets the orientation and fits the scene to the
 * screen; a failure leads back to the menu. Update then counts the time, fits the scene again when
 * the screen changes and answers the back key. Pauses and hints share the counter objectsLock,
 * which keeps the hidden objects closed to touches while it is above 0. Victory records the result
 * once, pauses the puzzle and opens the win screen after the animation.
 */
#include "game/puzzle/SprigwellsManager.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PausePanel.h"
#include "game/board/PinchZoom.h"
#include "game/board/PuzzleServices.h"
#include "game/foundation/AppServices.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/puzzle/SprigwellsLayer.h"

namespace sprig {
namespace {

// Null is allowed, because the OrientationButton exists only in builds with the developer switch.
void SetButtonEnabled(sw::Object* o, bool enabled) {
  if (!o) return;
  if (auto* button = o->GetComponent<sw::Button>()) button->SetEnabled(enabled);
}

}  // namespace

// ------------------------------------------------------------ SW_BonusManager

void SW_BonusManager::Start() {
  PuzzleManager::Start();
  // Out of sight until DailyChallengeUnlock fades it in.
  if (sw::Image* label = dailyChallengeLabel.get()) label->SetColor(colorClear);
}

// The ribbon grows to 1.1 in 0.75 s while its alpha, started at the same moment, reaches 1 after
// 0.5 s; it rests for 0.25 s and fades in another 0.25 s, 1.25 s in all. The scale goes back to 1
// only when the ribbon can no longer be seen, through a Ref because the label may be gone by then.
void SW_BonusManager::DailyChallengeUnlock() {
  sw::Image* label = dailyChallengeLabel.get();
  if (!label) return;
  sw::Object* o = label->object();
  sw::Sequence seq = sw::Tweens::Sequence().SetTarget(this);
  seq.Append(sw::Tweens::Scale(o, 1.1f, 0.75));
  seq.Join(sw::Tweens::To<float>(
      label, [label] { return label->alpha(); }, [label](float a) { label->SetAlpha(a); }, 1.0f, 0.5));
  seq.AppendInterval(0.25);
  seq.Append(sw::Tweens::To<float>(
      label, [label] { return label->alpha(); }, [label](float a) { label->SetAlpha(a); }, 0.0f, 0.25));
  sw::Ref<sw::Object> ref(o);
  seq.AppendCallback([ref] {
    if (sw::Object* obj = ref.get()) obj->transform().SetLocalScale({1, 1, 1});
  });
}

// ---------------------------------------------------------- SprigwellsManager

void SprigwellsManager::Dump(sw::DumpFields& out) const {
  out.Add("elapsedTime", elapsedTime);
  out.Add("objectsLock", objectsLock);
  out.Add("paused", IsPaused());
  out.Add("orientation", ToString(orientation));
  out.Add("puzzleId", puzzleId.ToString());
  out.Add("puzzleType", ToString(puzzleType));
  out.Add("victory", victoryStarted_);
}

void SprigwellsManager::Awake() {
  if (!puzzleInstance_) puzzleInstance_ = this;
}

// The lookups use the names that BuildPuzzleScene gives, and they come before LoadBundle, which
// gives up without the picture and the tray.
void SprigwellsManager::Start() {
  SW_BonusManager::Start();
  animationsManager = FindComponent<AnimationsManager>("AnimationsManager");
  if (sw::Object* picture = sw::Object::Find("SW_Image")) mainImage = picture->GetComponent<sw::Image>();
  menuObjects = FindComponent<MenuObjects>("MenuObjects");
  orientationButton = sw::Object::Find("OrientationButton");
  hintCircle = FindComponent<HintCircle>("HintCircle");
  fittedRect = sw::Object::Find("ContentFitter");
  layer = FindComponent<SprigwellsLayer>("SprigwellLayer");

  if (!LoadBundle()) {
    // Leaving through the layer sets its leaving flag, so that the back key does nothing while the
    // menu loads.
    if (SprigwellsLayer* l = layer.get()) {
      l->HomeButtonCallback();
    } else {
      PuzzleServices::LoadSceneThroughLoadingScreen(MENU_SCENE);
    }
    return;
  }
  elapsedTime = 0;
}

// Child 0 of the picture is SW_Decorations, so index 0 is child 1 and index 4 is child 5. Without
// the check for negative values, -1 would wrap around to child 0 and pass the decorations off as a
// hidden object.
sw::Object* SprigwellsManager::GetHiddenObject(int32_t index) const {
  sw::Image* picture = mainImage.get();
  if (!picture || index < 0) return nullptr;
  return picture->object()->child(static_cast<size_t>(index) + 1);
}

sw::Object* SprigwellsManager::GetSelectedHiddenObject() const {
  MenuObjects* tray = menuObjects.get();
  return tray ? GetHiddenObject(tray->GetSelectedIndexObject()) : nullptr;
}

bool SprigwellsManager::LoadBundle() {
  std::shared_ptr<sw::Bundle> bundle = puzzleBundle;
  // Whatever happens, the bundle is closed with the assets taken from it kept,
  // so that the same puzzle can be opened again.
  auto fail = [&bundle](const std::string& message) {
    sw::Log::Error("brask error: {}", message);
    if (bundle) bundle->Release(false);
    return false;
  };
  if (!bundle || !bundle->loaded()) return fail("the puzzle scene was opened without a puzzle bundle");
  if (!mainImage || !menuObjects) return fail("the puzzle scene lacks its picture or its tray");

  auto text = bundle->LoadText(SprigwellsUtils::JSON_NAME);
  if (!text) return fail("bundle '" + bundle->name() + "' has no readable sw.json: " + text.error());
  auto definition = SprigwellsUtils::GetExerciseDefinitionFromJson(*text, false);
  if (!definition)
    return fail("sw.json of bundle '" + bundle->name() + "' cannot be read: " + definition.error());

  // The names are said from the first tap: their clips are readied as the puzzle opens.
  std::vector<std::string> wordKeys;
  for (const HiddenObjectDefinition& def : definition->hiddenObjects) wordKeys.push_back(def.GetLabel());
  PuzzleServices::PrepareWords(wordKeys);

  Sprites objectsSprites = LoadImages(*bundle, SprigwellsUtils::OBJECTS_RES_NAME);
  Sprites mainImageSprite = LoadImages(*bundle, SprigwellsUtils::IMAGE_RES_NAME);
  if (objectsSprites.empty() || mainImageSprite.empty()) {
    return fail(
        fmt::format("(objectsSprites.Length != 0 (value: {})) && (mainImageSprite.Length != 0 (value: {}))",
                    objectsSprites.size(), mainImageSprite.size()));
  }

  SetExercise(*definition, mainImageSprite, objectsSprites);
  // SetExercise leaves out objects without a sprite; if that was all of them there is nothing to
  // find, and the load counts as failed.
  if (!GetHiddenObject(0)) {
    return fail("bundle '" + bundle->name() + "' gives no hidden object that can be shown");
  }
  // Where the platform cannot keep the screen portrait (the browser), a
  // landscape puzzle is drawn upright for the window it has, and the screen is
  // asked to turn; elsewhere it is drawn turned a quarter.
  Orientation shown = definition->orientation;
  if (shown == Orientation::LANDSCAPE && AppServices::installed() &&
      AppServices::Device().LandscapeUpright()) {
    shown = Orientation::PORTRAIT;
    AppServices::Device().WantLandscape(true);
    askedLandscape_ = true;
  }
  // Comes after SetExercise because fitting needs the size of the picture's sprite. The screen
  // version is noted next, so that Update fits the scene again only at a later change.
  SetOrientation(shown, false);
  laidOutForScreen_ = sw::Engine::Get().screenVersion();
  if (AnimationsManager* a = animationsManager.get()) a->StartGame();
  bundle->Release(false);
  return true;
}

// Each definition yields a tray item and a hidden object in the same pass, and one without a
// sprite gets neither, so that a tray index leads to the matching object in the picture.
void SprigwellsManager::SetExercise(const ExerciseDefinition& exercise, const Sprites& pictureImages,
                                    const Sprites& objectImages) {
  sw::Image* picture = mainImage.get();
  MenuObjects* tray = menuObjects.get();
  if (!picture || !tray || pictureImages.empty()) return;

  picture->SetSprite(pictureImages[0]);
  picture->transform().SetSize(pictureImages[0]->size());
  const float pictureHeight = pictureImages[0]->size().y;

  int32_t count = static_cast<int32_t>(exercise.hiddenObjects.size());
  tray->Init(count);
  sw::Object* content = tray->contentMenuObjects.get();
  const sw::Vec2 cell = tray->menubarCellSize;

  for (const HiddenObjectDefinition& def : exercise.hiddenObjects) {
    const std::string imageName = def.TrimSpaces();
    auto found =
        std::find_if(objectImages.begin(), objectImages.end(),
                     [&](const std::shared_ptr<sw::Sprite>& s) { return s && s->name() == imageName; });
    if (found == objectImages.end()) {
      sw::Log::Error("brask error: Missing object sprite for object '{}' (check sw{}.json)", imageName,
                     currentExerciseIndex);
      // The tray is told the lower count: with one sprite missing out of 12 it gets 11.
      tray->Init(--count);
      continue;
    }
    MenuObject* item = MenuObject::Create(menuObjectTemplate, def.text, def.GetLabel(), *found, cell.x,
                                          cell.y, def.rotation);
    // The hidden object takes the size of its tray picture; the sprite's own size serves when
    // there is no item or the item has no picture.
    sw::Vec2 size = (*found)->size();
    if (item) {
      if (content) item->object()->SetParent(content, false);
      item->transform().SetLocalScale({1, 1, 1});
      if (sw::Image* itemPicture = item->image.get()) size = itemPicture->transform().size();
    }
    // The definition counts y from the opposite edge to the one used here: in a picture 2048 high,
    // 300 becomes 1748. x is passed on as it is.
    HiddenObject::Create(def.text, *found, def.position.x, pictureHeight - def.position.y, size,
                         picture->object());
  }

  if (sw::Object* wrongGuessLayer = sw::Object::Find("WrongGuessLayer")) wrongGuessLayer->SetAsLastSibling();
}

void SprigwellsManager::OnDestroy() {
  if (askedLandscape_ && AppServices::installed()) AppServices::Device().WantLandscape(false);
  askedLandscape_ = false;
  SW_BonusManager::OnDestroy();
}

// The orientation is stored first because Rotate and the fitting read it, and the fitting comes
// last because it works on the turns and the spacing that Rotate sets.
void SprigwellsManager::SetOrientation(Orientation newOrientation, bool performOrientation) {
  orientation = newOrientation;
  Rotate();
  sw::Image* picture = mainImage.get();
  if (picture) {
    if (auto* zoom = picture->object()->GetComponent<PinchZoom>()) zoom->SetOrientation(newOrientation);
  }
  sw::Scene* scene = object()->scene();
  sw::Engine::Get().world().ForEachObject(
      [&](sw::Object* o) {
        // The walk covers the whole world, so objects of other open scenes, such as an added win
        // screen, are passed over, as are inactive ones.
        if (o->scene() != scene || !o->activeInHierarchy()) return true;
        for (OrientableButton* control : o->GetComponents<OrientableButton>()) {
          control->SetOrientation(newOrientation, performOrientation);
        }
        return true;
      },
      false);
  SetSprigwellBound();
}

void SprigwellsManager::Rotate() {
  MenuObjects* tray = menuObjects.get();
  if (tray) tray->RefreshStartingPosition();
  sw::Object* content = tray ? tray->contentMenuObjects.get() : nullptr;
  auto* grid = content ? content->GetComponent<sw::GridLayoutGroup>() : nullptr;
  sw::Image* picture = mainImage.get();

  if (orientation == Orientation::LANDSCAPE) {
    if (sw::Object* pause = pauseButton.get()) {
      sw::Transform& t = pause->transform();
      // The button goes from 120 units inside the left edge to 120 inside the right one. The
      // change of sign counts on the portrait position, so this branch must run only once per
      // scene: a second run would turn -120 into 120, beyond the edge.
      const float x = t.anchoredPosition().x;
      t.SetAnchors({1, 0.5f}, {1, 0.5f});
      t.SetAnchoredPosition({-x, 0});
    }
    if (picture) picture->transform().SetLocalRotation(-90);
    if (tray) tray->transform().SetLocalRotation(180);
    if (grid) {
      // Four turned items take 4 * 230 + 3 * 75 + 2 * 40 = 1225 units, against 980 for upright
      // ones.
      grid->spacing = {PuzzleLayout::TRAY_SPACING_TURNED, PuzzleLayout::TRAY_SPACING_TURNED};
      grid->padding.left = grid->padding.right = PuzzleLayout::TRAY_PADDING_TURNED;
    }
    if (content) content->transform().SetAnchoredPosition({0, 0});
  } else {
    if (picture) picture->transform().SetLocalRotation(0);
    if (grid) {
      grid->spacing = {PuzzleLayout::TRAY_SPACING, PuzzleLayout::TRAY_SPACING};
      grid->padding.left = grid->padding.right = PuzzleLayout::TRAY_PADDING;
    }
  }
  // The circle is not a child of the picture and does not turn with it, so it is moved to where
  // the selected object now lies.
  if (HintCircle* circle = hintCircle.get()) {
    if (sw::Object* selected = GetSelectedHiddenObject()) {
      circle->transform().SetPosition(selected->transform().position());
    }
  }
}

// The order matters: the area gets its size, the picture is scaled to that area, the tray is
// fitted at its new width, and only then does the zoom take its original position.
void SprigwellsManager::SetSprigwellBound() {
  ArrangeForScreen();
  FitImage();
  if (MenuObjects* tray = menuObjects.get()) tray->FitWholeItems();
  if (sw::Image* picture = mainImage.get()) {
    if (auto* zoom = picture->object()->GetComponent<PinchZoom>()) zoom->SetOriginalPosition();
  }
}

void SprigwellsManager::ArrangeForScreen() {
  using L = PuzzleLayout;
  sw::Image* picture = mainImage.get();
  sw::Object* fitter = fittedRect.get();
  sw::Object* area = fitter ? fitter->parent() : nullptr;
  sw::Object* canvas = area ? area->parent() : nullptr;
  if (!picture || !canvas) return;
  const sw::Vec2 c = canvas->transform().size();
  const sw::Vec2 size = picture->transform().size();
  if (c.x <= 0 || c.y <= 0 || size.x <= 0 || size.y <= 0) return;
  // The picture's width over its height as it is shown (a landscape picture is turned a quarter).
  const float aspect = orientation == Orientation::LANDSCAPE ? size.y / size.x : size.x / size.y;
  // The canvas grows with the screen's long side, so on a phone taller than the
  // reference its units are fewer across the same width: a tray at the
  // canvas's scale would show bigger items and fewer of them than a reference
  // phone as wide. It keeps the reference width's size on the screen instead
  // (wider screens keep the canvas's scale).
  const auto* scaler = canvas->GetComponent<sw::CanvasScaler>();
  const float reference = scaler ? scaler->referenceResolution.x : c.x;
  // On a canvas 864 wide with a reference of 1080, kt is 0.8 and the tray 330 * 0.8 = 264 high.
  // Without a scaler kt is 1.
  const float kt = reference > 0 ? std::min(1.0f, c.x / reference) : 1.0f;
  const float tray = L::TRAY_HEIGHT * kt;
  // On that canvas, 1920 high, a 1536 x 2048 portrait picture needs 864 / 0.75 = 1152 units, so
  // 1920 - 264 - 200 - 1152 = 304 are spare. At 1080 x 1920 the result is -50: nothing grows, and
  // FitImage scales the picture by its height instead.
  const float spare = c.y - tray - L::TOP_BAR_HEIGHT - c.x / aspect;
  // Only the top bar's buttons grow: a bigger tray would show fewer whole items.
  float k = 1, gap = 0;
  if (spare > 0) {
    // With 304 spare, 1 + 304 / 200 = 2.52 is held to 1.35. The bar then takes 70 of the spare
    // units and each gap (304 - 70) / 2 = 117, which leaves the area exactly the 1152 the picture
    // needs.
    k = std::min(L::MAX_BAR_GROWTH, 1 + spare / L::TOP_BAR_HEIGHT);
    gap = (spare - (k - 1) * L::TOP_BAR_HEIGHT) / 2;  // left at the screen's top and bottom edges
  }
  const float top = L::TOP_BAR_HEIGHT * k;
  area->transform().StretchToParent({0, gap + tray}, {0, gap + top});
  // The grown bar and the kept tray are scaled; their widths are set so that
  // they still span the screen (the tray's frame 10 units short of each side).
  if (sw::Object* frame = sw::Object::Find("TrayFrame")) {
    sw::Transform& t = frame->transform();
    t.SetAnchoredPosition({0, gap + tray / 2});
    // The frame's anchors span the canvas, so this is added to the canvas width: 864 + (1080 - 864
    // - 20) = 1060 units, which the scale of 0.8 draws as 848.
    t.SetSizeDelta({c.x / kt - c.x - 20, L::TRAY_HEIGHT - 16});
    t.SetLocalScale({kt, kt, 1});
  }
  if (sw::Object* bar = sw::Object::Find("TopBar")) {
    sw::Transform& t = bar->transform();
    t.SetAnchoredPosition({0, -(gap + top / 2)});
    t.SetSizeDelta({c.x / k - c.x, L::TOP_BAR_HEIGHT});
    t.SetLocalScale({k, k, 1});
  }
  // The button hangs on the canvas, not in the bar, so the bar's scale does not reach it and it
  // gets the same factor here.
  if (sw::Object* pause = pauseButton.get()) {
    sw::Transform& t = pause->transform();
    // In LANDSCAPE it has moved to the middle of the right edge and stays there.
    if (orientation == Orientation::PORTRAIT) t.SetAnchoredPosition({120 * k, -(gap + top / 2)});
    t.SetLocalScale({k, k, 1});
  }
}

// One factor for both directions keeps the picture whole and undistorted; the tighter side
// decides. In portrait, 1536 x 2048 in an area of 1080 x 1390 compares 1.33 with 1.29, so the
// height decides: 1390 / 2048 = 0.68.
void SprigwellsManager::FitImage() {
  sw::Image* picture = mainImage.get();
  sw::Object* fitter = fittedRect.get();
  if (!picture || !fitter) return;
  const sw::Vec2 area = fitter->transform().size();
  const sw::Vec2 size = picture->transform().size();
  if (size.x <= 0 || size.y <= 0 || area.x <= 0 || area.y <= 0) return;
  const float W = area.x, H = area.y, w = size.x, h = size.y;
  float scale;
  if (orientation == Orientation::PORTRAIT) {
    scale = h / w > H / W ? H / h : W / w;
  } else {
    // The quarter turn lays the picture's width along the area's height: 2048 x 1536 in 1080 x
    // 1390 compares 0.75 with 0.78, which gives 1390 / 2048 = 0.68.
    scale = h / w > W / H ? W / h : H / w;
  }
  picture->transform().SetLocalScale({scale, scale, 1});
}

// Each call with true adds a lock and each with false takes one away, so calls that pause and
// resume must come in pairs.
void SprigwellsManager::SetPause(bool pause) {
  PuzzleManager::SetPause(pause);
  if (HintCircle* circle = hintCircle.get()) circle->SetPause(pause);
  SetButtonEnabled(sw::Object::Find("WinButton"), !pause);
  SetButtonEnabled(orientationButton.get(), !pause);
  if (sw::Image* picture = mainImage.get()) {
    if (auto* zoom = picture->object()->GetComponent<PinchZoom>()) zoom->SetEnabled(!pause);
  }
  SetObjectsLock(pause);
}

// A count rather than a flag, because the reasons overlap: a hint takes it to 1, a pause during
// the hint to 2, and the end of the hint leaves 1, so the objects stay closed until the puzzle
// resumes.
void SprigwellsManager::SetObjectsLock(bool locked) {
  objectsLock += locked ? 1 : -1;
  if (objectsLock < 0) {
    // Every unlock pairs with a lock; one without keeps the counter at 0
    // rather than leaving the objects open through the next lock.
    sw::Log::Warning("brask error: the hidden objects were unlocked more often than locked");
    objectsLock = 0;
  }
  sw::Image* picture = mainImage.get();
  if (!picture) return;
  sw::Object* p = picture->object();
  for (size_t i = 0; i < p->childCount(); ++i) {
    sw::Object* child = p->child(i);
    auto* hidden = child->GetComponent<HiddenObject>();
    if (!hidden) continue;
    hidden->SetTouchEnabled(objectsLock <= 0);
    if (auto* image = child->GetComponent<sw::Image>()) image->SetColor(sw::Color::Clear());
  }
}

void SprigwellsManager::Victory() {
  // Once per puzzle: the result is recorded and the win screen opened only once.
  if (victoryStarted_) return;
  victoryStarted_ = true;

  const int stars = StarsFor(elapsedTime);
  // A featured entry repeats a puzzle of an ordinary category: its win is that
  // puzzle's, so that its stars show wherever the puzzle shows.
  const bool scored =
      puzzleType == PuzzleType::Normal ||
      (puzzleType == PuzzleType::Featured && PuzzleServices::IsCataloguePuzzle(puzzleId.ToString()));
  if (scored) {
    PuzzleServices::PostScore(puzzleId, stars);
    PuzzleServices::SetScore(puzzleId.ToString(), stars);
    PuzzleServices::UpdateProgress();
  }
  // Stops the clock, so the seconds reported below belong to the same time as the stars. This
  // method does not undo the pause.
  SetPause(true);
  PuzzleServices::IncrementRateUsCount();
  if (puzzleType == PuzzleType::Daily) PuzzleServices::SetCurrentChallengeAsCompleted(stars);
  // Every record of the win is written: on disk now, before any animation.
  PuzzleServices::SaveVictoryRecords();
  PuzzleServices::UpdateStatusLog();
  TrackGameEnd("win", stars);
  const int seconds = static_cast<int>(elapsedTime);
  PuzzleServices::ConfigureWinScreen(puzzleType, stars, seconds, orientation);
  sw::Log::Info("puzzle {} won: {} stars in {} s", puzzleId.ToString(), stars, seconds);

  MenuObjects* tray = menuObjects.get();
  AnimationsManager* animations = animationsManager.get();
  if (!animations) {
    OpenWinScreen();
    return;
  }
  // The animation's end holds a Ref and opens the win screen only if the manager still exists by
  // then.
  sw::Ref<SprigwellsManager> self(this);
  animations->WinAnimation(tray ? tray->foundObjects : std::vector<int32_t>{}).OnComplete([self] {
    if (SprigwellsManager* m = self.get()) m->OpenWinScreen();
  });
}

void SprigwellsManager::OpenWinScreen() {
  if (!sw::SceneManager::IsRegistered(WIN_SCREEN_SCENE)) {
    sw::Log::Warning("the win screen is not part of this build; the puzzle stays on screen");
    return;
  }
  // Added to the open scenes, so the puzzle stays loaded beneath the win screen.
  sw::SceneManager::LoadScene(WIN_SCREEN_SCENE, sw::LoadSceneMode::Additive);
}

// The first press pauses the puzzle and a second one, with the panel open, goes home. The checks
// for loading and leaving come first, so that a way out already begun is not disturbed.
void SprigwellsManager::AndroidHardwareBackButtonBehaviour() {
  if (PuzzleServices::IsLoadingScreenShowing()) return;
  if (SprigwellsLayer* l = layer.get(); l && l->isLeaving()) return;
  PausePanel* panel = pausePanel.get();
  if (panel && panel->IsOpen()) {
    if (SprigwellsLayer* l = layer.get()) l->HomeButtonCallback();
    return;
  }
  // Once the puzzle is won the win screen is on its way: the key waits for it.
  if (victoryStarted_ || sw::SceneManager::IsLoaded(WIN_SCREEN_SCENE)) return;
  if (SprigwellsLayer* l = layer.get()) l->PauseButtonCallback();
}

void SprigwellsManager::Update() {
  if (const uint64_t screen = sw::Engine::Get().screenVersion(); screen != laidOutForScreen_) {
    laidOutForScreen_ = screen;
    // Only the fitting is repeated, not Rotate: its turns do not depend on the size of the screen.
    if (mainImage) SetSprigwellBound();
  }
  if (!IsPaused()) elapsedTime += sw::Time::deltaTime();
  if (sw::Input::BackPressed()) AndroidHardwareBackButtonBehaviour();
}

}  // namespace sprig
