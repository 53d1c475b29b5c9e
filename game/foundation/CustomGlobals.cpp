/*
 * Keeps the debug switches as entries of the preference store, one read or write per call. Each
 * getter supplies its own fallback for a missing key: a plain false, the current value of a build
 * switch, or UNSET. Three of the setters negate their argument while the matching getters do not,
 * so handing a getter's result straight back to its setter flips the stored value.
 */
#include "game/foundation/CustomGlobals.h"

#include <string>

#include "game/foundation/CustomPlayerPrefs.h"
#include "game/foundation/PrefKeys.h"

namespace sprig::CustomGlobals {

bool Configuration::DEBUG_GetSimulateManyDCs() {
  return CustomPlayerPrefs::GetBool(PrefKeys::DEBUG_SIMULATE_MANY_DCS, false);
}
void Configuration::DEBUG_SetSimulateManyDCs(bool locked) {
  // With locked = false this stores "true", and the getter then returns true.
  CustomPlayerPrefs::SetBool(PrefKeys::DEBUG_SIMULATE_MANY_DCS, !locked);
}

bool Configuration::DEBUG_GetForceDevAnalytics() {
  return CustomPlayerPrefs::GetBool(PrefKeys::DEBUG_FORCE_DEV_ANALYTICS, false);
}
void Configuration::DEBUG_SetForceDevAnalytics(bool locked) {
  CustomPlayerPrefs::SetBool(PrefKeys::DEBUG_FORCE_DEV_ANALYTICS, !locked);
}

bool Configuration::DEBUG_GetWorldsLockStatus() {
  return CustomPlayerPrefs::GetBool(PrefKeys::DEBUG_UNLOCK_WORLDS, false);
}
void Configuration::DEBUG_SetWorldsLockStatus(bool locked) {
  CustomPlayerPrefs::SetBool(PrefKeys::DEBUG_UNLOCK_WORLDS, !locked);
}

Cohort Configuration::DEBUG_GetForceCohort() {
  std::string name = CustomPlayerPrefs::GetString(PrefKeys::DEBUG_FORCE_COHORT, ToString(Cohort::UNSET));
  // The text is parsed after the read, so an unknown stored name ends as UNSET, just like a
  // missing key.
  return ParseCohort(name).value_or(Cohort::UNSET);
}
void Configuration::DEBUG_SetForceCohort(Cohort cohort) {
  CustomPlayerPrefs::SetString(PrefKeys::DEBUG_FORCE_COHORT, ToString(cohort));
}

bool Configuration::DEBUG_GetUseTestBundles() {
  return CustomPlayerPrefs::GetBool(PrefKeys::DEBUG_SET_USE_TEST_BUNDLES, IS_DEV_ENVIRONMENT);
}
void Configuration::DEBUG_SetUseTestBundles(bool value) {
  CustomPlayerPrefs::SetBool(PrefKeys::DEBUG_SET_USE_TEST_BUNDLES, value);
}

bool Configuration::DEBUG_UseEdgeApis() {
  return CustomPlayerPrefs::GetBool(PrefKeys::DEBUG_SET_USE_EDGE_APIS, USE_OSTREL_EDGE);
}
void Configuration::DEBUG_UseEdgeApis(bool value) {
  CustomPlayerPrefs::SetBool(PrefKeys::DEBUG_SET_USE_EDGE_APIS, value);
}

}  // namespace sprig::CustomGlobals
