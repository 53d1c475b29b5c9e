/*
 * Answers what the win screen asks about the finished game and takes it to other scenes, trying an
 * installed hook before the built-in fallback. The queries read class-wide values at the moment of
 * the call, so a result handed over before the scene loads is still there. The race total has a
 * store of its own because the screen's configuration holds only the found count.
 */
#include "game/winscreen/WinScreenNavigation.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/board/PuzzleManager.h"
#include "game/furniture/LoadingScreen.h"
#include "game/winscreen/WinScreenManager.h"

namespace sprig {
namespace {

int32_t& RaceToFind() {
  static int32_t toFind = 0;
  return toFind;
}

}  // namespace

void WinScreenNavigation::SetRaceObjectsToFind(int32_t toFind) {
  RaceToFind() = toFind;
}

PlayedPuzzle WinScreenNavigation::CurrentPuzzle() {
  if (playedPuzzle) return playedPuzzle();
  return PlayedPuzzle{PuzzleManager::puzzleType, PuzzleManager::puzzleId, PuzzleManager::categoryIndex,
                      PuzzleManager::orientation, PuzzleManager::currentWeekIndex};
}

RaceCounts WinScreenNavigation::CurrentRaceCounts() {
  if (raceCounts) return raceCounts();
  return RaceCounts{WinScreenManager::foundObjectsInRacer, RaceToFind()};
}

void WinScreenNavigation::LoadScene(const std::string& sceneName) {
  if (loadScene) {
    loadScene(sceneName);
    return;
  }
  LoadingScreen::LoadSceneCovered(sceneName);
}

void WinScreenNavigation::Reset() {
  playedPuzzle = nullptr;
  raceCounts = nullptr;
  onReplay = nullptr;
  onNext = nullptr;
  onHome = nullptr;
  onSuperChallenge = nullptr;
  onRace = nullptr;
  loadScene = nullptr;
  // The found count lives in WinScreenManager and keeps its value here.
  RaceToFind() = 0;
}

}  // namespace sprig
