// The downloadable word list of object names (the content backend's answer,
// kept in the documents folder).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/localization/SprigwellsLocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)sprig::SprigwellsLocalizationManager::ParseWordList(text);
  return 0;
}
