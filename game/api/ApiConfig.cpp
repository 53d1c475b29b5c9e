#include "game/api/ApiConfig.h"

#include "game/app/AppConfig.h"
#include "game/app/CustomGlobals.h"

namespace sprig::ApiConfig {
namespace {

std::string On(std::string_view path) {
  return EndPoints::ApiBase() + std::string(path);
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
  return On("/users/" + std::string(uid) + "/scores.json");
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
