#pragma once
// The forced-update scene's controller ("_Scenes/ForceUpdate"): the scene
// offers one way on, the update button, which opens this application's store
// page (EndPoints::GetStoreUrl(): the Android entry on Android, the iOS one
// elsewhere) through OpenOutwardAddress, where the parental gate stands.
// Nothing leads back to the menu.

#include <string>

#include "engine/core/Component.h"

namespace sprig {

class ForceUpdateController : public sw::Component {
 public:
  const char* kind() const override { return "ForceUpdateController"; }

  // Bound to the scene's update button.
  void UpdateButton();
  // The name by which the parental gate knows this caller.
  std::string GetReadableName() const { return "force_update"; }
};

}  // namespace sprig
