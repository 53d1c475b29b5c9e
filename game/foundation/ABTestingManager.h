#pragma once
// The player's A/B cohort, kept across runs in the key-value store under the
// integer key "COHORT_KEY" (0 = UNSET). The first cohort ever written stays
// for good (OFFLINE included, when the first start ran without the remote
// configuration); only the tester's forced cohort ("DEBUG_force_cohort")
// overrides it: while one is set, it is what CurrentCohort reads, and every
// write stores it instead of the value written.
//
// One shared instance (GetInstance()), an app-wide manager.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/foundation/Cohort.h"

namespace sprig::ABTesting {

class ABTestingManager : public sw::Component {
 public:
  const char* kind() const override { return "ABTestingManager"; }

  static ABTestingManager& GetInstance();

  // The cohort of the control group: the cohort of a document that names none
  // (or no member), and the name used for cohort texts of OFFLINE players.
  Cohort controlCohort = Cohort::_1_0;

  static Cohort CurrentCohort();
  static void CurrentCohort(Cohort value);

  // Takes "abtest_cohort" (a member name, matched exactly) from the document
  // text and writes it; anything else writes controlCohort, with the reason logged.
  void InitWithRemoteData(std::string_view json);
  // The name for cohort-specific texts: controlCohort's for OFFLINE, else CurrentCohort's.
  std::string GetCohortString() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace sprig::ABTesting
