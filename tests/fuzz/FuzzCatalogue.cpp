// The catalogue of categories ("/data.json"), as it ships or arrives, and the
// checks that decide which of its ids and paths may become file names.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/content/CategoriesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/PuzzleType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto catalogue = sprig::CategoriesManager::ParseCatalogue(text);
  if (!catalogue.ok()) return 0;
  for (const sprig::CategoryInfo& category : catalogue.value()) {
    (void)sprig::DownloadUtils::IsPlainId(category.uid);
    (void)sprig::ParsePuzzleType(category.type);
    for (const sprig::PuzzleEntry& entry : category.puzzles) {
      (void)sprig::DownloadUtils::IsPlainId(entry.app_uid);
      (void)sprig::DownloadUtils::IsPlainUrl(entry.url);
    }
  }
  return 0;
}
