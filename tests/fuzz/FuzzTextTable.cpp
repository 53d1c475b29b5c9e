// A packaged text table, and the placeholder filling applied to its texts. Besides not crashing:
// reading the same text twice gives the same table, and filling with no values changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/localization/LocalizationHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = sprig::LocalizationHelper::ParseTable(text);
  if (table != sprig::LocalizationHelper::ParseTable(text)) std::abort();
  if (table) {
    const std::vector<std::string> values = {"3", "$2", ""};
    for (const auto& [key, value] : *table) {
      (void)sprig::LocalizationHelper::FillPlaceholders(value, values);
      if (sprig::LocalizationHelper::FillPlaceholders(value, {}) != value) std::abort();
    }
  }
  return 0;
}
