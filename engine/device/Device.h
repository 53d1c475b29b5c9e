#pragma once
// What the game asks of the device it runs on: language, screen, safe area, platform
// form, version, web addresses, quitting, crash reporting, analytics, notification
// permission and haptic feedback.
//
// The desktop program is one of the "other platforms" (the iOS form of every platform
// choice) unless started with --platform android. The desktop has no notification
// permission and no haptic engine: those calls are recorded, so tests and the driver
// can check that the game made them. In headless mode web addresses are recorded and
// never opened; in a window they open in the system browser (and are recorded too).
//
// Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/device/Analytics.h"
#include "engine/math/Rect.h"

namespace sw {

// Which form of the platform-dependent rules applies (store pages, content paths…).
enum class Platform { Android, Other };

// "android" → Android; "ios" or "other" → Other; anything else nothing.
std::optional<Platform> ParsePlatform(std::string_view text);

enum class NotificationPermission { NotSupported, NotDetermined, Granted, Denied };

enum class HapticKind { Warning, Error, Success, Light, Medium, Heavy, SelectionChange };
// The token a native haptic bridge takes for each kind: "warning", "error", "success",
// "light", "medium", "heavy", "selectionChange".
std::string_view HapticToken(HapticKind kind);

struct HapticRecord {
  HapticKind kind = HapticKind::Light;
  double time = 0;
  bool operator==(const HapticRecord&) const = default;
};

struct DeviceOptions {
  bool headless = false;
  Platform platform = Platform::Other;
  std::string language;              // --lang; empty: the language of the environment
  std::filesystem::path logsFolder;  // the data folder's logs subfolder, for analytics
};

inline constexpr std::string_view kProductionAnalytics = "production";
inline constexpr std::string_view kDevelopmentAnalytics = "development";

class Device {
 public:
  explicit Device(DeviceOptions options = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool Headless() const;
  // Times stamped on haptic records and analytics lines; without a clock they are 0.
  void SetClock(std::function<double()> clock);

  // Two-letter, lower-case language code ("en", "es").
  const std::string& Language() const;
  // The program's --lang: a language code or locale name ("es", "es_ES"). A text that
  // names no language is refused and the language stays as it was.
  Status SetLanguage(std::string_view languageOrLocale);

  // Screen size in pixels and density in dots per inch, as the program measured them.
  // Until set: 0 × 0 at 96 dpi.
  void SetScreen(int width, int height, float dpi);
  int ScreenWidth() const;
  int ScreenHeight() const;
  float Dpi() const;
  // The part of the screen not covered by notches and rounded corners, in screen pixels
  // with the origin at the bottom left and y up. The full screen unless set.
  Rect SafeArea() const;
  void SetSafeArea(Rect area);

  Platform GetPlatform() const;
  bool IsAndroid() const { return GetPlatform() == Platform::Android; }

  // The installed version name, "major.minor.patch" of the build.
  static std::string_view VersionName();

  // Opens an http:, https: or mailto: address outside the game; anything else is
  // refused with an error. Accepted addresses are recorded (headless runs only record).
  Status OpenUrl(std::string_view url);
  const std::vector<std::string>& OpenedUrls() const;
  bool WasUrlOpened(std::string_view prefix) const;  // any recorded address starting so

  // Quitting is the program's business: Quit calls the handler it set.
  void SetQuitHandler(std::function<void()> handler);
  void Quit();
  int QuitRequests() const;

  // Capture of unhandled crashes by the platform's crash reporter (none on the
  // desktop): the switch is kept so the game and tests can read it back.
  void SetCrashReporting(bool enabled);
  bool CrashReporting() const;

  // The analytics service of this name, created on first use (writing to
  // <logs folder>/analytics.jsonl). The game uses kProductionAnalytics and
  // kDevelopmentAnalytics.
  AnalyticsService& Analytics(std::string_view name);
  // Where analytics lines go; services already created follow.
  void SetLogsFolder(std::filesystem::path folder);
  std::filesystem::path AnalyticsFile() const;

  // The desktop never asks for notification permission: NotSupported. A request is
  // recorded and answers the same.
  NotificationPermission GetNotificationPermission() const;
  NotificationPermission RequestNotificationPermission();
  int NotificationPermissionRequests() const;

  // How a landscape puzzle is shown. False (a phone's app, the desktop): the app
  // stays portrait and the puzzle is drawn a quarter turned, for the child to
  // turn the device. True (the browser, whose page cannot keep the screen from
  // turning): the puzzle is drawn upright for the window it has, and the screen
  // is asked to turn to landscape where the platform can (WantLandscape).
  bool LandscapeUpright() const;
  void SetLandscapeUpright(bool upright);
  // Asks for the screen in landscape (a landscape puzzle opens) or back in
  // portrait; the browser's page locks the orientation where it can (full
  // screen, an installed app). Each request is recorded.
  void WantLandscape(bool landscape);
  const std::vector<bool>& LandscapeRequests() const;

  // Haptic feedback: the desktop has none, so each call is only recorded.
  bool HasHaptics() const;
  void TriggerHaptic(HapticKind kind);
  const std::vector<HapticRecord>& Haptics() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sw
