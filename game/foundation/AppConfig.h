#pragma once
// The one configuration of the addresses the game reaches outside itself: the
// backend API, the content server, the two documents (remote configuration and
// word list), the address the connection check asks, and the web and store
// pages the game opens. The program loads it once at start from a JSON file
// (config.json in the package folder, or the file given with --config); code
// that needs an address reads it from here and never spells one out itself.
//
// The file is one JSON object whose members are the entries below, each a text.
// A member left out takes its built-in value (the local reference servers); a
// member of the wrong type, an address that is not http(s) (or mailto: for web
// pages), or one that breaks its entry's form makes the whole file refused, and
// the configuration stays as it was. Unknown members are warned about.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace sprig {

struct AppConfig {
  // Backend REST API bases, both ending in "/api/v1".
  std::string apiBaseProduction;  // API_BASE_PRODUCTION
  std::string apiBaseStaging;     // API_BASE_STAGING
  // Content server bases for puzzle bundles, both ending in "/".
  std::string prodAwsS3;  // PROD_AWS_S3
  std::string devAwsS3;   // DEV_AWS_S3
  // The remote configuration document.
  std::string prodSwConfigurationJson;  // PROD_SW_CONFIGURATION_JSON
  std::string devSwConfigurationJson;   // DEV_SW_CONFIGURATION_JSON
  // The word list; both end with the query "?versionId=" to which the version is appended.
  std::string prodSwLocalizationJson;  // PROD_SW_LOCALIZATION_JSON
  std::string devSwLocalizationJson;   // DEV_SW_LOCALIZATION_JSON
  // What the connection check requests; empty (the built-in value) means the small
  // index document of the production content server: see ConnectionCheckUrl().
  std::string connectionCheckUrl;  // CONNECTION_CHECK_URL
  // Pages opened outside the game (http, https or mailto).
  std::string supportPageUrl;         // SUPPORT_PAGE_URL
  std::string termsOfServiceUrl;      // TERMS_OF_SERVICE_URL
  std::string storeIos;               // STORE_IOS
  std::string storeAndroid;           // STORE_ANDROID
  std::string infoAndTipsIosUrl;      // INFO_AND_TIPS_IOS_URL, ends "info_and_tips/info_ios.html"
  std::string infoAndTipsAndroidUrl;  // INFO_AND_TIPS_ANDROID_URL, ends "info_and_tips/info_android.html"
  std::string crossPromoIosUrl;       // CROSS_PROMO_IOS_URL
  std::string crossPromoAndroidUrl;   // CROSS_PROMO_ANDROID_URL
  // SECRET_ROOM_ACCESS_CODE: the testers' code for the secret room; any text
  // without control characters. No code is built in: without one in the file
  // a release build keeps the room closed. Never logged.
  std::string secretRoomAccessCode;
  bool operator==(const AppConfig&) const = default;

  // The address the connection check requests: connectionCheckUrl, or PROD_AWS_S3 +
  // "content.json" when it is empty.
  std::string ConnectionCheckUrl() const;

  // The built-in values: the local reference servers (the same as config/config.json).
  static AppConfig Defaults();

  // Reads and checks a configuration file; on success it becomes the one in use.
  static sw::Status Load(const std::filesystem::path& path);
  // The same from text; `origin` names it in error messages.
  static sw::Status LoadFromText(std::string_view text, std::string_view origin);
  // The configuration in use (the built-in values until a Load succeeds).
  static const AppConfig& Get();
  // For tests: use this configuration as it is (addresses of a loopback server ...).
  static void Set(AppConfig config);
  // Back to the built-in values.
  static void Reset();
};

}  // namespace sprig
