#include "game/content/AccountProgress.h"

#include "engine/core/Log.h"
#include "game/content/DailyChallengesManager.h"
#include "game/progression/ProgressionUtils.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {

void AccountProgress::Forget() {
  ProgressionUtils::ResetProgress();
  DailyChallengesManager::RemoveCompletedDailyChallengesFromPlayerPref();
  // Last: what shows progress is built again once all of it is gone.
  if (StarSystemManager* stars = StarSystemManager::Instance()) {
    stars->ResetScores();
  } else {
    sw::Log::Warning("account change: no score keeper is running; the local scores stay");
  }
}

}  // namespace sprig
