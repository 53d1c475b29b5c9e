/*
 * Connects the won-puzzle counter to a popup that leads, through the parental gate and a
 * connection check, to the store page. Install must run first, since it sets the counter's
 * callback.
 */
#include "game/furniture/RateUsPrompt.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "game/api/EndPoints.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Sounds.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"
#include "game/progression/LarkmoorRateUs.h"

namespace sprig {

// The count must be the threshold times a power of three. With threshold 10, 30 gives 3, then 1,
// and prompts; 60 gives 6, then 2, and does not. The first check keeps `times` at 1 or more,
// without which the loop would never end on 0.
bool RateUsPrompt::IsPromptCount(int32_t count, int32_t threshold) {
  if (threshold <= 0 || count < threshold || count % threshold != 0) return false;
  int32_t times = count / threshold;
  while (times % 3 == 0) times /= 3;
  return times == 1;
}

void RateUsPrompt::Install() {
  LarkmoorSDK::LarkmoorRateUs::onPromptDue = [](int32_t count) {
    const LarkmoorSDK::LarkmoorRateUs* counter = LarkmoorSDK::LarkmoorRateUs::Instance();
    const int32_t threshold =
        counter ? counter->eventThreshold : LarkmoorSDK::LarkmoorRateUs::DEFAULT_EVENT_THRESHOLD;
    if (shownThisRun || !IsPromptCount(count, threshold) || !sw::Prefabs::Has(TEMPLATE_NAME)) return;
    shownThisRun = true;
    sw::Prefabs::Instantiate(TEMPLATE_NAME);
    sw::Log::Info("rate us: asked after {} won puzzles", count);
  };
}

void RateUsPrompt::RateButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::NavigationButton);
  ParentGateManager::OpenGate(*this);
}

void RateUsPrompt::LaterButtonCallback() {
  Audio::SoundManager::Play(Audio::Sounds::ClosingSound);
  sw::Object::Destroy(object());
}

void RateUsPrompt::OnParentGateSuccess() {
  ConnectionUtils::PerformWithConnection(*this, [this] {
    (void)OpenOutwardAddress(EndPoints::GetStoreUrl(), GetReadableName());
    sw::Object::Destroy(object());
  });
}

}  // namespace sprig
