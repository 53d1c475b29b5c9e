#pragma once
// The starter pack's manifest: each bundle name of the pack and the 128-bit
// hash of its file. Read from DownloadUtils::GetManifestPath() on first use
// and kept for the run.

#include <memory>
#include <string_view>

#include "engine/assets/BundleManifest.h"
#include "engine/core/Result.h"

namespace sprig {

class CacheUtils {
 public:
  static inline std::shared_ptr<sw::BundleManifest> manifest;

  // The hash of the named bundle; an error when the manifest cannot be read or
  // does not list the name (a manifest that cannot be read is tried again next time).
  static sw::Result<sw::Hash128> GetHashForBundle(std::string_view name);
};

}  // namespace sprig
