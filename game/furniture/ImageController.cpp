/*
 * Shifts an object on the phones IsIPhoneX recognises, to allow for the screen height outside the
 * safe area; on other devices it stays put.
 */
#include "game/furniture/ImageController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/DeviceUtils.h"

namespace sprig {

void ImageController::Start() {
  if (!DeviceUtils::IsIPhoneX()) return;
  const float screenHeight = static_cast<float>(AppServices::Device().ScreenHeight());
  const sw::Rect safeArea = DeviceUtils::GetSafeArea();
  sw::Log::Info("Screen height {}, safe area height {}", screenHeight, safeArea.height);
  sw::Vec3 at = transform().localPosition();
  // A screen 2400 high with a safe area of 2200 lowers y by 200.
  at.y -= screenHeight - safeArea.height;
  transform().SetLocalPosition(at);
}

}  // namespace sprig
