#include "game/app/ForceUpdateController.h"

#include "game/api/EndPoints.h"
#include "game/settings/OutwardAddress.h"

namespace sprig {

void ForceUpdateController::UpdateButton() {
  (void)OpenOutwardAddress(EndPoints::GetStoreUrl(), GetReadableName());
}

}  // namespace sprig
