#pragma once
// The backend's addresses and the status codes the client knows by name.
//
// The API base is the production base, or the staging base while the debug
// switch "DEBUG_set_use_edge_apis" is on; the switch is read every time a path
// is built, so a change in the tester room applies to the next request. Both
// bases come from the package's configuration (AppConfig: API_BASE_PRODUCTION,
// API_BASE_STAGING) and end in "/api/v1".
//
//   sw::HttpClient::Shared().Get(ApiConfig::EndPoints::Scores(LoginManager::Uid()), ...);

#include <string>
#include <string_view>

namespace sprig::ApiConfig {

class EndPoints {
 public:
  static std::string ApiBase();

  // Requested by the game.
  static std::string CreateGuestUser();  // "/guest_user"
  static std::string Register();         // "/guest_user/upgrade"
  static std::string Session();          // "/user/session"
  static std::string RefreshToken();     // "/user/session/refresh"
  static std::string ResetPassword();    // "/user/passwords"
  static std::string EmailCapture();     // "/users/email": the grown-ups' mailing-list address
  // "/users/" + uid + "/scores.json", the uid inserted as it is.
  static std::string Scores(std::string_view uid);
  // "/daily_challenges/current.json?date={0}"; the caller replaces {0}.
  static std::string GetDailyChallenge();

  // Named by the backend, requested by nothing in the game.
  static std::string GetMostPopular();      // "/games.json?popular=true"
  static std::string GetDailyChallenges();  // "/user/daily_challenges.json"
  static std::string GetFavourites();       // "/user/games/favorites.json"
  static std::string GetUser();             // "/user.json"
  static std::string PostUser();            // "/users.json"
  static std::string Worlds();              // "/worlds/map.json"
};

namespace StatusCodes {
inline constexpr std::string_view Created = "201";
inline constexpr std::string_view AlreadyExistingOrUpdated = "200";
inline constexpr std::string_view NotFound = "404";
inline constexpr std::string_view UserLocked = "423";
}  // namespace StatusCodes

}  // namespace sprig::ApiConfig
