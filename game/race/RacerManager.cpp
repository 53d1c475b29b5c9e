/*
 * Carries one race from its bundle to its result. Loading fills the definition and images, the
 * strip is built from them once, and a single tween sequence then drives the race until its
 * completion calls EndGame(). The layout is a separate step that works from the kept definition
 * and native sizes, so it can run again when the screen changes. An object's place in the
 * definition, its child index in the hidden-object layer and its index in the tray are the same
 * number. The flags for ended, leaving and ending early decide which late calls still count.
 */
#include "game/race/RacerManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/PuzzleManager.h"
#include "game/board/PuzzleServices.h"
#include "game/board/WrongGuessCatcher.h"
#include "game/content/CategoriesManager.h"
#include "game/furniture/AlertDialog.h"
#include "game/loader/BundleLoader.h"
#include "game/progression/Progression.h"
#include "game/progression/StarSystemManager.h"
#include "game/race/Countdown.h"
#include "game/race/ScoreMenu.h"

namespace sprig {
namespace {

// "sw_image1", "sw_image2", ... as long as they follow one another without a gap.
Sprites LoadPictures(sw::Bundle& bundle) {
  Sprites pictures;
  for (int n = 1;; ++n) {
    const std::string name = fmt::format("{}{}", RacerManager::PICTURE_PREFIX, n);
    if (!bundle.Contains(name)) break;
    auto sprite = bundle.LoadSprite(name);
    if (!sprite) {
      sw::Log::Error("brask error: the picture '{}' of bundle '{}' cannot be read: {}", name, bundle.name(),
                     sprite.error());
      // An unreadable picture ends the list just as a gap does. The ones before it are kept, so
      // with a broken third picture the race still opens with two.
      break;
    }
    pictures.push_back(*sprite);
  }
  return pictures;
}

// Returns the first sprite of that name, skipping null entries, or null when there is none.
// Callers must accept null: the race goes on without that image.
std::shared_ptr<sw::Sprite> ImageNamed(const Sprites& images, const std::string& name) {
  auto found = std::find_if(images.begin(), images.end(),
                            [&](const std::shared_ptr<sw::Sprite>& s) { return s && s->name() == name; });
  return found == images.end() ? nullptr : *found;
}

}  // namespace

void RacerManager::Dump(sw::DumpFields& out) const {
  out.Add("puzzleId", puzzleId.ToString());
  out.Add("isHintEnabled", isHintEnabled);
  out.Add("areImagesResized", areImagesResized);
  out.Add("paused", IsPaused());
  out.Add("ended", ended_);
  out.Add("countdown", CountdownLeft());
  out.Add("remaining", RemainingTime());
}

void RacerManager::Awake() {
  // The first controller to wake holds the shared slot; a second one leaves it alone.
  if (!sharedInstance) sharedInstance = this;
}

void RacerManager::OnDestroy() {
  // Cleared only by its holder, so destroying another controller does not take the running one out
  // of reach.
  if (sharedInstance.get() == this) sharedInstance = nullptr;
}

void RacerManager::Start() {
  PuzzleManager::Start();
  // A race is always upright, whatever the puzzle before it was.
  orientation = Orientation::PORTRAIT;
  // The hint stays off until the race sequence releases it, HINT_DELAY seconds after the
  // countdown.
  if (HintButton* hint = hintButton.get()) hint->SetEnabled(false);
  PuzzleManager::currentWeekIndex = 0;

  animationsManager = FindComponent<AnimationsManager>("AnimationsManager");
  mainImagesContent = sw::Object::Find("MainImagesContent");
  hiddenObjectsContent = sw::Object::Find("HiddenObjectsContent");
  countDown = FindComponent<Countdown>("Countdown");
  scoreMenu = FindComponent<ScoreMenu>("ScoreMenu");
  movingCanvas = sw::Object::Find("MovingCanvas");
  // Read here already, so that CountdownLeft() gives the full countdown while no sequence exists
  // yet.
  if (Countdown* c = countDown.get()) countdownDuration_ = Countdown::DurationFor(c->time);

  // On failure the alert is made before the scene change starts, and the build routine is not
  // started. areImagesResized then stays false, which keeps Update() from laying out a strip that
  // was never built.
  if (!LoadBundle()) {
    ShowLoadError();
    CloseGame("error", 0);
    return;
  }
  StartRoutine(BuildAtEndOfFirstFrame());
}

void RacerManager::ShowLoadError() {
  AlertDialog::CreateLocalizedDialog("genericErrorBody");
  // The alert stays over the menu the race goes back to, until the child closes it.
  if (sw::Object* alert = AlertDialog::instance()) sw::Object::DontDestroyOnLoad(alert);
}

// Checks everything first and fills exercise, hiddenObjects and mainImages only at the end, so a
// failed load leaves those three untouched. Each early return goes through fail(), which logs,
// releases the bundle if there is one and returns false.
bool RacerManager::LoadBundle() {
  std::shared_ptr<sw::Bundle> bundle = puzzleBundle;
  // Whatever happens, the bundle is closed with the assets taken from it kept,
  // so that the race can be opened again.
  auto fail = [&bundle](const std::string& message) {
    sw::Log::Error("brask error: {}", message);
    if (bundle) bundle->Release(false);
    return false;
  };
  if (!bundle || !bundle->loaded()) return fail("the race scene was opened without a race bundle");
  if (!movingCanvas || !mainImagesContent || !hiddenObjectsContent) {
    return fail("the race scene lacks its moving canvas, its pictures' content or its hidden-object layer");
  }

  auto text = bundle->LoadText(DEFINITION_NAME);
  if (!text) {
    return fail(
        fmt::format("bundle '{}' has no readable {}: {}", bundle->name(), DEFINITION_NAME, text.error()));
  }
  auto definition = SprigwellsUtils::GetExerciseDefinitionFromJson(*text, false);
  if (!definition) {
    return fail(fmt::format("{} of bundle '{}' cannot be read: {}", DEFINITION_NAME, bundle->name(),
                            definition.error()));
  }
  if (definition->hiddenObjects.empty()) {
    return fail(fmt::format("{} of bundle '{}' lists no object", DEFINITION_NAME, bundle->name()));
  }

  if (sw::Object* canvas = movingCanvas.get()) endScreen = canvas->FindChild("EndScreen");
  Sprites sprites = LoadImages(*bundle, OBJECTS_NAME);
  Sprites images = LoadPictures(*bundle);
  // One usable image of each kind is enough here. A single object without its image is accepted
  // later, in SetExercise(), with a warning.
  if (sprites.empty() || images.empty()) {
    return fail(fmt::format("(sprites.Length != 0 (value: {0})) && (images.Count != 0 (value: {1}))",
                            sprites.size(), images.size()));
  }
  // The names are said from the first find: their clips are readied as the race opens.
  std::vector<std::string> wordKeys;
  // The labels are collected before the definition is moved into exercise below; after the move
  // its object list can no longer be relied on.
  for (const HiddenObjectDefinition& def : definition->hiddenObjects) wordKeys.push_back(def.GetLabel());
  PuzzleServices::PrepareWords(wordKeys);
  exercise = std::move(*definition);
  hiddenObjects = std::move(sprites);
  mainImages = std::move(images);
  bundle->Release(false);
  return true;
}

sw::Routine RacerManager::BuildAtEndOfFirstFrame() {
  co_await sw::EndOfFrame{};
  BuildStrip();
}

void RacerManager::BuildStrip() {
  // Builds once only. A second run would append another set of pictures, hidden objects and tray
  // slots to the first.
  if (areImagesResized) return;
  SetExercise(exercise, hiddenObjects, mainImages);
  StartScrollPuzzle();
  // Set last, because Update() takes it as the sign that there is a strip to lay out again.
  areImagesResized = true;
}

// Creates the scene objects and fills the tray, but leaves sizes and positions to LayOutStrip().
// Without its three containers or any picture it does nothing.
void RacerManager::SetExercise(const ExerciseDefinition& definition, const Sprites& objectImages,
                               const Sprites& pictureImages) {
  sw::Object* content = mainImagesContent.get();
  sw::Object* layer = hiddenObjectsContent.get();
  sw::Object* canvas = movingCanvas.get();
  if (!content || !layer || !canvas || pictureImages.empty()) return;

  sw::Object* wrongGuesses = sw::Object::Find("WrongGuessesContainer");
  for (size_t i = 0; i < pictureImages.size(); ++i) {
    sw::Object* picture = sw::Object::CreateRect(fmt::format("mainImages{}", i), content);
    auto* image = picture->AddComponent<sw::Image>();
    image->SetSprite(pictureImages[i]);
    image->SetNativeSize();
    auto* button = picture->AddComponent<sw::Button>();
    auto* catcher = picture->AddComponent<WrongGuessCatcher>();
    catcher->animationsManager = animationsManager;
    catcher->viewportRect = picture;
    picture->transform().SetLocalScale({1, 1, 1});

    sw::Object* dots = nullptr;
    // Wrong guesses need the container for their dots. Without it the pictures are still made, but
    // no click handler is attached and their strip entries hold a null dot layer, which
    // LayOutStrip() skips.
    if (wrongGuesses) {
      catcher->wrongDot = wrongDot;
      dots = sw::Object::CreateRect(fmt::format("WrongGuessLayer{}", i), wrongGuesses);
      catcher->wrongGuessLayer = dots;
      button->SetTransition(sw::Selectable::Transition::None);
      // The click handler holds a handle and tests it on each click, so it does nothing if the
      // catcher no longer exists.
      sw::Ref<WrongGuessCatcher> c(catcher);
      button->onClick.Add(catcher, [c] {
        if (WrongGuessCatcher* wc = c.get()) wc->OnClickCallback();
      });
    }
    // The native size is kept because the objects' coordinates refer to the unscaled picture; the
    // size on screen changes with each layout.
    strip_.push_back({picture, dots, pictureImages[i]->size()});
  }

  const auto count = static_cast<int32_t>(definition.hiddenObjects.size());
  // The maximum counts the objects listed in the definition, including those without an image, so
  // it matches the number given to the tray.
  StarSystemManager::SetRacerMaxScore(puzzleId.ToString(), count);
  ScoreMenu* tray = scoreMenu.get();
  if (tray) {
    tray->SetObjectsNumber(count);
    if (count > 0) tray->SetPreview(ImageNamed(objectImages, definition.hiddenObjects[0].TrimSpaces()));
  }

  auto material = sw::Resources::Shared().Find<sw::Material>(HiddenObject::MATERIAL);
  for (int32_t i = 0; i < count; ++i) {
    const HiddenObjectDefinition& def = definition.hiddenObjects[static_cast<size_t>(i)];
    const std::string name = def.TrimSpaces();
    // Created in definition order in the layer, so child i belongs to definition entry i.
    // LayOutStrip() and UseHint() both rely on this, so nothing else should be put among these
    // children or reorder them.
    sw::Object* o = sw::Object::CreateRect(name, layer);
    auto* image = o->AddComponent<sw::Image>();
    // An object without an image of its name is placed all the same, without a picture.
    std::shared_ptr<sw::Sprite> sprite = ImageNamed(objectImages, name);
    if (!sprite) sw::Log::Warning("brask error: the race has no image for object '{}'", name);
    image->SetSprite(sprite);
    image->SetNativeSize();
    // Transparent, so the image does not show over the picture. The sprite is still needed, as
    // LayOutStrip() reads the object's size from it.
    image->SetColor(sw::Color::Clear());
    if (material) {
      image->SetMaterial(material);
      material->SetFloat(sw::kShineLocation, -0.5f);
    }
    auto* hidden = o->AddComponent<HiddenObject>();
    hidden->boxCollider = o->AddComponent<sw::BoxCollider2D>();
    o->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
    if (tray) {
      tray->AddObject(i);
      tray->wordKeys.push_back(def.GetLabel());
    }
  }
  // As the last sibling, the layer comes after the others in drawing order, which puts the hidden
  // objects over them.
  layer->SetAsLastSibling();
  LayOutStrip(definition);
  if (tray) {
    sw::Ref<RacerManager> self(this);
    tray->onAllFound = [self] {
      if (RacerManager* m = self.get()) m->EndWhenAllFound();
    };
  }
}

// The order matters: the canvas height gives the scale, the scaled pictures give the content
// width, and that width places the finish stripe and the end screen. Sizes and object positions
// are worked out afresh from native values, so repeated runs do not add up.
void RacerManager::LayOutStrip(const ExerciseDefinition& definition) {
  sw::Object* content = mainImagesContent.get();
  sw::Object* layer = hiddenObjectsContent.get();
  sw::Object* canvas = movingCanvas.get();
  if (!content || !layer || !canvas) return;
  // Noted so that Update() lays the strip out once per screen change and not on each frame.
  laidOutForScreen_ = sw::Engine::Get().screenVersion();
  // The canvas may have grown or shrunk with the screen: its anchors lay it out first.
  sw::LayoutRebuilder::ForceRebuildLayoutImmediate(canvas);
  const float canvasHeight = canvas->transform().size().y;

  // The end screen is as wide as the screen, so that it fills it when the strip has gone by.
  sw::Object* end = endScreen.get();
  if (sw::Object* ui = sw::Object::Find("UI"); ui && end) {
    end->transform().SetSizeWithCurrentAnchors(0, ui->transform().size().x);
  }

  // Every picture as high as the canvas; d and h of the last one place the objects.
  float d = 1, h = 0;
  for (const StripPicture& p : strip_) {
    sw::Object* picture = p.picture.get();
    if (!picture) continue;
    h = p.nativeSize.y;
    // With a canvas 1300 high and a picture 1000 high, d is 1.3. A height of 0 gives 1, which
    // avoids dividing by zero. The objects all use the last picture's d and h, so the pictures are
    // expected to share one native height.
    d = h > 0 ? canvasHeight / h : 1;
    picture->transform().SetSize(p.nativeSize * d);
    const sw::Vec3 at = picture->transform().localPosition();
    picture->transform().SetLocalPosition({at.x, at.y, 0});
  }

  // The content lays the pictures side by side; the dot layers then take their places.
  sw::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  for (const StripPicture& p : strip_) {
    sw::Object* picture = p.picture.get();
    sw::Object* dots = p.dots.get();
    if (!picture || !dots) continue;
    const sw::Transform& pt = picture->transform();
    // Anchors and pivot are copied before size and position, because those two are measured
    // against them.
    dots->transform().SetAnchors(pt.anchorMin(), pt.anchorMax());
    dots->transform().SetPivot(pt.pivot());
    dots->transform().SetSize(pt.size());
    dots->transform().SetLocalScale({1, 1, 1});
    dots->transform().SetLocalPosition(pt.localPosition());
  }
  const float contentWidth = content->transform().size().x;
  if (sw::Object* finish = canvas->FindChild("EndStripe")) {
    // With stripes of 30 and pictures 4000 wide in all, the finish stripe goes to 4030 and the end
    // screen, one more stripe on, to 4060.
    finish->transform().SetAnchoredPosition({stripesWidth + contentWidth, 0});
  }
  if (end) {
    const sw::Vec2 p = end->transform().anchoredPosition();
    end->transform().SetAnchoredPosition({contentWidth + 2 * stripesWidth, p.y});
  }

  // Each object at d x (x + w / 2, h - y - h_o / 2) from the first picture's bottom-left corner.
  const size_t count = std::min(definition.hiddenObjects.size(), layer->childCount());
  for (size_t i = 0; i < count; ++i) {
    const HiddenObjectDefinition& def = definition.hiddenObjects[i];
    sw::Object* o = layer->child(i);
    const sw::Image* image = o->GetComponent<sw::Image>();
    // Without a sprite the size is zero, so the object's centre falls on the definition's own
    // point.
    const sw::Vec2 size = image && image->sprite() ? image->sprite()->size() : sw::Vec2{};
    sw::Transform& t = o->transform();
    t.SetLocalScale({d, d, d});
    // The definition's y runs down from the picture's top, hence the subtraction from h. With h =
    // 1000, an object of 100 x 80 at (200, 300) gets its centre at (250, 660).
    t.SetAnchoredPosition({def.position.x + size.x / 2, h - def.position.y - size.y / 2});
    const sw::Vec3 local = t.localPosition();
    // Scales the place just set: at d = 1.3, a local position of (250, 660) becomes (325, 858).
    // The position must be set anew before each scaling, as above, or a second layout would scale
    // it twice.
    t.SetLocalPosition({local.x * d, local.y * d, 0});
  }
}

// Read from the current sizes on each call. A screen 1080 wide, pictures of 4000 and stripes of 30
// give 5140. A missing screen or content object counts as width 0.
double RacerManager::ScrollDistance() const {
  const sw::Object* ui = sw::Object::Find("UI");
  const sw::Object* content = mainImagesContent.get();
  const float screenWidth = ui ? ui->transform().size().x : 0;
  const float contentWidth = content ? content->transform().size().x : 0;
  return screenWidth + contentWidth + 2 * stripesWidth;
}

void RacerManager::Update() {
  if (!areImagesResized || sw::Engine::Get().screenVersion() == laidOutForScreen_) return;
  LayOutStrip(exercise);
  // The score tray's slots share its new width.
  if (ScoreMenu* tray = scoreMenu.get()) {
    tray->SetObjectsNumber(static_cast<int32_t>(exercise.hiddenObjects.size()));
    if (sw::Object* slots = tray->objContainer.get()) sw::LayoutRebuilder::ForceRebuildLayoutImmediate(slots);
  }
}

void RacerManager::StartScrollPuzzle() {
  sw::Object* canvas = movingCanvas.get();
  sw::Object* content = mainImagesContent.get();
  if (!canvas || !content) return;
  // Taken once, before anything moves. Each step of the scroll is worked out from this point, so
  // rounding does not pile up over the race.
  const sw::Vec2 start = canvas->transform().anchoredPosition();
  Countdown* countdown = countDown.get();
  if (countdown) countdownDuration_ = Countdown::DurationFor(countdown->time);

  sw::Ref<RacerManager> self(this);
  sequence = sw::Tweens::Sequence().SetTarget(this).SetId(SEQUENCE_TAG);
  // Runs at the start of the sequence. Clearing isHintEnabled also makes SetPause() keep the hint
  // off if the child pauses and resumes during the countdown.
  sequence.AppendCallback([self] {
    RacerManager* m = self.get();
    if (!m) return;
    if (HintButton* hint = m->hintButton.get()) {
      if (sw::Object* parent = hint->object()->parent()) {
        if (auto* button = parent->GetComponent<sw::Button>()) button->SetEnabled(false);
      }
    }
    m->isHintEnabled = false;
  });
  if (countdown) {
    countdown->AnimateCountdown(sequence);
  } else {
    // Keeps the scroll starting at countdownDuration_, the moment RemainingTime() counts from. The
    // duration is 0 if no countdown was ever found, so the strip then moves at once.
    sequence.AppendInterval(countdownDuration_);
  }
  // The share of the way gone by, applied to the way as long as it is now: a
  // resize mid-race keeps the strip as far along as it was.
  sw::Ref<sw::Object> moving(canvas);
  sequence.Append(sw::Tweens::Value<float>(0.0f, 1.0f, RACE_DURATION,
                                           [self, moving, start](float share) {
                                             RacerManager* m = self.get();
                                             sw::Object* c = moving.get();
                                             if (!m || !c) return;
                                             // Starting at 1080 with 5140 to go, a share of 0.25
                                             // puts the canvas at 1080 - 1285 = -205.
                                             const auto x =
                                                 static_cast<float>(start.x - share * m->ScrollDistance());
                                             c->transform().SetAnchoredPosition({x, start.y});
                                           })
                      .SetEase(sw::Ease::Linear)
                      .OnComplete([self] {
                        if (RacerManager* m = self.get()) m->EndGame();
                      }));
  // Inside the race's own sequence, so that a pause holds the hint back too.
  sequence.InsertCallback(countdownDuration_ + HINT_DELAY, [self] {
    RacerManager* m = self.get();
    if (!m) return;
    m->isHintEnabled = true;
    if (HintButton* hint = m->hintButton.get()) hint->SetEnabled(true);
  });
  TrackGameStart();
  sw::Log::Info("race {} started (source: {})", puzzleId.ToString(), startingSource);
}

void RacerManager::SetPause(bool pause) {
  // Once the race is over nothing resumes it.
  if (ended_ && !pause) return;
  PuzzleManager::SetPause(pause);
  // Comes after the base class's own handling, so that resuming cannot leave the hint on before
  // its release time.
  if (!isHintEnabled) {
    if (HintButton* hint = hintButton.get()) hint->SetEnabled(false);
  }
  if (pause) {
    sequence.Pause();
    hintSequence.Pause();
    sw::Tweens::Pause(sw::TweenId(HINT_SEQUENCE_ID));
  } else {
    sequence.Play();
    hintSequence.Play();
    sw::Tweens::Play(sw::TweenId(HINT_SEQUENCE_ID));
  }
  // Touch comes back on for every hidden object when the race resumes, also for those already
  // found. Code that needs the unfound ones must therefore look at the tray's list too.
  for (HiddenObject* hidden : GetAllHiddenObjects()) hidden->SetTouchEnabled(!pause);
  // A finish held back by the pause is carried out here, last, once the pause is lifted and the
  // sequence plays again. The flag is cleared first so that it fires once.
  if (!pause && endingEarly_) {
    endingEarly_ = false;
    EndWhenAllFound();
  }
}

std::vector<HiddenObject*> RacerManager::GetAllHiddenObjects() const {
  std::vector<HiddenObject*> out;
  sw::Object* layer = hiddenObjectsContent.get();
  if (!layer) return out;
  for (size_t i = 0; i < layer->childCount(); ++i) {
    if (auto* hidden = layer->child(i)->GetComponent<HiddenObject>()) out.push_back(hidden);
  }
  return out;
}

void RacerManager::UseHint() {
  HintButton* button = hintButton.get();
  // A tap during the cooldown is ignored; the next line also rules out hints before the release,
  // under a pause and after the end.
  if (!button || button->GetCountdownValue() > 0) return;
  if (!isHintEnabled || ended_ || leaving_ || IsPaused()) return;
  // The sweep goes over the objects still to find.
  const ScoreMenu* tray = scoreMenu.get();
  std::vector<sw::Object*> remaining;
  for (HiddenObject* hidden : GetAllHiddenObjects()) {
    if (!hidden->IsTouchEnabled()) continue;
    // The sibling index is the object's index in the tray, so it can be looked up directly among
    // the found ones. The touch flag alone would not do, since a resume turns it on again.
    const int32_t index = hidden->object()->siblingIndex();
    if (tray &&
        std::find(tray->foundObjects.begin(), tray->foundObjects.end(), index) != tray->foundObjects.end())
      continue;
    remaining.push_back(hidden->object());
  }
  // With nothing left to show, the hint returns before the cooldown starts and so is not spent.
  if (remaining.empty()) return;
  button->StartCooldownCallBack();
  if (AnimationsManager* animations = animationsManager.get()) {
    hintSequence = animations->IgniteObjects(button, remaining);
  } else {
    button->SetEnabled(true);
  }
}

void RacerManager::EndWhenAllFound() {
  if (ended_ || leaving_) return;
  // Under the pause panel the race waits; it ends as soon as the child resumes.
  if (IsPaused()) {
    endingEarly_ = true;
    return;
  }
  if (sequence.IsActive()) {
    // Completing the sequence reaches EndGame() through the scroll's completion callback. When
    // there is no active sequence to do that, EndGame() is called directly.
    sequence.Complete();
  } else {
    EndGame();
  }
}

void RacerManager::EndGame() {
  // Once, and never on the way out to the menu.
  if (ended_ || leaving_) return;
  // Set before the rest: it blocks a second ending, and it makes SetPause() refuse to resume the
  // race that is paused further down.
  ended_ = true;
  ScoreMenu* tray = scoreMenu.get();
  // Counting stops before the score is read. The one value in found is then stored, posted, shown
  // and tracked, so these cannot differ.
  if (tray) tray->StopCounting();
  const int32_t found = ScoreMenu::GetFoundObjects();

  PuzzleServices::UpdateProgress();
  PuzzleServices::SetScore(puzzleId.ToString(), found);
  PuzzleServices::PostScore(puzzleId, found);
  SetPause(true);
  // The numbers are handed over before the win screen's scene is loaded, so they are in place when
  // it starts.
  PuzzleServices::ConfigureRaceWinScreen(found, ScoreMenu::GetObjectsNumber());
  if (sw::SceneManager::IsRegistered(WIN_SCREEN_SCENE)) {
    sw::SceneManager::LoadScene(WIN_SCREEN_SCENE, sw::LoadSceneMode::Additive);
  } else {
    sw::Log::Warning("the win screen is not part of this build; the race stays on screen");
  }
  Progression::Helper::UpdateKeys();
  // Every record of the race is written: on disk now, before the win screen's animations.
  PuzzleServices::SaveVictoryRecords();
  TrackGameEnd("win", found);
  sw::Log::Info("race {} ended: {} of {} objects found", puzzleId.ToString(), found,
                ScoreMenu::GetObjectsNumber());
}

void RacerManager::OpenRaceOfWorld(int32_t world) {
  SetCurrentExercise(world);
  startingSource = "win screen";
  const auto& catalogue = CategoriesManager::GetOrCreate().categoriesInfo;
  if (catalogue) {
    for (size_t c = 0; c < catalogue->size(); ++c) {
      const CategoryInfo& category = (*catalogue)[c];
      // The first race category with any puzzles is used. Skipping empty ones also keeps size() -
      // 1 below from wrapping round.
      if (ParsePuzzleType(category.type) != PuzzleType::Racer || category.puzzles.empty()) continue;
      const size_t last = category.puzzles.size() - 1;
      // With five races, world 3 gives entry 2, world 0 is raised to 1 and gives entry 0, and
      // world 9 is cut to the last entry, 4.
      const size_t entry = std::min(static_cast<size_t>(std::max(world, 1) - 1), last);
      const PuzzleEntry& race = category.puzzles[entry];
      BundleLoader::Open(OpenRequest{PuzzleType::Racer, PuzzleId(race.app_uid), static_cast<int32_t>(c),
                                     race.url, Orientation::PORTRAIT});
      return;
    }
  }
  sw::Log::Error("brask error: the catalogue has no race for world {}", world);
}

void RacerManager::Replay() {
  startingSource = "replay";
  // The bundle was released when the strip was built: the race opens afresh,
  // through the bundle loader like every puzzle.
  BundleLoader::Open(OpenRequest{PuzzleType::Racer, puzzleId, categoryIndex,
                                 CategoriesManager::ServerPathOf(puzzleId.ToString(), categoryIndex),
                                 Orientation::LANDSCAPE});
}

void RacerManager::CloseGame(std::string_view endingReason, int score) {
  if (leaving_) return;
  // Set before the sequence is killed: from here on EndGame() returns at once, so leaving stores
  // no score and opens no win screen.
  leaving_ = true;
  (void)endingReason;
  (void)score;
  sequence.Kill();
  PuzzleServices::LoadSceneThroughLoadingScreen(MENU_SCENE);
}

double RacerManager::CountdownLeft() const {
  if (!sequence) return countdownDuration_;
  if (ended_) return 0;
  // With a 3-second countdown, 1 second elapsed leaves 2; during the scroll the difference is
  // negative and is held at 0.
  return std::max(0.0, countdownDuration_ - sequence.Elapsed());
}

double RacerManager::RemainingTime() const {
  if (ended_) return 0;
  if (!sequence) return RACE_DURATION;
  // Time spent in the countdown does not count: with 3 seconds of it, 2 elapsed still leaves 60,
  // and 23 elapsed leaves 40. The upper limit keeps the result from falling below 0.
  const double scrolled = std::clamp(sequence.Elapsed() - countdownDuration_, 0.0, double(RACE_DURATION));
  return RACE_DURATION - scrolled;
}

}  // namespace sprig
