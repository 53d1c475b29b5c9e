/*
 * Replaces a label's key with its translation when the label wakes, using a cohort-specific text
 * where the label asks for one. Set keeps the cohort choice in one static shared by all labels,
 * and the Awake methods read it just once. Set therefore has to run before the labels wake; a
 * later change does not alter labels already translated.
 */
#include "game/localization/LocalizableLabel.h"

#include "engine/core/Object.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationHelper.h"

namespace sprig {
namespace {

// The control group of the first A/B test.
constexpr Cohort kDefaultControlCohort = Cohort::_1_0;

struct CohortChoice {
  std::optional<Cohort> current;
  Cohort control = kDefaultControlCohort;
};

// A function-local static is built on first use, so the choice is ready even when called during
// static initialization.
CohortChoice& Choice() {
  static CohortChoice choice;
  return choice;
}

}  // namespace

std::string LabelCohorts::GetCohortString() {
  const CohortChoice& choice = Choice();
  if (!choice.current || *choice.current == Cohort::OFFLINE || *choice.current == Cohort::UNSET) {
    return std::string(ToString(choice.control));
  }
  return std::string(ToString(*choice.current));
}

std::string LabelCohorts::ControlCohortString() {
  return std::string(ToString(Choice().control));
}

// Both cohorts are replaced together; passing no current cohort makes GetCohortString return the
// new control's name.
void LabelCohorts::Set(std::optional<Cohort> current, Cohort control) {
  Choice() = CohortChoice{current, control};
}

void LabelCohorts::Reset() {
  Choice() = CohortChoice{};
}

std::string LocalizableLabel::ToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Two-byte sequences of Latin-1 letters (U+00C0..U+00FF); everything else is copied as it is.
    if ((b0 == 0xC3) && i + 1 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      char32_t c = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
      // In this block lower case lies 0x20 above upper case: "ñ" is C3 B1, c is 0xF1, and it
      // becomes 0xD1, "Ñ". The division sign 0xF7 is no letter, and "ÿ" (0xFF) is left alone
      // because its capital lies outside Latin-1.
      if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;
      sw::AppendUtf8(out, c);
      i += 2;
      continue;
    }
    out += (b0 >= 'a' && b0 <= 'z') ? static_cast<char>(b0 - 'a' + 'A') : text[i];
    ++i;
  }
  return out;
}

void LocalizableLabel::Awake() {
  sw::Text* label = object()->GetComponent<sw::Text>();
  if (!label) return;
  // The key is copied out first because SetText below overwrites it; afterwards the label no
  // longer holds its key.
  const std::string key = label->text();
  std::string text;
  if (checkCohort) {
    const std::string ownCohort = key + LabelCohorts::GetCohortString();
    const std::string controlCohort = key + LabelCohorts::ControlCohortString();
    if (LocalizationHelper::HasLocalizedString(ownCohort)) {
      text = LocalizationHelper::GetLocalizedString(ownCohort);
    } else if (LocalizationHelper::HasLocalizedString(controlCohort)) {
      text = LocalizationHelper::GetLocalizedString(controlCohort);
    } else {
      // Neither text exists: show the plain key's text rather than a key with a cohort name glued on.
      text = LocalizationHelper::GetLocalizedString(key);
    }
  } else {
    text = LocalizationHelper::GetLocalizedString(key);
  }
  label->SetText(forceUpperCase ? ToUpper(text) : text);
}

void LocalizableTextMesh::Awake() {
  sw::Text* label = object()->GetComponent<sw::Text>();
  if (!label) return;
  std::string key = label->text();
  if (checkCohort) key += LabelCohorts::GetCohortString();
  label->SetText(LocalizationHelper::GetLocalizedString(key));
}

}  // namespace sprig
