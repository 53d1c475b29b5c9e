/*
 * Keeps the state behind Device in a single Impl record: setters store into it, getters read it
 * back, and requests such as opened addresses, haptics and landscape turns are appended to lists
 * kept for the object's lifetime. An address goes through RefusalReason first, then is recorded,
 * and reaches SDL only outside headless mode. Analytics services are created on first use and read
 * the clock through Impl at each event, so the clock may be set before or after them. The logs
 * folder is copied into each service as a file path instead, so a change of folder has to be
 * passed on to them.
 */
#include "engine/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/device/Locale.h"

#ifndef SW_VERSION_NAME
#error "SW_VERSION_NAME must be defined by the build (the project version)"
#endif

#if defined(__EMSCRIPTEN__)
// The page turns the screen where the browser lets it (program/web/index.html).
EM_JS(void, PageWantsLandscape, (int landscape), {
  if (window.swWantOrientation) window.swWantOrientation(!!landscape);
});
#endif

namespace sw {
namespace {

constexpr float kDefaultDpi = 96.0f;
constexpr const char* kAnalyticsFileName = "analytics.jsonl";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 0x7f.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Why an address may not be opened, or nothing when it may. Only web pages and mail
// leave the game: no files, no custom schemes that start other programs.
std::optional<std::string> RefusalReason(std::string_view url) {
  if (url.empty()) return "empty address";
  for (char c : url) {
    // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be -61, fall
    // below 0x20 and be refused as a control character.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "spaces or control characters";
  }
  size_t colon = url.find(':');
  // A bare host name without a colon stops here, and so does text that begins with a colon.
  if (colon == std::string_view::npos || colon == 0) return "no scheme";
  // Schemes are matched without regard to case, so "HTTPS" passes like "https".
  std::string scheme = Lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // The size test comes first so that rest[2] exists. The shortest rest that passes is two
    // slashes and one character; a third slash straight after them means the host is empty.
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "no host";
    return std::nullopt;
  }
  if (scheme == "mailto") {
    if (rest.empty()) return "no recipient";
    return std::nullopt;
  }
  return "scheme '" + scheme + "' is not allowed";
}

// The address as it may appear in the log: without query or fragment, which can
// carry personal data.
std::string_view LoggableUrl(std::string_view url) {
  // With neither mark present, find_first_of gives npos and substr keeps the whole text;
  // "page?id=7#top" is cut to "page".
  return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

// Case is ignored, so "Android" and "android" both match.
std::optional<Platform> ParsePlatform(std::string_view text) {
  std::string lower = Lower(text);
  if (lower == "android") return Platform::Android;
  if (lower == "ios" || lower == "other") return Platform::Other;
  return std::nullopt;
}

std::string_view HapticToken(HapticKind kind) {
  switch (kind) {
    case HapticKind::Warning:
      return "warning";
    case HapticKind::Error:
      return "error";
    case HapticKind::Success:
      return "success";
    case HapticKind::Light:
      return "light";
    case HapticKind::Medium:
      return "medium";
    case HapticKind::Heavy:
      return "heavy";
    case HapticKind::SelectionChange:
      return "selectionChange";
  }
  // Reached only for a value outside the enumerators. The switch has no default, which lets
  // compilers warn when a new kind lacks a token.
  return "";
}

struct Device::Impl {
  // Calling an empty std::function throws, so a missing clock is answered with 0 here, for haptic
  // records and analytics alike.
  double Now() const { return clock ? clock() : 0.0; }

  bool headless = false;
  Platform platform = Platform::Other;
  std::function<double()> clock;
  std::string language;
  int screenWidth = 0;
  int screenHeight = 0;
  float dpi = kDefaultDpi;
  // Left empty until set, so that SafeArea follows later screen size changes. Once set, it stays
  // as given even when SetScreen is called again.
  std::optional<Rect> safeArea;
  std::vector<std::string> openedUrls;
  std::function<void()> quitHandler;
  int quitRequests = 0;
  bool crashReporting = false;
  std::filesystem::path logsFolder;
  // std::less<> allows lookup by string_view without building a string. Entries are never removed,
  // so references handed out by Analytics stay valid as long as the Device lives.
  std::map<std::string, std::unique_ptr<AnalyticsService>, std::less<>> analytics;
  int notificationRequests = 0;
  std::vector<HapticRecord> haptics;
  bool landscapeUpright = false;
  std::vector<bool> landscapeRequests;
};

Device::Device(DeviceOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->headless = options.headless;
  impl_->platform = options.platform;
  impl_->logsFolder = std::move(options.logsFolder);
  // Detection runs first so that a valid language is already in place if the option is refused; a
  // bad option then costs only a warning.
  impl_->language = DetectLanguage();
  if (!options.language.empty()) {
    if (Status set = SetLanguage(options.language); !set) Log::Warning("{}", set.error());
  }
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Device::~Device() = default;

bool Device::Headless() const {
  return impl_->headless;
}
void Device::SetClock(std::function<double()> clock) {
  impl_->clock = std::move(clock);
}

const std::string& Device::Language() const {
  return impl_->language;
}

Status Device::SetLanguage(std::string_view languageOrLocale) {
  auto language = LanguageFromLocale(languageOrLocale);
  if (!language) {
    return MakeError(fmt::format("Language '{}' is not a two-letter language code; keeping '{}'",
                                 languageOrLocale, impl_->language));
  }
  impl_->language = *language;
  return Status::Ok();
}

void Device::SetScreen(int width, int height, float dpi) {
  // Negative sizes become 0, and a density that is zero or negative falls back to 96.
  impl_->screenWidth = std::max(0, width);
  impl_->screenHeight = std::max(0, height);
  impl_->dpi = dpi > 0 ? dpi : kDefaultDpi;
}

int Device::ScreenWidth() const {
  return impl_->screenWidth;
}
int Device::ScreenHeight() const {
  return impl_->screenHeight;
}
float Device::Dpi() const {
  return impl_->dpi;
}

Rect Device::SafeArea() const {
  if (impl_->safeArea) return *impl_->safeArea;
  return Rect(0, 0, static_cast<float>(impl_->screenWidth), static_cast<float>(impl_->screenHeight));
}

void Device::SetSafeArea(Rect area) {
  impl_->safeArea = area;
}

Platform Device::GetPlatform() const {
  return impl_->platform;
}

std::string_view Device::VersionName() {
  return SW_VERSION_NAME;
}

bool Device::LandscapeUpright() const {
  return impl_->landscapeUpright;
}

void Device::SetLandscapeUpright(bool upright) {
  impl_->landscapeUpright = upright;
}

void Device::WantLandscape(bool landscape) {
  // Repeated requests are kept in order rather than merged, so two landscape requests in a row
  // leave two entries.
  impl_->landscapeRequests.push_back(landscape);
#if defined(__EMSCRIPTEN__)
  PageWantsLandscape(landscape ? 1 : 0);
#endif
}

const std::vector<bool>& Device::LandscapeRequests() const {
  return impl_->landscapeRequests;
}

Status Device::OpenUrl(std::string_view url) {
  // A refused address is neither recorded nor written out; the log and the returned error carry
  // only the reason.
  if (auto reason = RefusalReason(url)) {
    Log::Warning("Refused to open a web address: {}", *reason);
    return MakeError("Refused to open address: " + *reason);
  }
  // Recorded before the attempt, so an address that SDL then fails to open still appears in
  // OpenedUrls.
  impl_->openedUrls.emplace_back(url);
  if (impl_->headless) {
    Log::Info("Open address (headless, not opened): {}", LoggableUrl(url));
    return Status::Ok();
  }
  Log::Info("Open address: {}", LoggableUrl(url));
  // The copy into a std::string supplies the terminating zero that a string_view does not
  // guarantee.
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    std::string error = SDL_GetError();
    Log::Warning("Could not open address {}: {}", LoggableUrl(url), error);
    return MakeError("Could not open address: " + error);
  }
  return Status::Ok();
}

const std::vector<std::string>& Device::OpenedUrls() const {
  return impl_->openedUrls;
}

bool Device::WasUrlOpened(std::string_view prefix) const {
  return std::any_of(impl_->openedUrls.begin(), impl_->openedUrls.end(),
                     [&](const std::string& url) { return url.starts_with(prefix); });
}

void Device::SetQuitHandler(std::function<void()> handler) {
  impl_->quitHandler = std::move(handler);
}

void Device::Quit() {
  // Counted before the handler runs, so the handler already sees the new count, and a request
  // without a handler counts too.
  ++impl_->quitRequests;
  Log::Info("Quit requested");
  if (impl_->quitHandler) {
    impl_->quitHandler();
  } else {
    Log::Warning("Quit requested but the program set no quit handler");
  }
}

int Device::QuitRequests() const {
  return impl_->quitRequests;
}

void Device::SetCrashReporting(bool enabled) {
  impl_->crashReporting = enabled;
  Log::Info("Crash reporting {}", enabled ? "on" : "off");
}

bool Device::CrashReporting() const {
  return impl_->crashReporting;
}

std::filesystem::path Device::AnalyticsFile() const {
  // An empty folder must give an empty path, which makes the service drop its events; joining
  // would give a bare file name in the working directory.
  if (impl_->logsFolder.empty()) return {};
  return impl_->logsFolder / kAnalyticsFileName;
}

AnalyticsService& Device::Analytics(std::string_view name) {
  auto found = impl_->analytics.find(name);
  if (found != impl_->analytics.end()) return *found->second;
  // The service keeps a pointer to Impl, which owns it and stays at the same address, and asks for
  // the time at each event. A clock replaced later therefore reaches existing services.
  Impl* impl = impl_.get();
  auto service =
      std::make_unique<AnalyticsService>(std::string(name), AnalyticsFile(), [impl] { return impl->Now(); });
  return *impl_->analytics.emplace(std::string(name), std::move(service)).first->second;
}

void Device::SetLogsFolder(std::filesystem::path folder) {
  impl_->logsFolder = std::move(folder);
  for (auto& entry : impl_->analytics) entry.second->SetFile(AnalyticsFile());
}

NotificationPermission Device::GetNotificationPermission() const {
  return NotificationPermission::NotSupported;
}

NotificationPermission Device::RequestNotificationPermission() {
  ++impl_->notificationRequests;
  Log::Info("Notification permission requested (not supported here)");
  return NotificationPermission::NotSupported;
}

int Device::NotificationPermissionRequests() const {
  return impl_->notificationRequests;
}

bool Device::HasHaptics() const {
  return false;
}

void Device::TriggerHaptic(HapticKind kind) {
  impl_->haptics.push_back(HapticRecord{kind, impl_->Now()});
}

const std::vector<HapticRecord>& Device::Haptics() const {
  return impl_->haptics;
}

}  // namespace sw
