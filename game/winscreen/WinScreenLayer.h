#pragma once
// The win screen's button callbacks and the back key. Finds the screen
// ("WinScreenManager") and the home button ("WSHomeButton") when it starts.
// The back key (Escape on the desktop) is ignored while the buttons have not
// appeared yet (the home button's scale is still zero); after that it acts as
// the home button.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Object;
}

namespace sprig {

class WinScreenManager;

class WinScreenLayer : public sw::Component {
 public:
  static constexpr const char* HOME_BUTTON_NAME = "WSHomeButton";
  // The exercise of a week that is its super challenge.
  static constexpr int SUPER_CHALLENGE_EXERCISE_INDEX = 6;

  const char* kind() const override { return "WinScreenLayer"; }

  void HomeButtonCallback();
  void PlayAgainButtonCallback();
  void PlayNextButtonCallback();
  void PlaySuperChallengeCallback();
  void PlayRacerCallback();

 protected:
  void Start() override;
  void Update() override;

 private:
  WinScreenManager* Manager() const;
  sw::Object* HomeButton() const;

  sw::Ref<sw::Object> managerObject_;
  sw::Ref<sw::Object> homeButton_;
};

}  // namespace sprig
