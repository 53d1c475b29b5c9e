// The remote configuration document: its unescaping, the versions of the
// forced update, the cohort name and the season.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/foundation/Cohort.h"
#include "game/remote/LarkmoorForceUpdate.h"
#include "game/remote/RemoteConfigurationManager.h"

using sprig::LarkmoorSDK::LarkmoorForceUpdate;

// The raw bytes reach the version parser directly, while the other readers get only text that
// unescaped. Results are dropped, so an input fails only by crashing or throwing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  (void)sprig::LarkmoorSDK::ParseVersion(raw);
  const auto text = sprig::UnescapeText(raw);
  if (!text) return 0;
  const auto minimum = LarkmoorForceUpdate::GetMinimumVersion(*text);
  (void)LarkmoorForceUpdate::IsVersionSupported("1.2.3", minimum);
  (void)LarkmoorForceUpdate::IsVersionSupported(*text, minimum);
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
  // ends at the next check.
  const auto document = nlohmann::json::parse(*text, nullptr, false);
  if (!document.is_object()) return 0;
  // get<std::string>() throws on other types, so {"abtest_cohort": 3} is skipped here.
  if (auto it = document.find("abtest_cohort"); it != document.end() && it->is_string()) {
    (void)sprig::ParseCohort(it->get<std::string>());
  }
  return 0;
}
