#pragma once
// The packaged text tables (Text/localization_en.json, Text/localization_es.json):
// every key the game's code passes and every key its scenes' labels carry, with
// the English and Spanish texts. This file and Texts.cpp are the one list of
// keys; the tests check both tables against it.

#include <string>
#include <vector>

namespace sw::contentgen {

struct TextEntry {
  std::string key;
  std::string en;
  std::string es;
};

// Every key of the packaged tables, in the order they are written: the fixed
// keys, the category names of the catalogue, and the cohort variants.
const std::vector<TextEntry>& LocalizationTable();

// Keys whose labels are cohort-dependent: the table holds key + cohort name
// for every A/B cohort name (and the plain key as well).
const std::vector<std::string>& CohortDependentKeys();
// The A/B cohort names ("_1_0" ... "_8_3"), without UNSET and OFFLINE.
const std::vector<std::string>& CohortNames();

}  // namespace sw::contentgen
