/*
 * On very tall phones, anchors the rectangle to the safe area in the first Update that finds such
 * a screen, then stays idle.
 */
#include "game/furniture/ScreenContainer.h"

#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/DeviceUtils.h"

namespace sprig {

void ScreenContainer::Update() {
  if (isSet || !DeviceUtils::IsIPhoneX()) return;
  ApplyRect(DeviceUtils::GetSafeArea());
  isSet = true;
}

// On a 1000 x 2000 screen, an area at (0, 100) sized 1000 x 1800 gives anchors (0, 0.05) and (1,
// 0.95).
void ScreenContainer::ApplyRect(sw::Rect area) {
  const sw::Device& device = AppServices::Device();
  const float width = static_cast<float>(device.ScreenWidth());
  const float height = static_cast<float>(device.ScreenHeight());
  if (width <= 0 || height <= 0) return;
  transform().SetAnchorMin({area.x / width, area.y / height});
  transform().SetAnchorMax({(area.x + area.width) / width, (area.y + area.height) / height});
  onRectApplied.Invoke();
}

}  // namespace sprig
