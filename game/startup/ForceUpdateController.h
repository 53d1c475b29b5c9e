#pragma once
// The forced-update scene's controller ("_Scenes/ForceUpdate"): the scene
// offers one way on, the update button, which opens this application's store
// page (EndPoints::GetStoreUrl(): the Android entry on Android, the iOS one
// elsewhere). A store page is meant for parents: the button opens the parental
// gate, and only a passed gate opens the page, through OpenOutwardAddress.
// Nothing leads back to the menu.

#include <string>

#include "engine/core/Component.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sprig {

class ForceUpdateController : public sw::Component, public ParentGateDelegate {
 public:
  const char* kind() const override { return "ForceUpdateController"; }

  // Bound to the scene's update button: asks the parental gate.
  void UpdateButton();

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  // The name by which the parental gate and the outward-address opener know this caller.
  std::string GetReadableName() override { return "force_update"; }
};

}  // namespace sprig
