#pragma once
// The forced update's decision: whether the installed version is still
// supported by the minimum the remote configuration document names under
// "version_android".
//
// Version numbers are two to four dot-separated non-negative decimal integers
// (major.minor.build.revision), compared numerically component by component; a
// component that one text does not give counts as lower than any given one, so
// 2.3 is lower than 2.3.0. A minimum that is missing, not a string or not a
// version number (a suffix, fewer than two components ...) cannot stop anyone:
// the installed version counts as supported, and the reason is logged. The
// same holds for an installed version that does not parse.
//
// One shared instance (GetInstance()), an app-wide manager that survives
// scene changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace sprig::LarkmoorSDK {

// The components of a version number, or nothing when the text is none.
std::optional<std::vector<int64_t>> ParseVersion(std::string_view text);
// Negative, zero or positive as `a` is lower than, equal to or higher than `b`.
int CompareVersions(const std::vector<int64_t>& a, const std::vector<int64_t>& b);

class LarkmoorForceUpdate : public sw::Component {
 public:
  const char* kind() const override { return "LarkmoorForceUpdate"; }

  static LarkmoorForceUpdate& GetInstance();

  // True unless the installed version is below the document's "version_android".
  bool IsCurrentVersionSupported(std::string_view json) const;
  // The same decision for two texts (the installed version, the minimum).
  static bool IsVersionSupported(std::string_view installed, std::optional<std::string> minimum);
  // The installed package's version name.
  static std::string GetCurrentVersion();
  // The document's "version_android" when it is a string.
  static std::optional<std::string> GetMinimumVersion(std::string_view json);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sprig::LarkmoorSDK
