#include "game/board/PuzzleServices.h"

#include "game/content/DailyChallengesManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundManager.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/CustomGlobals.h"
#include "game/furniture/LoadingScreen.h"
#include "game/localization/LocalizationHelper.h"
#include "game/localization/SprigwellsLocalizationManager.h"
#include "game/progression/LarkmoorRateUs.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "game/progression/StatusLogManager.h"

namespace sprig {

bool PuzzleServices::IsCataloguePuzzle(const std::string& puzzleId) {
  const auto& catalogue = CategoriesManager::GetOrCreate().categoriesInfo;
  if (!catalogue) return false;
  for (const CategoryInfo& category : *catalogue) {
    if (ParsePuzzleType(category.type) != PuzzleType::Normal) continue;
    for (const PuzzleEntry& e : category.puzzles) {
      if (e.app_uid == puzzleId) return true;
    }
  }
  return false;
}

void PuzzleServices::PlaySound(std::string_view name) {
  Audio::SoundManager::Play(name);
}

void PuzzleServices::SayWord(std::string_view wordKey) {
  Audio::SoundManager::SayWord(wordKey);
}

void PuzzleServices::PrepareWords(const std::vector<std::string>& wordKeys) {
  Audio::SoundManager::PrepareWords(wordKeys);
}

std::string PuzzleServices::LocalizedString(std::string_view key) {
  return LocalizationHelper::GetLocalizedString(key);
}

// The word list's shared manager: the one the game started, or one made now
// (it then asks once for a newer list, as at start-up). Offline and before any
// download it answers from the list that ships in the package.
std::string PuzzleServices::LocalizedWord(std::string_view key) {
  return SprigwellsLocalizationManager::GetInstance().GetLocalizedWord(key);
}

void PuzzleServices::SetScore(const std::string& puzzleId, int stars) {
  StarSystemManager::SetScore(puzzleId, stars);
}

void PuzzleServices::UpdateStatusLog() {
  StatusLogManager::SaveNow();
}

void PuzzleServices::UpdateProgress() {
  ProgressionUtils::UpdateProgress();
}

// The API client's score request (installed as scoreSender while an ApiManager
// exists), run on the score keeper's own object so that leaving the puzzle
// does not stop it.
void PuzzleServices::PostScore(const PuzzleId& puzzleId, int stars) {
  StarSystemManager* keeper = StarSystemManager::Instance();
  if (keeper && StarSystemManager::scoreSender) {
    keeper->StartRoutine(StarSystemManager::scoreSender(puzzleId, stars));
    return;
  }
  sw::Log::Info("score of puzzle {} kept locally; no score upload is installed", puzzleId.ToString());
}

void PuzzleServices::IncrementRateUsCount() {
  LarkmoorSDK::LarkmoorRateUs::IncrementEventCount();
}

void PuzzleServices::SetCurrentChallengeAsCompleted(int stars) {
  sw::Log::Info("daily challenge completed with {} stars", stars);
  DailyChallengesManager::SetCurrentChallengeAsCompleted(stars);
}

void PuzzleServices::SaveVictoryRecords() {
  ProgressionUtils::SaveVictoryRecords();
}

void PuzzleServices::ConfigureWinScreen(PuzzleType type, int stars, int seconds, Orientation orientation) {
  if (winScreenForPuzzle) winScreenForPuzzle(type, stars, seconds, orientation);
}

void PuzzleServices::ConfigureRaceWinScreen(int found, int toFind) {
  if (winScreenForRace) winScreenForRace(found, toFind);
}

bool PuzzleServices::IsLoadingScreenShowing() {
  return LoadingScreen::isLoading;
}

void PuzzleServices::LoadSceneThroughLoadingScreen(const std::string& sceneName) {
  LoadingScreen::LoadSceneCovered(sceneName);
}

bool PuzzleServices::AutomaticWinButtonEnabled() {
  return CustomGlobals::Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME;
}

}  // namespace sprig
