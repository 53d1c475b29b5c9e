/*
 * Checks a JSON text against one table of entries and turns it into the configuration in use. Load
 * reads the file and passes its text to LoadFromText, which fills a fresh copy of the defaults
 * entry by entry and puts it in place after the last check has passed. Get, Set and Reset work on
 * the same single object, held by Current().
 */
#include "game/foundation/AppConfig.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace sprig {
namespace {

// The local reference servers: the backend and the content server tree, on one host.
constexpr std::string_view kReferenceHost = "http://127.0.0.1:8765";
constexpr std::string_view kReferencePages = "https://sprigwells.example";
constexpr std::string_view kVersionQuery = "?versionId=";
constexpr std::string_view kIndexDocument = "content.json";

// How an entry's address must look.
enum class Form {
  ApiBase,       // ends with "/api/v1"
  FolderBase,    // ends with "/"
  Document,      // any http(s) address
  VersionQuery,  // ends with "?versionId="
  CheckAddress,  // any http(s) address, or empty for the built-in choice
  WebPage,       // http(s) or mailto:
  Secret,        // any text without control characters; never logged
};

struct Entry {
  const char* key;
  std::string AppConfig::*field;
  Form form;
  const char* ending = nullptr;  // a required ending of the path, besides the form's own
};

// Each row ties a JSON key to the AppConfig field it fills and the form its text must have, so a
// new address needs a field, a row here and, unless empty is right, a line in Defaults().
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"API_BASE_PRODUCTION", &AppConfig::apiBaseProduction, Form::ApiBase},
      {"API_BASE_STAGING", &AppConfig::apiBaseStaging, Form::ApiBase},
      {"PROD_AWS_S3", &AppConfig::prodAwsS3, Form::FolderBase},
      {"DEV_AWS_S3", &AppConfig::devAwsS3, Form::FolderBase},
      {"PROD_SW_CONFIGURATION_JSON", &AppConfig::prodSwConfigurationJson, Form::Document},
      {"DEV_SW_CONFIGURATION_JSON", &AppConfig::devSwConfigurationJson, Form::Document},
      {"PROD_SW_LOCALIZATION_JSON", &AppConfig::prodSwLocalizationJson, Form::VersionQuery},
      {"DEV_SW_LOCALIZATION_JSON", &AppConfig::devSwLocalizationJson, Form::VersionQuery},
      {"CONNECTION_CHECK_URL", &AppConfig::connectionCheckUrl, Form::CheckAddress},
      {"SUPPORT_PAGE_URL", &AppConfig::supportPageUrl, Form::WebPage},
      {"TERMS_OF_SERVICE_URL", &AppConfig::termsOfServiceUrl, Form::WebPage},
      {"STORE_IOS", &AppConfig::storeIos, Form::WebPage},
      {"STORE_ANDROID", &AppConfig::storeAndroid, Form::WebPage},
      {"INFO_AND_TIPS_IOS_URL", &AppConfig::infoAndTipsIosUrl, Form::WebPage, "info_and_tips/info_ios.html"},
      {"INFO_AND_TIPS_ANDROID_URL", &AppConfig::infoAndTipsAndroidUrl, Form::WebPage,
       "info_and_tips/info_android.html"},
      {"CROSS_PROMO_IOS_URL", &AppConfig::crossPromoIosUrl, Form::WebPage},
      {"CROSS_PROMO_ANDROID_URL", &AppConfig::crossPromoAndroidUrl, Form::WebPage},
      {"SECRET_ROOM_ACCESS_CODE", &AppConfig::secretRoomAccessCode, Form::Secret},
  };
  return entries;
}

