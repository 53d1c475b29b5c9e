#pragma once
// The base of the puzzle's and the race's button handlers.

#include "engine/core/Component.h"

namespace sprig {

// One flag that nothing reads; kept for the screens built on it.
class Layer : public sw::Component {
 public:
  const char* kind() const override { return "Layer"; }
  void Activate() { active_ = true; }
  void Deactivate() { active_ = false; }
  bool isActive() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace sprig
