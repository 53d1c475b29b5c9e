#pragma once
// The parental gate: a panel that asks for the grown-up's year of birth on a
// digit keypad and lets a guarded action go ahead only when the age that
// follows is plausible for an adult (13 to 120). Filling the last digit
// evaluates at once (no confirm button):
//   13..120          success: the panel hides and tells the asking screen
//   2..12, or the 4th entry since the panel was made that does not pass:
//                    the panel closes ("Closing Sound"), nobody is told
//   anything else    (below 2, future years, above 120): "Parent Gate Fail",
//                    the error banner, and the digits cleared for another go
// The delete key takes back the last digit.
//
// One panel is shared (sharedInstance): the first one whose scene starts; it
// lets go of the role when it is destroyed with its scene, so a guarded action
// after a scene change never reaches a destroyed panel. OpenGate() uses the
// shared panel, or makes one from the template "ParentGate" in the current
// scene when there is none.
//
// Passing the gate also leaves a pass for the asking place's readable name,
// which the outward-address opener (OpenOutwardAddress) needs: one address,
// within PASS_LIFETIME seconds of the pass (long enough for the connection
// check that comes between).
//
// The year comes from CurrentYear(): the device's local calendar year, or the
// value of `currentYear` when a test or the program sets it.
//
//   ParentGateManager::OpenGate(*this);   // this: a component that is a ParentGateDelegate

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Object;
class Text;
}  // namespace sw

namespace sprig {

class ParentGateDelegate;

class ParentGateManager : public sw::Component {
 public:
  static constexpr std::string_view TEMPLATE_NAME = "ParentGate";
  static constexpr std::string_view PLACEHOLDER_CHAR = "_";
  static constexpr int AGE_REQUIREMENT_MIN = 13;
  static constexpr int AGE_REQUIREMENT_MAX = 120;
  static constexpr int ERROR_THRESHOLD_MIN = 2;
  static constexpr int ERROR_THRESHOLD_MAX = 120;
  static constexpr int NUMBER_OF_TRIES = 4;
  // Seconds of frame time a pass stays good for opening one outward address.
  static constexpr double PASS_LIFETIME = 10.0;

  const char* kind() const override { return "ParentGateManager"; }
  void Dump(sw::DumpFields& out) const override;

  // The digit fields, left to right (four: a year).
  std::array<sw::Ref<sw::Text>, 4> placeholders;
  sw::Ref<sw::Object> errorBanner;
  // What shows and hides (the panel with its dimming layer).
  sw::Ref<sw::Object> panel;
  int cursorPosition = 0;
  int currentTry = 0;
  bool isOpen = false;

  // Who asked, while the panel is open for them and they exist.
  ParentGateDelegate* parentGateDelegate() const { return delegateOwner_ ? parentGateDelegate_ : nullptr; }

  static inline bool IsParentGateCompleted = false;
  static ParentGateManager* sharedInstance() { return shared_.get(); }

  // Opens the shared panel for `theDelegate` (a component implementing
  // ParentGateDelegate), making one from the template when none exists.
  // Returns the panel, or null when none could be made (logged).
  static ParentGateManager* OpenGate(sw::Component& theDelegate);

  // Remembers who asks, clears the digits and shows the panel (currentTry stays).
  void Open(sw::Component& theDelegate);
  // A keypad digit 0-9.
  void SetNumber(int number);
  // The delete key.
  void Cancel();
  // The close button: "Closing Sound", hidden, nobody told.
  void Close();

  // The calendar year the age is counted from.
  static int CurrentYear();
  static inline std::function<int()> currentYear;

  // Takes the pass left by a success for `readableName`, if one is still good;
  // true once, then false until the gate is passed again.
  static bool TakePass(std::string_view readableName);
  // Forgets any pass (tests, and a new run).
  static void ForgetPass();

 protected:
  void Awake() override;
  void Start() override;
  // The back key closes the open panel: it lies over whatever asked for it.
  void Update() override;
  void OnDestroy() override;

 private:
  void ClearDigits();
  void Evaluate();
  void Show(bool shown);

  sw::Ref<sw::Component> delegateOwner_;
  ParentGateDelegate* parentGateDelegate_ = nullptr;

  static inline sw::Ref<ParentGateManager> shared_;
};

}  // namespace sprig
