#pragma once
// What the device holds of the player who leaves it: when an account changes
// (a logout, a login to another account), the category progression, the won daily challenges and every
// puzzle's score go, the older release's star records among them (the carry-over would otherwise bring them
// into the next account). The screens that show progress hear it through StarSystemManager::onScoresChanged
// and build themselves again.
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
//
// A session the backend refused (its tokens ended: a password set elsewhere, or
// a refresh whose answer was lost) is no change of player: the child holding the
// device is the one who won its puzzles, some of them perhaps never posted. The
// player is logged out and the progress stays as the device's, as a guest's
// does: the next start makes a guest, whose first scores merge posts it.
//
//   LoginManager::Logout();
//   AccountProgress::KeepOnTheDevice();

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
  // A refused session: the progress stays, no change waits any more; logged with the
  // number of results kept.
  static void KeepOnTheDevice();
};

}  // namespace sprig
