#pragma once
// A marker that tells developers the game reads the production content server:
// hidden when its scene starts; then every frame, with the build switch
// SHOW_PROD_BUNDLES_WARNING_IF_NEEDED on, shown (scale 1) while the
// test-bundles switch is off and hidden (scale 0) while it is on. With the
// build switch off it keeps its scale. The developer picker carries one.

#include "engine/core/Component.h"

namespace sprig {

class ProductionBundlesWarning : public sw::Component {
 public:
  const char* kind() const override { return "ProductionBundlesWarning"; }

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace sprig
