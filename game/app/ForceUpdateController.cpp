/*
 * Pressing the button only asks the parental gate; the store page opens later, from the callback
 * of a passed gate.
 */
#include "game/app/ForceUpdateController.h"

#include "game/api/EndPoints.h"
#include "game/settings/OutwardAddress.h"
#include "game/settings/ParentGateManager.h"

namespace sprig {

void ForceUpdateController::UpdateButton() {
  ParentGateManager::OpenGate(*this);
}

void ForceUpdateController::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetStoreUrl(), GetReadableName());
}

}  // namespace sprig
