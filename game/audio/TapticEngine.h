#pragma once
// Short vibration patterns asked for by meaning. Each operation hands one token
// to the platform's haptic bridge (AppServices::Device()); where the platform
// has no haptic engine the device only records the call, and nothing else
// happens. Never fails.

#include <string_view>

namespace sprig {

class TapticEngine {
 public:
  static void TriggerWarning();          // "warning"
  static void TriggerError();            // "error"
  static void TriggerSuccess();          // "success"
  static void TriggerLight();            // "light"
  static void TriggerMedium();           // "medium"
  static void TriggerHeavy();            // "heavy"
  static void TriggerSelectionChange();  // "selectionChange"

  // Hands a token to the bridge; a token the bridge does not know is ignored.
  static void CallFunction(std::string_view arg);
};

}  // namespace sprig
