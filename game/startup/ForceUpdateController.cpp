/*
 * The button handler only passes this controller to the parental gate; the store page opens later,
 * from the gate's success callback.
 */
#include "game/startup/ForceUpdateController.h"

#include "game/api/EndPoints.h"
#include "game/furniture/OutwardAddress.h"
#include "game/furniture/ParentGateManager.h"

namespace sprig {

void ForceUpdateController::UpdateButton() {
  ParentGateManager::OpenGate(*this);
}

void ForceUpdateController::OnParentGateSuccess() {
  (void)OpenOutwardAddress(EndPoints::GetStoreUrl(), GetReadableName());
}

}  // namespace sprig
