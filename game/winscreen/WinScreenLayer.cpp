/*
 * Links the win screen's buttons and the back key to the actions behind them. Home, replay and
 * next play a sound and pass the request to the WinScreenManager, which decides what to open. The
 * super challenge and race buttons bypass it: they call a navigation hook if one is installed and
 * otherwise load the scene themselves. The back key ends in the same callback as the home button.
 */
#include "game/winscreen/WinScreenLayer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/audio/Sounds.h"
#include "game/board/PuzzleManager.h"
#include "game/furniture/LoadingScreen.h"
#include "game/progression/Progression.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenServices.h"

namespace sprig {

void WinScreenLayer::Start() {
  managerObject_ = sw::Object::FindIncludingInactive(WinScreenManager::OBJECT_NAME);
  homeButton_ = sw::Object::Find(HOME_BUTTON_NAME);
}

// Resolved anew on each call, so once the screen object is gone the callbacks still play their
// sound but do nothing more.
WinScreenManager* WinScreenLayer::Manager() const {
  sw::Object* o = managerObject_.get();
  return o ? o->GetComponent<WinScreenManager>() : nullptr;
}

sw::Object* WinScreenLayer::HomeButton() const {
  // The panel this run shows has the home button that matters; the one found at start is the fallback.
  if (WinScreenManager* m = Manager()) {
    if (sw::Object* home = m->homeButton()) return home;
  }
  return homeButton_.get();
}

void WinScreenLayer::Update() {
  if (!sw::Input::BackPressed()) return;
  // The next puzzle or a replay is loading (its download popup may be up): the key waits, as on the
  // settings screens, rather than cut the load short.
  if (LoadingScreen::isLoading) return;
  sw::Object* home = HomeButton();
  // The test is for exactly zero, so the key works as soon as the button begins to grow, not when
  // it has reached full size.
  if (!home || home->transform().localScale().x == 0) return;
  HomeButtonCallback();
}

void WinScreenLayer::HomeButtonCallback() {
  WinScreenServices::PlaySound(Audio::Sounds::BackButton);
  if (WinScreenManager* m = Manager()) m->GoHome();
}

void WinScreenLayer::PlayAgainButtonCallback() {
  WinScreenServices::PlaySound(Audio::Sounds::BackButton);
  if (WinScreenManager* m = Manager()) m->PlayAgain();
}

void WinScreenLayer::PlayNextButtonCallback() {
  WinScreenServices::PlaySound(Audio::Sounds::BackButton);
  if (WinScreenManager* m = Manager()) m->PlayNext();
}

void WinScreenLayer::PlaySuperChallengeCallback() {
  WinScreenServices::PlaySound(Audio::Sounds::PuzzleClick);
  const int32_t week = WinScreenNavigation::CurrentPuzzle().weekIndex;
  if (WinScreenNavigation::onSuperChallenge) {
    WinScreenNavigation::onSuperChallenge(week);
  } else {
    // The exercise must be selected before the scene loads, because the scene name alone does not
    // say which puzzle was chosen.
    PuzzleManager::SetCurrentExercise(SUPER_CHALLENGE_EXERCISE_INDEX, week, false);
    WinScreenNavigation::LoadScene(WinScreenManager::PUZZLE_SCENE_NAME);
  }
}

void WinScreenLayer::PlayRacerCallback() {
  WinScreenServices::PlaySound(Audio::Sounds::PuzzleClick);
  // Races belong to a world, so the week of the puzzle just played is converted first; the
  // fallback load does not pass the world on.
  const int32_t world = Progression::Helper::GetWorldFromWeek(WinScreenNavigation::CurrentPuzzle().weekIndex);
  if (WinScreenNavigation::onRace) {
    WinScreenNavigation::onRace(world);
  } else {
    WinScreenNavigation::LoadScene(WinScreenManager::RACER_SCENE_NAME);
  }
}

}  // namespace sprig
