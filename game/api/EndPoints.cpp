/*
 * Maps the loaded configuration to addresses in two layers. The upper-case getters copy one
 * configured text out of AppConfig, and the Get methods build on them, mostly by choosing between
 * a pair. Nothing is cached here: configuration, device and debug switch are asked again on each
 * call, so an address fetched before the switch changes can differ from one fetched after it.
 */
#include "game/api/EndPoints.h"

#include "engine/device/Device.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomGlobals.h"

namespace sprig {
namespace {

const AppConfig& C() {
  return AppConfig::Get();
}
// The installed() test must come first: && stops there, so the device is not asked for before the
// services exist. Until then the answer is false and the iOS entries are chosen.
bool OnAndroid() {
  return AppServices::installed() && AppServices::Device().IsAndroid();
}
bool TestContent() {
  return CustomGlobals::Configuration::DEBUG_GetUseTestBundles();
}

}  // namespace

std::string EndPoints::SUPPORT_PAGE_URL() {
  return C().supportPageUrl;
}
std::string EndPoints::STORE_IOS() {
  return C().storeIos;
}
std::string EndPoints::STORE_ANDROID() {
  return C().storeAndroid;
}
std::string EndPoints::TERMS_OF_SERVICE_URL() {
  return C().termsOfServiceUrl;
}
std::string EndPoints::INFO_AND_TIPS_IOS_URL() {
  return C().infoAndTipsIosUrl;
}
std::string EndPoints::INFO_AND_TIPS_ANDROID_URL() {
  return C().infoAndTipsAndroidUrl;
}
std::string EndPoints::CROSS_PROMO_IOS_URL() {
  return C().crossPromoIosUrl;
}
std::string EndPoints::CROSS_PROMO_ANDROID_URL() {
  return C().crossPromoAndroidUrl;
}
std::string EndPoints::DEV_AWS_S3() {
  return C().devAwsS3;
}
std::string EndPoints::PROD_AWS_S3() {
  return C().prodAwsS3;
}
std::string EndPoints::DEV_SW_CONFIGURATION_JSON() {
  return C().devSwConfigurationJson;
}
std::string EndPoints::PROD_SW_CONFIGURATION_JSON() {
  return C().prodSwConfigurationJson;
}
std::string EndPoints::DEV_SW_LOCALIZATION_JSON() {
  return C().devSwLocalizationJson;
}
std::string EndPoints::PROD_SW_LOCALIZATION_JSON() {
  return C().prodSwLocalizationJson;
}

std::string EndPoints::GetStoreUrl() {
  return OnAndroid() ? STORE_ANDROID() : STORE_IOS();
}
std::string EndPoints::GetInfoAndTipsUrl() {
  return OnAndroid() ? INFO_AND_TIPS_ANDROID_URL() : INFO_AND_TIPS_IOS_URL();
}
std::string EndPoints::GetCrossPromoUrl() {
  return OnAndroid() ? CROSS_PROMO_ANDROID_URL() : CROSS_PROMO_IOS_URL();
}
std::string EndPoints::GetTermsOfServiceUrl() {
  return TERMS_OF_SERVICE_URL();
}
std::string EndPoints::GetAwsS3Url() {
  return TestContent() ? DEV_AWS_S3() : PROD_AWS_S3();
}
std::string EndPoints::GetConfigurationUrl() {
  return TestContent() ? DEV_SW_CONFIGURATION_JSON() : PROD_SW_CONFIGURATION_JSON();
}
// The number is appended with no separator, so version 42 turns an ending of "?versionId=" into
// "?versionId=42". The parentheses are needed because + binds tighter than ?:, and without them
// only the production address would get the number.
std::string EndPoints::GetSwLocalizationJsonUrl(int64_t version) {
  return (TestContent() ? DEV_SW_LOCALIZATION_JSON() : PROD_SW_LOCALIZATION_JSON()) + std::to_string(version);
}

}  // namespace sprig
