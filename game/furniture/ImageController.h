#pragma once
// Moves a picture down on very tall phone screens: when it starts on such a
// screen it lowers its local y by the screen height minus the safe area's
// height (and logs both). On other screens it does nothing.

#include "engine/core/Component.h"

namespace sprig {

class ImageController : public sw::Component {
 public:
  const char* kind() const override { return "ImageController"; }

 protected:
  void Start() override;
};

}  // namespace sprig
