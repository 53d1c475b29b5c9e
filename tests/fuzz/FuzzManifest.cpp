// The starter pack's manifest document, and the hash texts inside it. Besides not crashing, a
// hash read from hex must give the same hex back (lowercase), and the same hash from that.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/BundleManifest.h"

namespace {

void CheckRoundTrip(std::string_view hex) {
  auto hash = sw::Hash128::FromHex(hex);
  if (!hash) return;
  std::string lower(hex);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string again = hash->ToHex();
  if (again != lower || sw::Hash128::FromHex(again) != hash) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = sw::BundleManifest::Parse(text);
  if (manifest.ok()) {
    for (const auto& name : manifest.value().BundleNames()) {
      auto hash = manifest.value().GetHash(name);
      if (!hash.ok()) std::abort();  // every listed bundle has its hash
      if (sw::Hash128::FromHex(hash.value().ToHex()) != hash.value()) std::abort();
    }
  }
  CheckRoundTrip(text);
  return 0;
}
