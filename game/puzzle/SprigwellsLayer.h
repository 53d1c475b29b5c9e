#pragma once
// The puzzle screen's button handlers: home, pause, resume, hint and the
// debug win button.

#include "game/board/Layer.h"

namespace sprig {

class SprigwellsLayer : public Layer {
 public:
  const char* kind() const override { return "SprigwellsLayer"; }

  // Leaves to the menu behind the loading screen (once: a second press while
  // leaving does nothing).
  void HomeButtonCallback();
  // Opens the pause panel in the puzzle's orientation and pauses.
  void PauseButtonCallback();
  // Closes the pause panel and resumes.
  void UnpauseButtonCallback();
  // A hint: the circle closes in on the selected object and a band sweeps across it.
  void HintButtonCallback();
  // Wins at once when the build switch allows it.
  void WinButtonCallback();

  bool isLeaving() const { return leaving_; }

 private:
  bool leaving_ = false;
};

}  // namespace sprig
