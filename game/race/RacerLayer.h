#pragma once
// The race screen's button handlers and its back key: pause, resume, home,
// hint and the debug win button. None of them acts once the race has ended
// (the win screen is on top and takes the back key itself) or once the race is
// on its way to the menu.

#include "engine/core/Handle.h"
#include "game/board/Layer.h"
#include "game/board/PuzzleManager.h"

namespace sprig {

class RacerManager;

class RacerLayer : public Layer, public IAndroidHardwareBackButtonHandler {
 public:
  const char* kind() const override { return "RacerLayer"; }

  sw::Ref<RacerManager> manager;

  // Opens the pause panel (upright) and pauses the race.
  void PauseButtonCallback();
  // Closes the pause panel and resumes.
  void UnpauseButtonCallback();
  // To the menu; the race ends without a result and no win screen opens.
  void HomeButtonCallback();
  void HintButtonCallback();
  // With the build switch: every object counts as found and the race ends now.
  void WinButtonCallback();
  // Nothing under the loading screen or after the end; with the pause panel
  // open straight to the menu; otherwise the pause panel.
  void AndroidHardwareBackButtonBehaviour() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  RacerManager* Manager();
};

}  // namespace sprig
