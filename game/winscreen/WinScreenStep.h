#pragma once
// The win screen's timed steps. The screen (WinScreenManager) builds a queue of
// steps when it starts and runs them one after the other: each is started by
// TurnOn(), plays its animations and raises OnStepOver at a fixed moment,
// which starts the next one. All durations are seconds from the moment the
// step is started; tweens that name no ease use the tween library's default
// (out-quad). A step's tweens outlive its place in the queue (the next step
// may start while the last stars are still filling) and stop with the screen.
//
//   kind                     raises OnStepOver after
//   WinScreenStepFadeIn      0.5
//   WinScreenStepShowLabel   0.4 + 1.0 (grow the time label, count it up)
//   WinScreenStepShowStars   0.1 x star markers + 0.2
//   WinScreenStepFillStars   (0.2 x stars to fill + 0.3) x 0.5
//   WinScreenStepFillRacerBar 1.0
//   WinScreenStepShowButtonsBar 0.2 + 0.5
//   WinScreenStepShowButtons 0.25 (first button), then once more per button

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace sw {
class Object;
class CanvasGroup;
class Image;
class Text;
}  // namespace sw

namespace sprig {

class WinScreenManager;
class CountingLabelSlave;

class WinScreenStep {
 public:
  explicit WinScreenStep(WinScreenManager& screen) : screen_(screen) {}
  virtual ~WinScreenStep() = default;
  WinScreenStep(const WinScreenStep&) = delete;
  WinScreenStep& operator=(const WinScreenStep&) = delete;

  sw::Event<> OnStepOver;

  // Starts the step (the base does nothing).
  virtual void TurnOn() {}
  // Ends the step: raises OnStepOver.
  void TurnOff() { OnStepOver.Invoke(); }
  virtual const char* kind() const { return "WinScreenStep"; }

 protected:
  WinScreenManager& screen_;
};

// Makes the whole screen invisible when constructed, then fades both canvases in.
class WinScreenStepFadeIn : public WinScreenStep {
 public:
  static constexpr double DURATION = 0.5;
  explicit WinScreenStepFadeIn(WinScreenManager& screen);
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepFadeIn"; }

 private:
  sw::Ref<sw::CanvasGroup> foreground_, background_;
};

// Grows the time label and counts it up from 00:00 to the puzzle's time.
class WinScreenStepShowLabel : public WinScreenStep {
 public:
  static constexpr const char* BASE_STRING = "00:00";
  static constexpr double DELAY = 0.4;
  static constexpr double COUNT_DURATION = 1.0;

  WinScreenStepShowLabel(WinScreenManager& screen, sw::Text* label, int value, CountingLabelSlave* slave);
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepShowLabel"; }

  // "mm:ss" with two digits at least for each; the minutes count on past 59 (61:40).
  static std::string FormatTime(int seconds);

 private:
  sw::Ref<sw::Text> label_;
  int value_;
  // Kept with the step; the count-up does not drive it (the explainer is a legend).
  sw::Ref<CountingLabelSlave> slave_;
  int counter_ = 0;
};

// Grows the sparkles of every new star, one after the other.
class WinScreenStepShowStars : public WinScreenStep {
 public:
  explicit WinScreenStepShowStars(WinScreenManager& screen) : WinScreenStep(screen) {}
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepShowStars"; }
};

// Fills the earned stars one after the other, each with its sound (Star1 ...) and a flash.
class WinScreenStepFillStars : public WinScreenStep {
 public:
  explicit WinScreenStepFillStars(WinScreenManager& screen);
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepFillStars"; }
  int numberOfStarsToFill() const { return numberOfStarsToFill_; }

 private:
  std::vector<sw::Ref<sw::Image>> fills_, overlays_;
  int numberOfStarsToFill_ = 0;
};

// Counts the race's found objects up: "0/12" ... "9/12".
class WinScreenStepFillRacerBar : public WinScreenStep {
 public:
  static constexpr double DURATION = 1.0;
  explicit WinScreenStepFillRacerBar(WinScreenManager& screen) : WinScreenStep(screen) {}
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepFillRacerBar"; }
};

// Asks the rate-us counter, then grows (or shrinks) the button panel.
class WinScreenStepShowButtonsBar : public WinScreenStep {
 public:
  static constexpr double DELAY = 0.2;
  static constexpr double DURATION = 0.5;
  WinScreenStepShowButtonsBar(WinScreenManager& screen, sw::Object* buttonsPanel, bool bShow);
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepShowButtonsBar"; }

 private:
  sw::Ref<sw::Object> panel_;
  bool show_;
};

// Pops the panel's buttons in, one after the other, with an elastic ease.
class WinScreenStepShowButtons : public WinScreenStep {
 public:
  static constexpr const char* TWEEN_ID = "WSshowButtons";
  WinScreenStepShowButtons(WinScreenManager& screen, sw::Object* buttonsPanel);
  void TurnOn() override;
  const char* kind() const override { return "WinScreenStepShowButtons"; }

 private:
  sw::Ref<sw::Object> panel_;
};

}  // namespace sprig
