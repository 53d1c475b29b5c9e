/*
 * Turns the race screen's buttons and the back key into calls on the race controller. The paused,
 * ended and leaving states live in the controller, so handlers ask it before acting and keep no
 * state of their own. Pausing and resuming switch the panel and the controller together.
 */
#include "game/race/RacerLayer.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/board/PausePanel.h"
#include "game/board/PuzzleServices.h"
#include "game/race/RacerManager.h"
#include "game/race/ScoreMenu.h"

namespace sprig {

void RacerLayer::Start() {
  if (sw::Object* o = sw::Object::Find("RacerManager")) manager = o->GetComponent<RacerManager>();
}

RacerManager* RacerLayer::Manager() {
  // Start() may have found no controller; the shared instance set in RacerManager::Awake() then
  // serves instead.
  if (!manager) manager = RacerManager::GetInstance();
  return manager.get();
}

void RacerLayer::Update() {
  if (sw::Input::BackPressed()) AndroidHardwareBackButtonBehaviour();
}

void RacerLayer::PauseButtonCallback() {
  RacerManager* m = Manager();
  if (!m || m->isEnded() || m->isLeaving() || m->IsPaused()) return;
  if (PausePanel* panel = m->pausePanel.get()) panel->Open(Orientation::PORTRAIT);
  m->SetPause(true);
}

void RacerLayer::UnpauseButtonCallback() {
  RacerManager* m = Manager();
  if (!m || !m->IsPaused() || m->isEnded() || m->isLeaving()) return;
  PuzzleServices::PlaySound("Closing Sound");
  if (PausePanel* panel = m->pausePanel.get()) panel->Close();
  m->SetPause(false);
}

void RacerLayer::HomeButtonCallback() {
  RacerManager* m = Manager();
  if (!m || m->isLeaving() || m->isEnded()) return;
  PuzzleServices::PlaySound("Back Button");
  // CloseGame() ignores its reason and score, so the end is tracked by a call of its own.
  m->TrackGameEnd("close", 0);
  m->CloseGame("close", 0);
}

void RacerLayer::HintButtonCallback() {
  RacerManager* m = Manager();
  if (!m) return;
  PuzzleServices::PlaySound("Back Button");
  m->UseHint();
}

void RacerLayer::WinButtonCallback() {
  if (!PuzzleServices::AutomaticWinButtonEnabled()) return;
  RacerManager* m = Manager();
  if (!m || m->isEnded() || m->isLeaving() || m->IsPaused()) return;
  // The count is set first: completing the sequence runs EndGame(), which reads it as the score.
  ScoreMenu::SetFoundObjects(ScoreMenu::GetObjectsNumber());
  if (m->sequence.IsPlaying()) m->sequence.Complete();
}

void RacerLayer::AndroidHardwareBackButtonBehaviour() {
  if (PuzzleServices::IsLoadingScreenShowing()) return;
  RacerManager* m = Manager();
  if (!m || m->isEnded() || m->isLeaving()) return;
  if (m->IsPaused()) {
    m->CloseGame("close", 0);
    return;
  }
  PauseButtonCallback();
}

}  // namespace sprig
