/*
 * Keeps the win count in the preference store and takes only the threshold from the shared
 * component.
 */
#include "game/progression/LarkmoorRateUs.h"

#include "game/foundation/CustomPlayerPrefs.h"

namespace sprig::LarkmoorSDK {

void LarkmoorRateUs::Awake() {
  if (!instance_) instance_ = this;
}

void LarkmoorRateUs::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void LarkmoorRateUs::IncrementEventCount() {
  CustomPlayerPrefs::IncrementInt(EVENT_COUNT_KEY, 1);
}

int32_t LarkmoorRateUs::EventCount() {
  return CustomPlayerPrefs::GetInt(EVENT_COUNT_KEY, 0);
}

bool LarkmoorRateUs::TryToPromptRateUs() {
  const int32_t count = EventCount();
  const int32_t threshold = instance_ ? instance_->eventThreshold : DEFAULT_EVENT_THRESHOLD;
  // The count is not reset here: with threshold 5, counts 5, 6 and 7 each call onPromptDue again.
  if (count < threshold) return false;
  if (onPromptDue) onPromptDue(count);
  return true;
}

}  // namespace sprig::LarkmoorSDK
