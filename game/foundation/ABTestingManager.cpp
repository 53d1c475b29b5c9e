/*
 * Turns the remote configuration text into a cohort and keeps it in the key-value store.
 * InitWithRemoteData parses the text and hands the result to the static setter, which writes it
 * only while no cohort is stored; the getter reads the store afresh, so the component caches
 * nothing. A forced cohort is looked up first on both paths.
 */
#include "game/foundation/ABTestingManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/foundation/CustomGlobals.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig::ABTesting {
namespace {

sw::Ref<ABTestingManager>& Shared() {
  static sw::Ref<ABTestingManager> instance;
  return instance;
}

// Matching against the member list instead of casting makes a stored number outside the
// enumeration, such as 99, read as UNSET, which lets the next write replace it.
Cohort Stored() {
  const int32_t value = CustomPlayerPrefs::GetInt(PrefKeys::COHORT_KEY, 0);
  for (Cohort c : AllCohorts())
    if (static_cast<int32_t>(c) == value) return c;
  return Cohort::UNSET;
}

void Store(Cohort c) {
  CustomPlayerPrefs::SetInt(PrefKeys::COHORT_KEY, static_cast<int32_t>(c));
  CustomPlayerPrefs::Save();
}

}  // namespace

ABTestingManager& ABTestingManager::GetInstance() {
  if (!Shared()) {
    sw::Object* holder = sw::Object::Create("ABTestingManager");
    sw::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<ABTestingManager>();
  }
  // Shared() is filled by Awake, so this relies on Awake having run before AddComponent returns.
  return *Shared();
}

void ABTestingManager::Awake() {
  if (!Shared()) Shared() = sw::Ref<ABTestingManager>(this);
}

void ABTestingManager::OnDestroy() {
  if (Shared().get() == this) Shared().reset();
}

Cohort ABTestingManager::CurrentCohort() {
  const Cohort forced = CustomGlobals::Configuration::DEBUG_GetForceCohort();
  if (forced != Cohort::UNSET) return forced;
  return Stored();
}

void ABTestingManager::CurrentCohort(Cohort value) {
  const Cohort forced = CustomGlobals::Configuration::DEBUG_GetForceCohort();
  if (forced != Cohort::UNSET) {
    Store(forced);
    return;
  }
  if (Stored() != Cohort::UNSET) return;
  Store(value);
}

void ABTestingManager::InitWithRemoteData(std::string_view json) {
  // With exceptions off, malformed text gives a discarded value that is not an object, so it ends
  // at the control cohort too.
  const auto document = nlohmann::json::parse(json, nullptr, false);
  std::optional<Cohort> cohort;
  std::string reason = "the document names no cohort";
  if (document.is_object()) {
    auto it = document.find("abtest_cohort");
    if (it != document.end() && it->is_string()) {
      cohort = ParseCohort(it->get<std::string>());
      if (!cohort) reason = "'" + it->get<std::string>() + "' is no cohort";
    }
  }
  if (!cohort) {
    sw::Log::Info("Cohort parse failed: {}; the control cohort {} is used", reason, ToString(controlCohort));
    cohort = controlCohort;
  }
  CurrentCohort(*cohort);
}

std::string ABTestingManager::GetCohortString() const {
  const Cohort current = CurrentCohort();
  return std::string(ToString(current == Cohort::OFFLINE ? controlCohort : current));
}

}  // namespace sprig::ABTesting
