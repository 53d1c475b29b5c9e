#include "game/api/ApiConfig.h"

#include "game/foundation/AppConfig.h"
#include "game/foundation/CustomGlobals.h"

namespace sprig::ApiConfig {
namespace {

std::string On(std::string_view path) {
  return EndPoints::ApiBase() + std::string(path);
}

// One path segment from a server's answer (the account's uid): every byte but
// letters, digits, '-', '_' and '~' percent-encoded, so that a uid such as
// "../x" or "a?b#" cannot name another path or start a query. The server's
// uids are hexadecimal and pass unchanged.
std::string Segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '-' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return out;
}

}  // namespace

std::string EndPoints::ApiBase() {
  const AppConfig& config = AppConfig::Get();
  return CustomGlobals::Configuration::DEBUG_UseEdgeApis() ? config.apiBaseStaging : config.apiBaseProduction;
}

std::string EndPoints::CreateGuestUser() {
  return On("/guest_user");
}
std::string EndPoints::Register() {
  return On("/guest_user/upgrade");
}
std::string EndPoints::Session() {
  return On("/user/session");
}
std::string EndPoints::RefreshToken() {
  return On("/user/session/refresh");
}
std::string EndPoints::ResetPassword() {
  return On("/user/passwords");
}
std::string EndPoints::EmailCapture() {
  return On("/users/email");
}
std::string EndPoints::Scores(std::string_view uid) {
  return On("/users/" + Segment(uid) + "/scores.json");
}
std::string EndPoints::GetDailyChallenge() {
  return On("/daily_challenges/current.json?date={0}");
}
std::string EndPoints::GetMostPopular() {
  return On("/games.json?popular=true");
}
std::string EndPoints::GetDailyChallenges() {
  return On("/user/daily_challenges.json");
}
std::string EndPoints::GetFavourites() {
  return On("/user/games/favorites.json");
}
std::string EndPoints::GetUser() {
  return On("/user.json");
}
std::string EndPoints::PostUser() {
  return On("/users.json");
}
std::string EndPoints::Worlds() {
  return On("/worlds/map.json");
}

}  // namespace sprig::ApiConfig
