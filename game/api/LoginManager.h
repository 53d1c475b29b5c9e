#pragma once
// The player's account session, kept across restarts: whether a registered
// user is logged in, the account's e-mail, its uid on the backend and the
// access and refresh tokens. A guest has a uid and an access token but is not
// logged in.
//
// Where the values live:
//   IsUserLogged  "IsUserLoggedTag"  key-value store (the texts "true"/"false")
//   Email         "EmailTag"         key-value store
//   Uid           "UidTag"           credential store (sw::CredentialStore)
//   AccessToken   "AccessTokenTag"   credential store
//   RefreshToken  "RefreshTokenTag"  credential store
// A uid or token that an older build left in the plain key-value store is
// moved to the credential store (and removed from the plain one) the first
// time it is read; when the credential store already holds a value, that one
// is kept and the plain copy is only removed. When the credential store
// refuses a write, the plain value stays where it is, so nothing is lost.
//
// Every property reads and writes the storage directly, with no cache.
// Missing values read as false or the empty text. No value of the credential
// store ever reaches the log. Main thread only.

#include <string>
#include <string_view>

namespace sprig {

class LoginManager {
 public:
  static bool IsUserLogged();
  static void IsUserLogged(bool value);
  static std::string Email();
  static void Email(std::string_view value);
  static std::string Uid();
  static void Uid(std::string_view value);
  static std::string AccessToken();
  static void AccessToken(std::string_view value);
  static std::string RefreshToken();
  static void RefreshToken(std::string_view value);

  // Ends the session: logged-in false, then uid, e-mail, access and refresh
  // token empty. The device's progress is the caller's to forget with it
  // (AccountProgress::Forget, game/content).
  static void Logout();
};

}  // namespace sprig