bool StartsWith(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
bool EndsWith(std::string_view s, std::string_view e) {
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

// "http://" or "https://" followed by a host, with no blanks or control characters anywhere.
bool IsHttpAddress(std::string_view url) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there, and
  // the comparison would refuse it as a control character.
  for (char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  std::string_view rest;
  if (StartsWith(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWith(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  return !rest.empty() && rest.front() != '/';
}

// Empty when the value fits the entry, else why not.
std::string Check(const Entry& entry, const std::string& value) {
  // Must come before the address test, which refuses an empty text.
  if (entry.form == Form::CheckAddress && value.empty()) return {};
  // Secrets return before the address checks; the reason given names the problem and never the
  // text, because LoadFromText logs it.
  if (entry.form == Form::Secret) {
    for (char c : value) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
    }
    return {};
  }
  // "mailto:" is 7 characters, so a bare prefix with nothing behind it fails here and then fails
  // as an http address too.
  const bool mail = entry.form == Form::WebPage && StartsWith(value, "mailto:") && value.size() > 7 &&
                    value.find_first_of(" \t\r\n") == std::string::npos;
  if (!mail && !IsHttpAddress(value)) {
    return entry.form == Form::WebPage ? "not an http, https or mailto address"
                                       : "not an http or https address";
  }
  switch (entry.form) {
    case Form::ApiBase:
      if (!EndsWith(value, "/api/v1")) return "does not end with \"/api/v1\"";
      break;
    case Form::FolderBase:
      // ConnectionCheckUrl() joins "content.json" straight onto such a base, so a missing slash
      // would run the two names together.
      if (!EndsWith(value, "/")) return "does not end with \"/\"";
      break;
    case Form::VersionQuery:
      if (!EndsWith(value, kVersionQuery)) return "does not end with \"?versionId=\"";
      break;
    default:
      break;
  }
  // Compared with the very end of the value, so a query or fragment after the required file name
  // is refused.
  if (entry.ending && !EndsWith(value, entry.ending))
    return fmt::format("does not end with \"{}\"", entry.ending);
  return {};
}

AppConfig& Current() {
  static AppConfig config = AppConfig::Defaults();
  return config;
}

}  // namespace

AppConfig AppConfig::Defaults() {
  const std::string host(kReferenceHost);
  const std::string pages(kReferencePages);
  AppConfig c;
  c.apiBaseProduction = host + "/api/v1";
  c.apiBaseStaging = host + "/staging/api/v1";
  c.prodAwsS3 = host + "/";
  c.devAwsS3 = host + "/test-content/";
  c.prodSwConfigurationJson = host + "/documents/sw_configuration.json";
  c.devSwConfigurationJson = host + "/test-content/documents/sw_configuration.json";
  c.prodSwLocalizationJson = host + "/documents/sw_localizations.json" + std::string(kVersionQuery);
  c.devSwLocalizationJson =
      host + "/test-content/documents/sw_localizations.json" + std::string(kVersionQuery);
  c.connectionCheckUrl = "";
  c.supportPageUrl = pages + "/support";
  c.termsOfServiceUrl = pages + "/privacy-and-terms";
  c.storeIos = pages + "/store/ios";
  c.storeAndroid = pages + "/store/android";
  c.infoAndTipsIosUrl = pages + "/info_and_tips/info_ios.html";
  c.infoAndTipsAndroidUrl = pages + "/info_and_tips/info_android.html";
  c.crossPromoIosUrl = pages + "/store/sibling/ios";
  c.crossPromoAndroidUrl = pages + "/store/sibling/android";
  return c;
}

std::string AppConfig::ConnectionCheckUrl() const {
  return connectionCheckUrl.empty() ? prodAwsS3 + std::string(kIndexDocument) : connectionCheckUrl;
}

sw::Status AppConfig::LoadFromText(std::string_view text, std::string_view origin) {
  // Each refusal is logged and also returned with the same wording, so a caller need not log it
  // again.
  auto refuse = [&](const std::string& why) {
    sw::Log::Error("brask error: configuration {}: {}", origin, why);
    return sw::Status(sw::MakeError(fmt::format("configuration {}: {}", origin, why)));
  };
  // The false argument turns parse exceptions off; malformed text arrives as a discarded value,
  // tested next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return refuse("not a JSON document");
  if (!doc.is_object()) return refuse("not a JSON object");

  // Starts from the defaults and not from the configuration in use, so an entry missing from a
  // second file goes back to its built-in value instead of keeping the first file's.
  AppConfig next = Defaults();
  for (const auto& [key, value] : doc.items()) {
    const Entry* entry = nullptr;
    for (const Entry& e : Entries()) {
      if (key == e.key) entry = &e;
    }
    if (!entry) {
      sw::Log::Warning("configuration {}: unknown entry \"{}\" ignored", origin,
                       sw::files::PrintableName(key));
      continue;
    }
    // A JSON null is refused here too; leaving the member out is the way to get the default.
    if (!value.is_string()) return refuse(fmt::format("{}: not a text", key));
    const std::string address = value.get<std::string>();
    // One bad entry ends the whole load: entries already taken sit in next, which is dropped.
    if (std::string why = Check(*entry, address); !why.empty())
      return refuse(fmt::format("{}: {}", key, why));
    next.*(entry->field) = address;
  }
  Current() = std::move(next);
  return sw::Status::Ok();
}

sw::Status AppConfig::Load(const std::filesystem::path& path) {
  auto text = sw::files::ReadTextFile(path);
  if (!text) {
    sw::Log::Error("brask error: configuration {}: {}", path.string(), text.error());
    return sw::MakeError(fmt::format("configuration {}: {}", path.string(), text.error()));
  }
  return LoadFromText(text.value(), path.string());
}

// The reference follows the shared object: a later Load, Set or Reset changes what it shows, so
// copy a value that must outlast them.
const AppConfig& AppConfig::Get() {
  return Current();
}

// Skips Check(), so malformed addresses are taken as given.
void AppConfig::Set(AppConfig config) {
  Current() = std::move(config);
}

void AppConfig::Reset() {
  Current() = Defaults();
}

}  // namespace sprig
