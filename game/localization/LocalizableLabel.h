#pragma once
// Labels that translate themselves when their object is created: the text a
// scene gives the label is its localization key.
//
// LocalizableLabel (plain labels) can upper-case the result and can be
// cohort-dependent: it then shows key + the player's cohort name ("_5_2") and,
// where the table has no such text, key + the control cohort's name.
// LocalizableTextMesh (rich-text labels) looks up key + the cohort name when
// cohort-dependent, with no fallback.
//
// Both need a sw::Text on the same object, holding the key when the label
// wakes (in a scene or template build: once the whole tree exists).

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/foundation/Cohort.h"

namespace sprig {

// The cohort names that cohort-dependent labels use. The player's cohort comes
// from the A/B testing manager once the game assigns one; until then every
// player counts as the control group. A player without the configuration
// document (OFFLINE) uses the control cohort's name too.
class LabelCohorts {
 public:
  static std::string GetCohortString();
  static std::string ControlCohortString();
  // The cohorts to use (tests, and the start scene until the A/B manager takes over).
  static void Set(std::optional<Cohort> current, Cohort control);
  static void Reset();
};

class LocalizableLabel : public sw::Component {
 public:
  LocalizableLabel() = default;
  LocalizableLabel(bool upperCase, bool cohort) : forceUpperCase(upperCase), checkCohort(cohort) {}
  const char* kind() const override { return "LocalizableLabel"; }

  bool forceUpperCase = false;
  bool checkCohort = false;

  // Upper-cases letters of the Latin alphabets (ASCII and Latin-1: "ñ" becomes "Ñ").
  static std::string ToUpper(std::string_view text);

 protected:
  void Awake() override;
};

class LocalizableTextMesh : public sw::Component {
 public:
  LocalizableTextMesh() = default;
  explicit LocalizableTextMesh(bool cohort) : checkCohort(cohort) {}
  const char* kind() const override { return "LocalizableTextMesh"; }

  bool checkCohort = false;

 protected:
  void Awake() override;
};

}  // namespace sprig
