/*
 * Answers hash lookups from one shared manifest; the pointer is assigned only after a successful
 * read, so a failed one leaves it null.
 */
#include "game/content/CacheUtils.h"

#include "game/content/DownloadUtils.h"

namespace sprig {

sw::Result<sw::Hash128> CacheUtils::GetHashForBundle(std::string_view name) {
  if (!manifest) {
    auto read = sw::BundleManifest::OpenFile(DownloadUtils::GetManifestPath());
    if (!read) return sw::MakeError("the starter pack's manifest: " + read.error());
    manifest = std::make_shared<sw::BundleManifest>(std::move(read.value()));
  }
  return manifest->GetHash(name);
}

}  // namespace sprig
