/*
 * Decides whether the installed version reaches the minimum named in a JSON text.
 * IsCurrentVersionSupported fetches both version texts and passes them to IsVersionSupported,
 * which parses them into number lists and compares those. Whatever cannot be read on the way ends
 * in "supported", so only two valid versions can produce a refusal. The shared instance registers
 * itself in Awake and withdraws in OnDestroy.
 */
#include "game/remote/LarkmoorForceUpdate.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"

namespace sprig::LarkmoorSDK {
namespace {

sw::Ref<LarkmoorForceUpdate>& Shared() {
  static sw::Ref<LarkmoorForceUpdate> instance;
  return instance;
}

}  // namespace

std::optional<std::vector<int64_t>> ParseVersion(std::string_view text) {
  std::vector<int64_t> parts;
  size_t at = 0;
  while (true) {
    size_t end = text.find('.', at);
    std::string_view part =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // An empty part rejects "", "2." and "2..3". At most nine digits keep the value below
    // 1,000,000,000, so the sum below cannot overflow.
    if (part.empty() || part.size() > 9) return std::nullopt;
    int64_t value = 0;
    for (char c : part) {
      // The cast matters: isdigit is undefined for negative char values.
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 10 + (c - '0');
    }
    parts.push_back(value);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  return parts;
}

int CompareVersions(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
  // Numbers are compared, not text: 2.10 against 2.9 ties on 2, then 10 > 9 gives 1.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size()) return -1;  // a component not given is lower than any given one
    if (i >= b.size()) return 1;
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

LarkmoorForceUpdate& LarkmoorForceUpdate::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("LarkmoorForceUpdate");
    // Awake fills Shared() while the component is being added; the dereference below depends on
    // that.
    holder->AddComponent<LarkmoorForceUpdate>();
  }
  return *Shared();
}

void LarkmoorForceUpdate::Awake() {
  // The first instance stays the shared one; a later one does not replace it.
  if (Shared()) return;
  Shared() = sw::Ref<LarkmoorForceUpdate>(this);
  // Under the persistent holder it survives with it; on its own it survives by itself.
  if (!object()->parent()) sw::Object::DontDestroyOnLoad(object());
}

void LarkmoorForceUpdate::OnDestroy() {
  // A spare instance being destroyed must not clear the reference to the real one.
  if (Shared().get() == this) Shared().reset();
}

std::string LarkmoorForceUpdate::GetCurrentVersion() {
  return std::string(sw::Device::VersionName());
}

std::optional<std::string> LarkmoorForceUpdate::GetMinimumVersion(std::string_view json) {
  // With exceptions switched off, malformed text yields a discarded value, which is no object and
  // so ends in nullopt.
  const auto document = nlohmann::json::parse(json, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  auto it = document.find("version_android");
  if (it == document.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool LarkmoorForceUpdate::IsVersionSupported(std::string_view installed, std::optional<std::string> minimum) {
  if (!minimum) {
    sw::Log::Info("force update: the configuration names no minimum version");
    return true;
  }
  // The minimum is judged first, so an unreadable installed version is logged only when there is a
  // valid minimum to compare it with.
  const auto lowest = ParseVersion(*minimum);
  if (!lowest) {
    sw::Log::Warning(
        "brask error: the minimum version '{}' is no version number; every version counts as supported",
        *minimum);
    return true;
  }
  const auto current = ParseVersion(installed);
  if (!current) {
    sw::Log::Warning("brask error: the installed version '{}' is no version number; it counts as supported",
                     installed);
    return true;
  }
  return CompareVersions(*current, *lowest) >= 0;
}

bool LarkmoorForceUpdate::IsCurrentVersionSupported(std::string_view json) const {
  return IsVersionSupported(GetCurrentVersion(), GetMinimumVersion(json));
}

}  // namespace sprig::LarkmoorSDK
