/*
 * Runs the win screen as a chain of steps, from fading in to showing the buttons. A caller stores
 * the result in shared configuration before the scene loads; Start reads it, sets up the panel and
 * stars for the puzzle kind, and queues the steps. When a step is over, its event calls NextStep,
 * which starts the following one. Replay, next and home then leave through the hooks in
 * WinScreenNavigation, using the played puzzle and the successor that CheckNextEnabled recorded.
 */
#include "game/winscreen/WinScreenManager.h"

#include "engine/assets/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/progression/CatalogueView.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenServices.h"
#include "game/winscreen/WinScreenStar.h"
#include "game/winscreen/WinScreenStep.h"

namespace sprig {

WinScreenManager::WinScreenManager() = default;
WinScreenManager::~WinScreenManager() = default;

// Must run before the scene's Start, which reads these values once. The number of stars already
// collected is not touched here and keeps its earlier value.
void WinScreenManager::ConfigureForSprigwells(PuzzleType puzzleType, int score, int secondsElapsed,
                                              Orientation orientation) {
  type = puzzleType;
  totalNumberOfStarsInThisRun = score;
  timeElapsedInSeconds = secondsElapsed;
  isConfigured = true;
  // From every puzzle's own orientation: a portrait win after a landscape one is shown upright.
  landscapeMode = orientation == Orientation::LANDSCAPE;
}

void WinScreenManager::ConfigureForRacer(int score) {
  foundObjectsInRacer = score;
  type = PuzzleType::Racer;
  landscapeMode = false;
  isConfigured = true;
}

// Clearing isConfigured matters most: a screen that starts afterwards returns from Start at once,
// with no steps and no sharedInstance.
void WinScreenManager::ResetConfiguration() {
  type = PuzzleType::Normal;
  totalNumberOfStarsInThisRun = 3;
  numberOfStarsAlreadyCollected = 1;
  timeElapsedInSeconds = 0;
  foundObjectsInRacer = 0;
  landscapeMode = false;
  isConfigured = false;
  id = PuzzleId();
  category = 0;
}

void WinScreenManager::Dump(sw::DumpFields& out) const {
  out.Add("type", ToString(type));
  out.Add("stars", totalNumberOfStarsInThisRun);
  out.Add("seconds", timeElapsedInSeconds);
  out.Add("isNextButtonEnabled", isNextButtonEnabled);
  out.Add("stepsLeft", queue_.size());
  out.Add("lastStep", stepLog_.empty() ? std::string() : stepLog_.back().kind);
}

// Null until UsePanel has chosen a panel; WinScreenLayer then falls back to the button it found
// itself.
sw::Object* WinScreenManager::homeButton() const {
  sw::Object* panel = panel_.get();
  return panel ? panel->FindChild("WSHomeButton") : nullptr;
}

// The order matters. Rotation needs both button panels, and the kind-specific start destroys one
// of them. That start also finds the next button, so checking and greying it come later. The step
// events are connected before the first NextStep, so a step that finishes immediately still
// continues the chain.
void WinScreenManager::Start() {
  if (!isConfigured) return;
  sharedInstance_ = this;
  startTime_ = sw::Time::time();
  // The puzzle's bundle is no longer needed; what was made from it stays on screen below.
  sw::Bundle::ReleaseAll(false);
  for (auto* emitter : {confetti.get(), subConfetti.get(), starsParticle.get(), confetti_gold.get(),
                        subConfetti_gold.get()}) {
    if (emitter) emitter->Stop();
  }
  if (landscapeMode) RotateForLandscapeMode();
  if (type == PuzzleType::Racer) {
    RacerStart();
  } else {
    SprigwellsStart();
  }
  isNextButtonEnabled = CheckNextEnabled();
  if (!isNextButtonEnabled) DisableNextButton();
  for (auto& step : steps_) {
    step->OnStepOver.Add(this, [this] { NextStep(); });
  }
  NextStep();
}

void WinScreenManager::Update() {
  // FitToScreen records the screen version only once the canvas has a height, so this retries each
  // frame until layout is done and then rests until the screen changes.
  if (sw::Engine::Get().screenVersion() != fittedForScreen_) FitToScreen();
}

void WinScreenManager::FitToScreen() {
  sw::Object* card = popup.get();
  sw::Object* canvas = card ? card->parent() : nullptr;
  if (!canvas) return;
  const float half = canvas->transform().rect().height / 2;
  if (half <= 0) return;  // laid out in the next frame
  fittedForScreen_ = sw::Engine::Get().screenVersion();
  // The resting height is taken once, before any scaling. Reading it again on a later fit would
  // apply the new scale to an already scaled position, and the card would drift.
  if (!cardRestY_) cardRestY_ = card->transform().anchoredPosition().y;
  const float restY = *cardRestY_;
  float scale = 1;
  sw::Object* row = buttonsWithNext.get();
  sw::Object* race = row ? row->FindChild(RACE_BUTTON_NAME) : nullptr;
  // Sideways the race button follows the row; the other kinds have none.
  if (!landscapeMode && race && race->activeSelf()) {
    // Distance from the canvas centre down to the race button's lower edge, at scale 1. With
    // made-up numbers: card at 50, row at -500, button at -250 and 200 high give -(50 - 500 - 250
    // - 100) = 800.
    const float below = -(restY + row->transform().anchoredPosition().y +
                          race->transform().anchoredPosition().y - race->transform().rect().height / 2);
    // If half - MARGIN were 720 in that example, the scale would be 0.9. The card's offset shrinks
    // with the card, so the whole distance becomes 800 * 0.9 = 720 and the edge lands on the
    // margin.
    if (below > half - MARGIN) scale = (half - MARGIN) / below;
  }
  card->transform().SetAnchoredPosition({card->transform().anchoredPosition().x, restY * scale});
  card->transform().SetLocalScale({scale, scale, 1});
}

void WinScreenManager::OnDestroy() {
  // A newer screen may have registered itself by now; its pointer must survive the end of this
  // one.
  if (sharedInstance_.get() == this) sharedInstance_.reset();
  // The queue holds plain pointers into steps_. Emptied, it gives a late step-over event nothing
  // to start.
  queue_.clear();
}

// The child order of the container becomes the star order, which the filling relies on. Children
// without a WinScreenStar are skipped, and without a container the list stays empty.
void WinScreenManager::TakeStarMarkers() {
  stars.clear();
  sw::Object* container = starsContainer.get();
  if (!container) return;
  for (size_t i = 0; i < container->childCount(); ++i) {
    if (auto* star = container->child(i)->GetComponent<WinScreenStar>()) stars.emplace_back(star);
  }
}

void WinScreenManager::UsePanel(sw::Object* panel) {
  panel_ = panel;
  // The other panel never shows: it goes, so that its buttons cannot be mistaken for this one's.
  for (sw::Object* other : {buttonsWithNext.get(), buttonsNoNext.get()}) {
    if (other && other != panel) {
      // Hidden at once as well as destroyed, so it does not depend on when the destruction takes
      // effect.
      other->SetActive(false);
      sw::Object::Destroy(other);
    }
  }
}

void WinScreenManager::SprigwellsStart() {
  WinScreenServices::PlaySound(Audio::Sounds::WinScreen);
  if (racerCup) racerCup->SetActive(false);
  if (racerScoreSection) racerScoreSection->SetActive(false);
  if (confetti) confetti->Play();
  if (subConfetti) subConfetti->Play();

  TakeStarMarkers();
  // More stars than markers cannot be shown, so the score is capped at the number of markers.
  const int earned = std::min<int>(totalNumberOfStarsInThisRun, static_cast<int>(stars.size()));
  const int alreadyCollected = std::max(numberOfStarsAlreadyCollected, 0);
  for (size_t i = 0; i < stars.size(); ++i) {
    WinScreenStar* star = stars[i].get();
    if (!star) continue;
    const int index = static_cast<int>(i);
    star->isFilled = index < earned;
    // With three markers, a score of 2 and 1 collected before, the first star is filled but not
    // new, the second is filled and new, and the third stays empty.
    star->isNew = index >= alreadyCollected && index < earned;
  }

  if (buttonsWithNext) playNextButton = buttonsWithNext->FindChild("PlayNextButton");
  const bool withNext =
      type == PuzzleType::Normal || type == PuzzleType::Featured || type == PuzzleType::Racer;
  // Daily and monthly puzzles have no successor to offer, so they use the panel without a next
  // button.
  sw::Object* panel = withNext ? buttonsWithNext.get() : buttonsNoNext.get();
  UsePanel(panel);

  // Creation order is playing order. The steps live in steps_ for as long as the screen does,
  // while queue_ only borrows them and shrinks as they start.
  steps_.push_back(std::make_unique<WinScreenStepFadeIn>(*this));
  steps_.push_back(std::make_unique<WinScreenStepShowLabel>(*this, TimeCounter.get(), timeElapsedInSeconds,
                                                            TimeStars.get()));
  steps_.push_back(std::make_unique<WinScreenStepShowStars>(*this));
  steps_.push_back(std::make_unique<WinScreenStepFillStars>(*this));
  steps_.push_back(std::make_unique<WinScreenStepShowButtonsBar>(*this, panel, true));
  steps_.push_back(std::make_unique<WinScreenStepShowButtons>(*this, panel));
  for (auto& step : steps_) queue_.push_back(step.get());
}

void WinScreenManager::RacerStart() {
  WinScreenServices::PlaySound(Audio::Sounds::WinScreen);
  if (timePanel) timePanel->SetActive(false);
  if (starsContainer) starsContainer->SetActive(false);
  if (confetti) confetti->Play();
  if (subConfetti) subConfetti->Play();
  // The counter starts at zero of the number to find, although the number found is already known
  // from the configuration.
  if (racerScore) racerScore->SetText(fmt::format("0/{}", WinScreenNavigation::CurrentRaceCounts().toFind));

  // The star steps work on the markers as the scene has them: hidden, they only pause.
  TakeStarMarkers();
  if (buttonsWithNext) playNextButton = buttonsWithNext->FindChild("PlayNextButton");
  sw::Object* panel = buttonsWithNext.get();
  UsePanel(panel);
  // Replay and next already lead to races.
  if (sw::Object* race = panel ? panel->FindChild(RACE_BUTTON_NAME) : nullptr) race->SetActive(false);

  steps_.push_back(std::make_unique<WinScreenStepFadeIn>(*this));
  steps_.push_back(std::make_unique<WinScreenStepShowStars>(*this));
  steps_.push_back(std::make_unique<WinScreenStepFillStars>(*this));
  // This step takes the place that the time label has in the other sequence, but comes after the
  // star steps.
  steps_.push_back(std::make_unique<WinScreenStepFillRacerBar>(*this));
  steps_.push_back(std::make_unique<WinScreenStepShowButtonsBar>(*this, panel, true));
  steps_.push_back(std::make_unique<WinScreenStepShowButtons>(*this, panel));
  for (auto& step : steps_) queue_.push_back(step.get());
}

void WinScreenManager::NextStep() {
  if (queue_.empty()) return;
  WinScreenStep* step = queue_.front();
  // Removed and logged before TurnOn, because a step that is over at once calls NextStep again
  // from inside it. The nested call must see the following step at the front, and the log must
  // keep the starting order.
  queue_.pop_front();
  stepLog_.push_back({step->kind(), sw::Time::time()});
  step->TurnOn();
}

// Looks for the played puzzle in its own category and records the one after it. At index 4 of 10
// the next is index 5; at index 9 there is none, and the search does not move on to another
// category. The nextPuzzle fields are set only when the result is true, so PlayNext checks
// isNextButtonEnabled before using them.
bool WinScreenManager::CheckNextEnabled() {
  if (type != PuzzleType::Normal && type != PuzzleType::Featured && type != PuzzleType::Racer) return false;
  const PlayedPuzzle played = WinScreenNavigation::CurrentPuzzle();
  const auto categories = CatalogueView::Categories();
  // The sign is tested first: a negative category cast to size_t would become a huge number.
  if (played.category < 0 || static_cast<size_t>(played.category) >= categories.size()) return false;
  const auto& puzzles = categories[static_cast<size_t>(played.category)].puzzles;
  const std::string current = played.id.ToString();
  for (size_t i = 0; i < puzzles.size(); ++i) {
    if (puzzles[i].appUid != current) continue;
    if (i + 1 >= puzzles.size()) return false;
    nextPuzzleId = puzzles[i + 1].appUid;
    nextPuzzleUrl = puzzles[i + 1].url;
    nextPuzzleCategory = played.category;
    return true;
  }
  return false;
}

void WinScreenManager::DisableNextButton() {
  sw::Object* next = playNextButton.get();
  // The chosen panel may have no next button, as it was looked up in the row that UsePanel removes
  // for some kinds.
  if (!next) return;
  if (auto* button = next->GetComponent<sw::Button>()) {
    // Greyed by its own colour, not by the button's faded disabled look.
    button->SetTransition(sw::Selectable::Transition::None);
    button->SetInteractable(false);
  }
  if (auto* image = next->GetComponent<sw::Image>()) {
    image->SetColor(sw::Color{DISABLED_GREY, DISABLED_GREY, DISABLED_GREY, 1});
  }
}

void WinScreenManager::Open(bool next) {
  const PlayedPuzzle played = WinScreenNavigation::CurrentPuzzle();
  OpenRequest request;
  request.type = type;
  // The next puzzle is requested with the orientation and kind of the one just played, since the
  // catalogue lookup kept just its id, address and category.
  request.orientation = played.orientation;
  if (next) {
    id = PuzzleId(nextPuzzleId);
    category = nextPuzzleCategory;
    request.url = nextPuzzleUrl.value_or("");
  } else {
    id = played.id;
    category = played.category;
  }
  request.id = id;
  request.category = category;
  auto& hook = next ? WinScreenNavigation::onNext : WinScreenNavigation::onReplay;
  // id and category have already been updated at this point; without a hook the error is logged
  // and the win screen stays open.
  if (!hook) {
    sw::Log::Error("brask error: no bundle loader installed; cannot open puzzle {} of category {}",
                   id.ToString(), category);
    return;
  }
  hook(request);
}

void WinScreenManager::PlayAgain() {
  Open(false);
}

void WinScreenManager::PlayNext() {
  // Guards calls that do not come through the greyed button, and keeps Open from using a successor
  // that was never recorded.
  if (!isNextButtonEnabled) return;
  Open(true);
}

void WinScreenManager::GoHome() {
  if (WinScreenNavigation::onHome) {
    WinScreenNavigation::onHome();
  } else {
    WinScreenNavigation::LoadScene(MENU_SCENE_NAME);
  }
}

void WinScreenManager::RotateForLandscapeMode() {
  // In screen-centred coordinates: what was at the top of the portrait screen
  // goes to the right edge, and the emitters aim and fall a quarter turn
  // clockwise, towards what is "down" for a player holding the device sideways.
  for (auto* emitter : {confetti.get(), subConfetti.get(), starsParticle.get(), confetti_gold.get(),
                        subConfetti_gold.get()}) {
    if (!emitter) continue;
    sw::Transform& t = emitter->transform();
    sw::Vec2 p = t.anchoredPosition();
    // Swapping the axes sends a top-centre point such as (0, 800) to (800, 0), at the right.
    t.SetAnchoredPosition({p.y, p.x});
    emitter->shapeRotation -= 90;
    // A quarter turn clockwise maps (x, y) to (y, -x): a pull of (0, -10) becomes (-10, 0), so the
    // particles fall to the left.
    emitter->gravity = {emitter->gravity.y, -emitter->gravity.x};
  }
  for (auto& piece : backdrop) {
    if (!piece) continue;
    sw::Vec2 p = piece->transform().anchoredPosition();
    piece->transform().SetAnchoredPosition({p.y, p.x});
  }
  if (sw::Object* card = popup.get()) {
    card->transform().SetAnchoredPosition({120, 0});
    card->transform().SetLocalRotation(-90);
  }
  if (buttonsNoNext && buttonsWithNext) {
    // Both rows get the same place on screen before it is known which will be kept, so UsePanel
    // can choose either.
    buttonsNoNext->transform().SetPosition(buttonsWithNext->transform().position());
    buttonsNoNext->transform().SetRotation(-90);
  }
  // Under the row is off the screen's edge sideways: the race button follows the row instead.
  if (sw::Object* race = buttonsWithNext ? buttonsWithNext->FindChild(RACE_BUTTON_NAME) : nullptr) {
    race->transform().SetAnchoredPosition({650, 0});
  }
}

}  // namespace sprig
