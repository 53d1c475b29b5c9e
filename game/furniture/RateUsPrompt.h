#pragma once
// The rate-us prompt behind the won-puzzle counter (LarkmoorRateUs): when the
// win screen asks TryToPromptRateUs() and the count has reached the threshold,
// a small popup ("RateUsPopup") suggests asking a grown-up to rate the game.
// It shows at the threshold and again at 3, 9, 27 ... times it, at most once a
// run. Its "Rate us" button asks the parental gate; only a pass opens the
// store page (OpenOutwardAddress, caller "rate_us_prompt"). "Not now" closes it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/furniture/ParentGateDelegate.h"

namespace sprig {

class RateUsPrompt : public sw::Component, public ParentGateDelegate {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "RateUsPopup";

  const char* kind() const override { return "RateUsPrompt"; }

  // Installs the prompt as the counter's onPromptDue.
  static void Install();
  // Whether `count` is a count to prompt at, for `threshold`.
  static bool IsPromptCount(int32_t count, int32_t threshold);
  static inline bool shownThisRun = false;

  void RateButtonCallback();
  void LaterButtonCallback();

  void OnParentGateSuccess() override;
  void OnParentGateClosed() override {}
  std::string GetReadableName() override { return "rate_us_prompt"; }
};

}  // namespace sprig
