#include "game/board/PuzzleManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/board/HintButton.h"
#include "game/board/PausePanel.h"

namespace sprig {

Sprites LoadImages(sw::Bundle& bundle, const char* name) {
  auto kind = bundle.KindOf(name);
  if (!kind) return {};
  if (*kind == sw::BundleAssetKind::Sheet) {
    auto sheet = bundle.LoadSheet(name);
    if (sheet) return *sheet;
    sw::Log::Error("brask error: the images '{}' of bundle '{}' cannot be read: {}", name, bundle.name(),
                   sheet.error());
    return {};
  }
  if (*kind == sw::BundleAssetKind::Sprite) {
    if (auto sprite = bundle.LoadSprite(name)) return {*sprite};
  }
  return {};
}
namespace {

// The bundle handed over waits in a class-wide value until the scene takes
// it; it must not outlive the engine (a bundle closed during the program's
// final clean-up would find the registry of open bundles already gone).
struct HandOverGuard {
  ~HandOverGuard() { PuzzleManager::puzzleBundle.reset(); }
};

}  // namespace

void PuzzleManager::PrepareSceneWithPuzzle(PuzzleType type, PuzzleId id, int32_t category,
                                           std::shared_ptr<sw::Bundle> bundle) {
  sw::Engine::Get().Service<HandOverGuard>();
  puzzleType = type;
  puzzleId = std::move(id);
  categoryIndex = category;
  puzzleBundle = std::move(bundle);
  // Its pictures decode on worker threads while the loading screen animates.
  if (puzzleBundle) puzzleBundle->DecodePicturesAhead();
}

void PuzzleManager::SetCurrentExercise(int32_t index, int32_t week, bool isFromMainPage) {
  currentExerciseIndex = index;
  currentWeekIndex = week;
  isSuperChallenge = index == 6;
  isMainPagePuzzle = isFromMainPage;
  HintButton::hintsUsed = 0;
}

void PuzzleManager::SetCurrentExerciseWithMonthlyPuzzle() {
  isMonthlyPuzzle = true;
  HintButton::hintsUsed = 0;
}

int PuzzleManager::StarsFor(float seconds) {
  if (seconds < ThreeStarsThreshold) return 3;
  if (seconds < TwoStarsThreshold) return 2;
  return 1;
}

bool PuzzleManager::IsPaused() const {
  PausePanel* panel = pausePanel.get();
  return panel && panel->IsOpen();
}

void PuzzleManager::SetPause(bool pause) {
  if (sw::Object* b = pauseButton.get()) {
    if (auto* button = b->GetComponent<sw::Button>()) button->SetEnabled(!pause);
  }
  if (HintButton* hint = hintButton.get()) hint->SetEnabled(!pause);
}

void PuzzleManager::Start() {
  if (sw::Object* o = sw::Object::Find("HintButton")) hintButton = o->GetComponent<HintButton>();
  pauseButton = sw::Object::Find("PauseButton");
  if (sw::Object* o = sw::Object::Find("PausePanel")) {
    pausePanel = o->GetComponent<PausePanel>();
    o->SetActive(false);
  }
}

}  // namespace sprig
