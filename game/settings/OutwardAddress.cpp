/*
 * Logs the caller and the address, hands the address to the device and returns the device's status
 * unchanged; with no services installed it returns an error before logging anything.
 */
#include "game/settings/OutwardAddress.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/app/AppServices.h"

namespace sprig {

sw::Status OpenOutwardAddress(std::string_view url, std::string_view caller) {
  if (!AppServices::installed()) return sw::MakeError("no device to open an address with");
  sw::Log::Info("{} opens {}", caller, url);
  sw::Status opened = AppServices::Device().OpenUrl(url);
  if (!opened) sw::Log::Error("brask error: {} could not open an address: {}", caller, opened.error());
  return opened;
}

}  // namespace sprig
