#include "game/puzzle/PuzzleServices.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/app/CustomGlobals.h"
#include "game/audio/SoundManager.h"
#include "game/localization/LocalizationHelper.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"
#include "game/settings/LarkmoorRateUs.h"

namespace sprig {

void PuzzleServices::PlaySound(std::string_view name) { Audio::SoundManager::Play(name); }

std::string PuzzleServices::LocalizedString(std::string_view key) {
  return LocalizationHelper::GetLocalizedString(key);
}

// Stand-in until the word list of object names is read: the packaged tables,
// which give the key itself (the English name) for object names.
std::string PuzzleServices::LocalizedWord(std::string_view key) { return LocalizationHelper::GetLocalizedString(key); }

void PuzzleServices::SetScore(const std::string& puzzleId, int stars) { StarSystemManager::SetScore(puzzleId, stars); }

void PuzzleServices::UpdateProgress() { ProgressionUtils::UpdateProgress(); }

// Stand-in until the API client exists: the score request the program installs
// for the score merge, run on the score keeper's own object so that leaving
// the puzzle does not stop it.
void PuzzleServices::PostScore(const PuzzleId& puzzleId, int stars) {
  StarSystemManager* keeper = StarSystemManager::Instance();
  if (keeper && StarSystemManager::scoreSender) {
    keeper->StartRoutine(StarSystemManager::scoreSender(puzzleId, stars));
    return;
  }
  sw::Log::Info("score of puzzle {} kept locally; no score upload is installed", puzzleId.ToString());
}

void PuzzleServices::IncrementRateUsCount() { LarkmoorSDK::LarkmoorRateUs::IncrementEventCount(); }

// Stand-in until the daily challenges exist.
void PuzzleServices::SetCurrentChallengeAsCompleted(int stars) {
  sw::Log::Info("daily challenge completed with {} stars (no daily challenge keeper yet)", stars);
}

// Stand-in until the win screen exists.
void PuzzleServices::ConfigureWinScreen(PuzzleType type, int stars, int seconds, Orientation orientation) {
  sw::Log::Info("win screen: {} puzzle, {} stars, {} s, {}", ToString(type), stars, seconds, ToString(orientation));
}

// Stand-ins until the loading screen exists: nothing is ever showing, and a
// load stops every animation and replaces the open scenes.
bool PuzzleServices::IsLoadingScreenShowing() { return false; }

void PuzzleServices::LoadSceneThroughLoadingScreen(const std::string& sceneName) {
  if (!sw::SceneManager::IsRegistered(sceneName)) {
    sw::Log::Error("brask error: no scene named '{}' to load", sceneName);
    return;
  }
  sw::Tweens::KillAll();
  sw::SceneManager::LoadScene(sceneName);
}

bool PuzzleServices::AutomaticWinButtonEnabled() {
  return CustomGlobals::Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME;
}

}  // namespace sprig
