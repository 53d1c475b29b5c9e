#include "game/winscreen/WinScreenNavigation.h"

#include "engine/core/Scene.h"
#include "game/winscreen/WinScreenManager.h"

namespace sprig {
namespace {

PlayedPuzzle& Played() {
  static PlayedPuzzle played;
  return played;
}
int32_t& RaceToFind() {
  static int32_t toFind = 0;
  return toFind;
}

}  // namespace

void WinScreenNavigation::SetPlayedPuzzle(PlayedPuzzle puzzle) {
  Played() = std::move(puzzle);
}
void WinScreenNavigation::SetRaceObjectsToFind(int32_t toFind) {
  RaceToFind() = toFind;
}

PlayedPuzzle WinScreenNavigation::CurrentPuzzle() {
  return playedPuzzle ? playedPuzzle() : Played();
}

RaceCounts WinScreenNavigation::CurrentRaceCounts() {
  if (raceCounts) return raceCounts();
  return RaceCounts{WinScreenManager::foundObjectsInRacer, RaceToFind()};
}

void WinScreenNavigation::LoadScene(const std::string& sceneName) {
  if (loadScene) {
    loadScene(sceneName);
  } else {
    sw::SceneManager::LoadScene(sceneName);
  }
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
  Played() = PlayedPuzzle{};
  RaceToFind() = 0;
}

}  // namespace sprig
