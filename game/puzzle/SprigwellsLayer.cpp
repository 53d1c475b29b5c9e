/*
 * Turns the puzzle screen's button presses into calls on the SprigwellsManager instance and on the
 * tray, hint button and animations it holds. Each handler fetches the instance anew and copes when
 * there is none. Pausing and resuming change the pause panel and the manager together, and a hint
 * locks the hidden objects until its circle animation has ended.
 */
#include "game/puzzle/SprigwellsLayer.h"

#include "engine/core/Object.h"
#include "game/board/AnimationsManager.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PausePanel.h"
#include "game/board/PuzzleServices.h"
#include "game/puzzle/SprigwellsManager.h"

namespace sprig {

void SprigwellsLayer::HomeButtonCallback() {
  if (leaving_) return;
  leaving_ = true;
  if (SprigwellsManager* m = SprigwellsManager::GetInstance()) m->TrackGameEnd("close", 0);
  PuzzleServices::PlaySound("Back Button");
  // The win screen is not opened on the way out: the player won nothing.
  PuzzleServices::LoadSceneThroughLoadingScreen(SprigwellsManager::MENU_SCENE);
}

void SprigwellsLayer::PauseButtonCallback() {
  SprigwellsManager* m = SprigwellsManager::GetInstance();
  if (!m) return;
  if (PausePanel* panel = m->pausePanel.get()) panel->Open(SprigwellsManager::GetOrientation());
  m->SetPause(true);
}

void SprigwellsLayer::UnpauseButtonCallback() {
  SprigwellsManager* m = SprigwellsManager::GetInstance();
  if (!m) return;
  if (PausePanel* panel = m->pausePanel.get()) panel->Close();
  m->SetPause(false);
}

void SprigwellsLayer::HintButtonCallback() {
  SprigwellsManager* m = SprigwellsManager::GetInstance();
  if (!m) return;
  HintButton* button = m->hintButton.get();
  MenuObjects* tray = m->menuObjects.get();
  if (!button || !tray) return;
  if (button->GetCountdownValue() > 0) return;
  // With as many objects found as the tray counts, there is nothing left to point at.
  if (static_cast<int32_t>(tray->foundObjects.size()) == tray->GetHiddenObjectsCount()) return;

  PuzzleServices::PlaySound("Back Button");
  ++HintButton::hintsUsed;
  sw::Object* target = m->GetSelectedHiddenObject();
  tray->SetHighlight(true);
  // The lock is counted, so this one must be given back exactly once: by the callback at the end
  // of the sequence, or at once below when there is no circle.
  m->SetObjectsLock(true);

  AnimationsManager* animations = m->animationsManager.get();
  sw::Sequence hint = animations ? animations->HintCircleAnimation(target) : sw::Sequence{};
  HintCircle* circle = m->hintCircle.get();
  if (hint && circle) {
    circle->lockPending = true;
    sw::Ref<HintCircle> c(circle);
    hint.AppendCallback([c] {
      if (HintCircle* hc = c.get()) hc->lockPending = false;
      if (SprigwellsManager* sm = SprigwellsManager::GetInstance()) sm->SetObjectsLock(false);
      if (HintCircle* hc = c.get()) hc->Rest();
    });
  } else {
    // No circle to show: the lock is given back at once.
    m->SetObjectsLock(false);
  }
  // The cooldown starts together with the circle, not after it, and the check at the top refuses
  // further hints until it has run out.
  if (button->GetCountdownValue() == 0) {
    button->current_cooldown = HintButton::MAX_COOLDOWN;
    button->isEnabled = false;
  }
}

void SprigwellsLayer::WinButtonCallback() {
  if (!PuzzleServices::AutomaticWinButtonEnabled()) return;
  if (SprigwellsManager* m = SprigwellsManager::GetInstance()) m->Victory();
}

}  // namespace sprig
