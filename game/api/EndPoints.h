#pragma once
// Every outside address the game uses besides the backend API: web pages,
// store pages, the content server and the two documents. The values come from
// the package's configuration (AppConfig, config/config.json); this catalogue
// only picks the entry by platform or by the test-content debug switch.
//
// "By platform" means the Android entry when running as Android (--platform
// android), the iOS entry everywhere else. "By switch" means the development
// entry while "DEBUG_set_use_test_bundles" is on.

#include <cstdint>
#include <string>

namespace sprig {

class EndPoints {
 public:
  static std::string SUPPORT_PAGE_URL();
  static std::string STORE_IOS();
  static std::string STORE_ANDROID();
  static std::string TERMS_OF_SERVICE_URL();
  static std::string INFO_AND_TIPS_IOS_URL();
  static std::string INFO_AND_TIPS_ANDROID_URL();
  static std::string CROSS_PROMO_IOS_URL();
  static std::string CROSS_PROMO_ANDROID_URL();
  static std::string DEV_AWS_S3();
  static std::string PROD_AWS_S3();
  static std::string DEV_SW_CONFIGURATION_JSON();
  static std::string PROD_SW_CONFIGURATION_JSON();
  static std::string DEV_SW_LOCALIZATION_JSON();
  static std::string PROD_SW_LOCALIZATION_JSON();

  // By platform.
  static std::string GetStoreUrl();
  static std::string GetInfoAndTipsUrl();
  static std::string GetCrossPromoUrl();
  static std::string GetTermsOfServiceUrl();
  // By switch.
  static std::string GetAwsS3Url();
  static std::string GetConfigurationUrl();
  // The word list's address (ending "?versionId=") followed by `version` in decimal.
  static std::string GetSwLocalizationJsonUrl(int64_t version);
};

}  // namespace sprig
