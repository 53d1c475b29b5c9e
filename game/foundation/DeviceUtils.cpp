/*
 * Answers screen questions from the device's pixel size and density, measured anew at each call,
 * while the safe area comes from the one instance held as an engine service.
 */
#include "game/foundation/DeviceUtils.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "game/foundation/AppServices.h"

namespace sprig {
namespace {

// Held by the engine, so that a new engine run (Engine::Reset) captures again.
struct Holder {
  std::unique_ptr<DeviceUtils> instance;
};

}  // namespace

DeviceUtils::DeviceUtils() : safeArea_(AppServices::Device().SafeArea()) {}

DeviceUtils& DeviceUtils::GetInstance() {
  Holder& holder = sw::Engine::Get().Service<Holder>();
  if (!holder.instance) holder.instance = std::make_unique<DeviceUtils>();
  return *holder.instance;
}

bool DeviceUtils::IsTablet() {
  const sw::Device& device = AppServices::Device();
  const double dpi = device.Dpi();
  // Written as a negation so that a NaN density is refused along with zero and negative ones,
  // before the divisions below.
  if (!(dpi > 0)) return false;
  const double inchesWide = device.ScreenWidth() / dpi;
  const double inchesHigh = device.ScreenHeight() / dpi;
  // For example, 2048 by 1536 pixels at 264 dpi is about 9.7 inches, a tablet.
  return std::sqrt(inchesWide * inchesWide + inchesHigh * inchesHigh) > TABLET_MIN_DIAGONAL_INCHES;
}

bool DeviceUtils::IsIPhoneX() {
  const sw::Device& device = AppServices::Device();
  if (device.ScreenWidth() <= 0 || device.ScreenHeight() <= 0) return false;
  // 1125 by 2436 gives about 0.462, which counts as tall; 1080 by 1920 gives 0.5625, which does
  // not.
  return static_cast<double>(device.ScreenWidth()) / device.ScreenHeight() < TALL_SCREEN_MAX_ASPECT;
}

sw::Rect DeviceUtils::GetSafeArea() {
  return GetInstance().safeArea();
}

}  // namespace sprig
