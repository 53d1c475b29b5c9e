#include "game/content/AccountProgress.h"

#include "engine/core/Log.h"
#include "game/content/DailyChallengesManager.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"
#include "game/progression/CatalogueView.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

// The catalogue's puzzles the device holds a result for.
int ResultsOnTheDevice() {
  int results = 0;
  for (const CatalogueCategory& category : CatalogueView::Categories()) {
    for (const CataloguePuzzle& puzzle : category.puzzles)
      results += StarSystemManager::GetScore(puzzle.appUid) > 0;
  }
  return results;
}

}  // namespace

void AccountProgress::Forget() {
  CustomPlayerPrefs::DeleteKey(PrefKeys::ACCOUNT_CHANGE_PENDING_TAG);
  ProgressionUtils::ResetProgress();
  DailyChallengesManager::RemoveCompletedDailyChallengesFromPlayerPref();
  // Last: what shows progress is built again once all of it is gone.
  if (StarSystemManager* stars = StarSystemManager::Instance()) {
    stars->ResetScores();
  } else {
    sw::Log::Warning("account change: no score keeper is running; the local scores stay");
  }
}

void AccountProgress::ForgetWhenTheAccountsScoresArrive() {
  CustomPlayerPrefs::SetBool(PrefKeys::ACCOUNT_CHANGE_PENDING_TAG, true);
  CustomPlayerPrefs::Save();
  sw::Log::Info("account change: the progress on the device stays until the account's scores arrive");
}

bool AccountProgress::IsChangePending() {
  return CustomPlayerPrefs::GetBool(PrefKeys::ACCOUNT_CHANGE_PENDING_TAG, false);
}

void AccountProgress::BeforeScoresMerge() {
  if (!IsChangePending()) return;
  sw::Log::Info(
      "account change: the account's scores arrived; the player before had results on {} puzzles here",
      ResultsOnTheDevice());
  Forget();
}

void AccountProgress::KeepOnTheDevice() {
  // A login that waited for its account's scores gave way to this: what the device shows is
  // its own again, and the next account's first scores must not forget it for that login.
  CustomPlayerPrefs::DeleteKey(PrefKeys::ACCOUNT_CHANGE_PENDING_TAG);
  CustomPlayerPrefs::Save();
  sw::Log::Info("account change: the session ended; the results on {} puzzles stay on the device",
                ResultsOnTheDevice());
}

}  // namespace sprig
