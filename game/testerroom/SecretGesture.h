#pragma once
// The secret gesture: LarkmoorKonami matches the stream of swipes against a
// secret sequence and raises OnKonamiEntered when the whole sequence came in
// with no more than MAX_TIME_BETWEEN_GESTURES between two swipes.
//
// One call adds the door to the secret room to a scene (the menu's builder
// makes it):  LarkmoorSDK::LarkmoorKonami::AddSecretDoor();

#include <vector>

#include "engine/core/Event.h"
#include "game/testerroom/SwipeManager.h"

namespace sprig::LarkmoorSDK {

class LarkmoorKonami : public SwipeManager {
 public:
  static constexpr double MAX_TIME_BETWEEN_GESTURES = 3.0;  // seconds

  const char* kind() const override { return "LarkmoorKonami"; }
  void Dump(sw::DumpFields& out) const override;

  // Set with the scene, before the scene starts.
  std::vector<Swipe> secretCode;
  double timer = 0;   // time of the last swipe seen
  int stepsDone = 0;  // swipes of the sequence matched so far

  sw::Event<> OnKonamiEntered;
  void OnSuccess() { OnKonamiEntered.Invoke(); }

  // The sequence the menu's door answers to.
  static std::vector<Swipe> DefaultSecretCode();
  // A scene object "SecretGesture" with a detector for DefaultSecretCode()
  // whose success opens the secret room (SecretRoomManager::OpenFromScene).
  static LarkmoorKonami* AddSecretDoor();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSwipe(Swipe swipe);
  uint64_t listener_ = 0;
};

}  // namespace sprig::LarkmoorSDK
