/*
 * Translates between cohort values and their names through a single table, which also supplies the
 * member list, so the three functions cannot disagree about which cohorts exist.
 */
#include "game/foundation/Cohort.h"

#include <array>
#include <utility>

namespace sprig {
namespace {

// The size is written out: with a row too few, the last pair would be UNSET with an empty name,
// and a row too many does not compile. Rows stay in value order, which AllCohorts() promises.
constexpr std::array<std::pair<Cohort, std::string_view>, 29> kCohorts{{
    {Cohort::UNSET, "UNSET"}, {Cohort::OFFLINE, "OFFLINE"}, {Cohort::_1_0, "_1_0"}, {Cohort::_1_1, "_1_1"},
    {Cohort::_1_2, "_1_2"},   {Cohort::_1_3, "_1_3"},       {Cohort::_2_0, "_2_0"}, {Cohort::_2_1, "_2_1"},
    {Cohort::_3_0, "_3_0"},   {Cohort::_4_0, "_4_0"},       {Cohort::_4_1, "_4_1"}, {Cohort::_4_2, "_4_2"},
    {Cohort::_5_0, "_5_0"},   {Cohort::_5_1, "_5_1"},       {Cohort::_5_2, "_5_2"}, {Cohort::_5_3, "_5_3"},
    {Cohort::_5_4, "_5_4"},   {Cohort::_5_5, "_5_5"},       {Cohort::_6_0, "_6_0"}, {Cohort::_6_1, "_6_1"},
    {Cohort::_6_4, "_6_4"},   {Cohort::_7_0, "_7_0"},       {Cohort::_7_1, "_7_1"}, {Cohort::_7_2, "_7_2"},
    {Cohort::_7_3, "_7_3"},   {Cohort::_8_0, "_8_0"},       {Cohort::_8_1, "_8_1"}, {Cohort::_8_2, "_8_2"},
    {Cohort::_8_3, "_8_3"},
}};

constexpr std::array<Cohort, kCohorts.size()> MemberList() {
  std::array<Cohort, kCohorts.size()> out{};
  for (size_t i = 0; i < kCohorts.size(); ++i) out[i] = kCohorts[i].first;
  return out;
}
constexpr std::array<Cohort, kCohorts.size()> kMembers = MemberList();

}  // namespace

std::span<const Cohort> AllCohorts() {
  return kMembers;
}

std::string_view ToString(Cohort cohort) {
  for (const auto& [value, name] : kCohorts) {
    if (value == cohort) return name;
  }
  return "UNSET";
}

// "_5_2" gives the member stored as 14, "5_2" gives nothing; "UNSET" and "OFFLINE" parse like the
// others.
std::optional<Cohort> ParseCohort(std::string_view name) {
  for (const auto& [value, member] : kCohorts) {
    if (member == name) return value;
  }
  return std::nullopt;
}

}  // namespace sprig
