// A bundle archive as it arrives from the content server or the documents
// folder: its index and every asset the game may load from it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/assets/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bundle = sw::Bundle::OpenFromMemory(std::span<const uint8_t>(data, size));
  if (!bundle.ok()) return 0;
  sw::Bundle& open = *bundle.value();
  for (const auto& info : open.Describe()) {
    switch (info.kind) {
      case sw::BundleAssetKind::Text:
        (void)open.LoadText(info.name);
        break;
      case sw::BundleAssetKind::Sprite:
        (void)open.LoadSprite(info.name);
        break;
      case sw::BundleAssetKind::Sheet:
        (void)open.LoadSheet(info.name);
        break;
    }
  }
  (void)open.LoadAllSprites();
  open.Release(true);
  return 0;
}
