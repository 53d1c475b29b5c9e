#pragma once
// Lines a picture up with the top of the safe area on very tall phone screens:
// when it starts on such a screen it moves (keeping its x) to the height of the
// safe area's top-right corner, measured in its parent's rectangle. On other
// screens it does nothing.

#include "engine/core/Component.h"

namespace sprig {

class MoveImageOnIphoneX : public sw::Component {
 public:
  const char* kind() const override { return "MoveImageOnIphoneX"; }

 protected:
  void Start() override;
};

}  // namespace sprig
