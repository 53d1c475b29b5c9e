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
//
// A login waits for the arriving account's scores instead: until they are in,
// the child keeps seeing the progress the device has, so the menu empties
// neither for the length of the request nor for good when it fails. The change
// is stored, and the progress of the player before is forgotten right before
// the first scores document of the account is merged, in this run or a later
// one (the backend client asks BeforeScoresMerge), so that merge never uploads
// it to the account. The forgetting is logged with the number of results the
// device held, so a guest's results never vanish without a trace.
//
//   AccountProgress::ForgetWhenTheAccountsScoresArrive();
//   api.StartRoutine(api.GetScores(ApiManager::ACCOUNT_TIME_LIMIT));

namespace sprig {

class AccountProgress {
 public:
  static void Forget();
  // A login: stores that the progress on the device belongs to the player before.
  static void ForgetWhenTheAccountsScoresArrive();
  static bool IsChangePending();
  // Forgets the player before when a change waits; nothing otherwise. The
  // backend client runs it before it merges a scores answer.
  static void BeforeScoresMerge();
};

}  // namespace sprig
