/*
 * Maps a text token to the device's haptic kind and triggers it; the named triggers are fixed
 * tokens passed through the same lookup.
 */
#include "game/audio/TapticEngine.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/foundation/AppServices.h"

namespace sprig {

void TapticEngine::TriggerWarning() {
  CallFunction("warning");
}
void TapticEngine::TriggerError() {
  CallFunction("error");
}
void TapticEngine::TriggerSuccess() {
  CallFunction("success");
}
void TapticEngine::TriggerLight() {
  CallFunction("light");
}
void TapticEngine::TriggerMedium() {
  CallFunction("medium");
}
void TapticEngine::TriggerHeavy() {
  CallFunction("heavy");
}
void TapticEngine::TriggerSelectionChange() {
  CallFunction("selectionChange");
}

void TapticEngine::CallFunction(std::string_view arg) {
  // Before the services are installed a call is dropped without a log line, since there is no
  // device to ask.
  if (!AppServices::installed()) return;
  // The spelling of the tokens comes from HapticToken(); a new kind must be added to this list, or
  // its token ends in the warning below.
  for (sw::HapticKind kind :
       {sw::HapticKind::Warning, sw::HapticKind::Error, sw::HapticKind::Success, sw::HapticKind::Light,
        sw::HapticKind::Medium, sw::HapticKind::Heavy, sw::HapticKind::SelectionChange}) {
    if (sw::HapticToken(kind) == arg) {
      AppServices::Device().TriggerHaptic(kind);
      return;
    }
  }
  sw::Log::Warning("Haptics: unknown token \"{}\" ignored", arg);
}

}  // namespace sprig
