/*
 * Shows and hides the marker through its scale alone, leaving the object active, and polls the
 * test-bundles switch so that a change shows without a restart.
 */
#include "game/menu/ProductionBundlesWarning.h"

#include "engine/core/Transform.h"
#include "game/foundation/CustomGlobals.h"

namespace sprig {

void ProductionBundlesWarning::Start() {
  transform().SetLocalScale({0, 0, 0});
}

void ProductionBundlesWarning::Update() {
  if (!CustomGlobals::Configuration::SHOW_PROD_BUNDLES_WARNING_IF_NEEDED) return;
  const float scale = CustomGlobals::Configuration::DEBUG_GetUseTestBundles() ? 0.0f : 1.0f;
  transform().SetLocalScale({scale, scale, scale});
}

}  // namespace sprig
