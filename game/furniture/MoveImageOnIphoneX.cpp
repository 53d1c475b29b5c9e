#include "game/furniture/MoveImageOnIphoneX.h"

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "game/foundation/DeviceUtils.h"

namespace sprig {

void MoveImageOnIphoneX::Start() {
  if (!DeviceUtils::IsIPhoneX()) return;
  sw::Object* parent = object()->parent();
  if (!parent) return;
  const sw::Rect safeArea = DeviceUtils::GetSafeArea();
  const sw::Vec2 corner{safeArea.x + safeArea.width, safeArea.y + safeArea.height};
  // The camera that shows this picture's canvas (none for an overlay canvas, whose units are pixels).
  auto local = sw::RectUtility::ScreenPointToLocalPointInRectangle(parent->transform(), corner,
                                                                   sw::RectUtility::CameraFor(object()));
  if (!local) return;
  const sw::Vec3 at = transform().localPosition();
  transform().SetLocalPosition({at.x, local->y, 0});
}

}  // namespace sprig
