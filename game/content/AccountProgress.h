#pragma once
// What the device holds of the player who leaves it: when an account changes
// (a logout, a login to another account, a session the backend refused), the
// category progression, the won daily challenges and every puzzle's score go,
// the older release's star records among them (the carry-over would otherwise
// bring them into the next account). The screens that show progress hear it
// through StarSystemManager::onScoresChanged and build themselves again.
//
//   LoginManager::Logout();
//   AccountProgress::Forget();

namespace sprig {

class AccountProgress {
 public:
  static void Forget();
};

}  // namespace sprig
