// The starter pack's manifest document, and the hash texts inside it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/BundleManifest.h"

// Parses the input as a manifest and, if that succeeds, takes each listed bundle's hash through
// hex and back; the raw input then goes to the hex reader whether or not it parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = sw::BundleManifest::Parse(text);
  if (manifest.ok()) {
    for (const auto& name : manifest.value().BundleNames()) {
      auto hash = manifest.value().GetHash(name);
      if (hash.ok()) (void)sw::Hash128::FromHex(hash.value().ToHex());
    }
  }
  (void)sw::Hash128::FromHex(text);
  return 0;
}
