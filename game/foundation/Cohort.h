#pragma once
// The A/B cohorts a player can belong to. A cohort's name is an underscore, the
// test number, an underscore and the variant number ("_5_2"); the remote
// configuration document and the forced-cohort debug switch carry the names as
// text, the key-value store keeps the number. UNSET means "no cohort stored
// yet"; OFFLINE is the cohort of a player whose first start ran without the
// configuration document.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sprig {

enum class Cohort : int32_t {
  UNSET = 0,
  OFFLINE = 1,
  _1_0 = 2,
  _1_1 = 3,
  _1_2 = 4,
  _1_3 = 5,
  _2_0 = 6,
  _2_1 = 7,
  _3_0 = 8,
  _4_0 = 9,
  _4_1 = 10,
  _4_2 = 11,
  _5_0 = 12,
  _5_1 = 13,
  _5_2 = 14,
  _5_3 = 15,
  _5_4 = 16,
  _5_5 = 17,
  _6_0 = 18,
  _6_1 = 19,
  // Test 6 has no variants 2 and 3.
  _6_4 = 20,
  _7_0 = 21,
  _7_1 = 22,
  _7_2 = 23,
  _7_3 = 24,
  _8_0 = 25,
  _8_1 = 26,
  _8_2 = 27,
  _8_3 = 28,
};

// Every member, in value order.
std::span<const Cohort> AllCohorts();
// The member's name ("UNSET", "_5_2" ...); "UNSET" for a value that is no member.
std::string_view ToString(Cohort cohort);
// The member named exactly so (case-sensitive), or nothing.
std::optional<Cohort> ParseCohort(std::string_view name);

}  // namespace sprig

// The cohort enumeration where the A/B testing code names it: ABTesting::Configuration::Cohort.
namespace sprig::ABTesting::Configuration {
using Cohort = sprig::Cohort;
}  // namespace sprig::ABTesting::Configuration
