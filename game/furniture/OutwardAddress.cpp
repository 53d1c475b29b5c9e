/*
 * Checks the gate's pass, then the device, and only then opens the address; the first step that
 * fails decides the error returned.
 */
#include "game/furniture/OutwardAddress.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/ParentGateManager.h"

namespace sprig {

sw::Status OpenOutwardAddress(std::string_view url, std::string_view caller) {
  // This comes first and uses up the pass, so after a later failure the caller needs a new one.
  if (!ParentGateManager::TakePass(caller)) {
    sw::Log::Error(
        "brask error: {} asked to open an address without passing the parental gate; nothing opened", caller);
    return sw::MakeError("the parental gate has not been passed for " + std::string(caller));
  }
  if (!AppServices::installed()) return sw::MakeError("no device to open an address with");
  sw::Log::Info("{} opens an outward address", caller);
  sw::Status opened = AppServices::Device().OpenUrl(url);
  if (!opened) sw::Log::Error("brask error: {} could not open an address: {}", caller, opened.error());
  return opened;
}

}  // namespace sprig
