// Device services of the desktop: screen and safe area, platform form, version, web
// addresses, quitting, notification permission and haptics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace sw {
namespace {

// A new fixture, and so a new device, is built for each test: addresses, counters and haptics
// start empty. The log is cleared after the device is constructed.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::ClearHistory();
  }
  Device headless_{DeviceOptions{.headless = true}};
};

TEST_F(DeviceTest, SafeAreaIsTheFullScreenUntilSet) {
  // No screen size has been given yet, so the area is empty.
  EXPECT_EQ(headless_.SafeArea(), Rect(0, 0, 0, 0));
  headless_.SetScreen(1080, 1920, 400);
  EXPECT_EQ(headless_.SafeArea(), Rect(0, 0, 1080, 1920));
  headless_.SetScreen(1920, 1080, 400);  // turned: still the whole screen
  EXPECT_EQ(headless_.SafeArea(), Rect(0, 0, 1920, 1080));

  // A tall phone with a notch at the top and a bar at the bottom (y grows upwards).
  headless_.SetScreen(1125, 2436, 458);
  // Taken as x, y, width and height: 102 pixels stay free at the bottom, and 2436 - 102 - 2202 =
  // 132 at the top.
  headless_.SetSafeArea(Rect(0, 102, 1125, 2202));
  EXPECT_EQ(headless_.SafeArea(), Rect(0, 102, 1125, 2202));
  // Giving the same screen size again must not put the area back to the full screen.
  headless_.SetScreen(1125, 2436, 458);
  EXPECT_EQ(headless_.SafeArea(), Rect(0, 102, 1125, 2202));
  EXPECT_EQ(headless_.ScreenWidth(), 1125);
  EXPECT_EQ(headless_.ScreenHeight(), 2436);
  EXPECT_FLOAT_EQ(headless_.Dpi(), 458);
}

TEST_F(DeviceTest, PlatformFormComesFromTheProgram) {
  EXPECT_EQ(Device().GetPlatform(), Platform::Other);  // the desktop's own form
  EXPECT_TRUE(Device(DeviceOptions{.platform = Platform::Android}).IsAndroid());

  struct Case {
    const char* text;
    std::optional<Platform> platform;
  };
  // Case is ignored for "Android". "ios" is a known word that maps to Other, while an unknown or
  // empty word gives no value at all, so a caller can tell the two apart.
  for (const Case& c :
       {Case{"android", Platform::Android}, Case{"Android", Platform::Android}, Case{"ios", Platform::Other},
        Case{"other", Platform::Other}, Case{"windows", {}}, Case{"", {}}}) {
    EXPECT_EQ(ParsePlatform(c.text), c.platform) << c.text;
  }
}

TEST_F(DeviceTest, VersionNameIsTheProjectVersion) {
  // No version is spelled out here, so a new project version needs no change to this test.
  EXPECT_EQ(Device::VersionName(), SW_TEST_PROJECT_VERSION);
}

TEST_F(DeviceTest, HeadlessRunsRecordWebAndMailAddressesInOrder) {
  // The capitals show that the scheme is matched without regard to case. The list comparison below
  // also demands that each address is kept unchanged, query and fragment included.
  const std::vector<std::string> accepted = {
      "https://example.com/privacy",
      "http://example.com",
      "HTTPS://EXAMPLE.COM/Tips?lang=es#top",
      "mailto:help@example.com",
  };
  for (const auto& url : accepted) EXPECT_TRUE(headless_.OpenUrl(url).ok()) << url;
  EXPECT_EQ(headless_.OpenedUrls(), accepted);
  // A leading part is enough for a match: this one is found through the privacy page's address.
  EXPECT_TRUE(headless_.WasUrlOpened("https://example.com/"));
  EXPECT_TRUE(headless_.WasUrlOpened("mailto:"));
  EXPECT_FALSE(headless_.WasUrlOpened("https://example.org"));
}

TEST_F(DeviceTest, RefusesEveryOtherKindOfAddress) {
  // Beside other schemes, the list holds addresses with no scheme, with an empty one, with no host
  // or recipient, and with a space or control character inside. A web scheme alone is therefore
  // not enough.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/file",
        "intent://scan/#Intent;scheme=zxing;end", "sms:123", "example.com/page", "", ":https://example.com",
        "https:", "https://", "https:///etc/passwd", "http:example.com", "mailto:", "https://exa mple.com",
        "https://example.com/\nrm -rf", "https://example.com/\x7f"}) {
    Status opened = headless_.OpenUrl(url);
    EXPECT_FALSE(opened.ok()) << url;
  }
  // A refused address leaves no record either, so the list holds accepted ones only.
  EXPECT_TRUE(headless_.OpenedUrls().empty());
}

TEST_F(DeviceTest, AddressesInTheLogLeaveOutTheirQuery) {
  // The log gets the address up to the question mark, while the record checked at the end keeps it
  // whole.
  ASSERT_TRUE(headless_.OpenUrl("https://example.com/reset?token=s3cr3t-t0ken#frag").ok());
  EXPECT_TRUE(Log::HistoryContains("https://example.com/reset"));
  EXPECT_FALSE(Log::HistoryContains("s3cr3t-t0ken"));
  EXPECT_EQ(headless_.OpenedUrls().back(), "https://example.com/reset?token=s3cr3t-t0ken#frag");
}

TEST_F(DeviceTest, QuitCallsTheProgramsHandler) {
  headless_.Quit();  // nobody listening yet: logged, nothing else
  EXPECT_EQ(headless_.QuitRequests(), 1);
  EXPECT_TRUE(Log::HistoryContains("no quit handler"));

  int calls = 0;
  headless_.SetQuitHandler([&] { ++calls; });
  headless_.Quit();
  headless_.Quit();
  EXPECT_EQ(calls, 2);
  // Requests are counted with or without a handler: one before it was set and two after make 3,
  // against 2 calls.
  EXPECT_EQ(headless_.QuitRequests(), 3);
}

TEST_F(DeviceTest, NotificationPermissionIsNotSupportedButRequestsAreRecorded) {
  EXPECT_EQ(headless_.GetNotificationPermission(), NotificationPermission::NotSupported);
  // Reading the permission is not counted as asking for it; the two requests below are.
  EXPECT_EQ(headless_.NotificationPermissionRequests(), 0);
  EXPECT_EQ(headless_.RequestNotificationPermission(), NotificationPermission::NotSupported);
  EXPECT_EQ(headless_.RequestNotificationPermission(), NotificationPermission::NotSupported);
  EXPECT_EQ(headless_.NotificationPermissionRequests(), 2);
  EXPECT_EQ(headless_.GetNotificationPermission(), NotificationPermission::NotSupported);
}

TEST_F(DeviceTest, HapticsAreRecordedWithKindAndTime) {
  double now = 0;
  headless_.SetClock([&] { return now; });
  // The device reports no haptics, yet the triggers below are still recorded.
  EXPECT_FALSE(headless_.HasHaptics());

  const std::vector<std::pair<HapticKind, std::string>> tokens = {
      {HapticKind::Warning, "warning"},
      {HapticKind::Error, "error"},
      {HapticKind::Success, "success"},
      {HapticKind::Light, "light"},
      {HapticKind::Medium, "medium"},
      {HapticKind::Heavy, "heavy"},
      {HapticKind::SelectionChange, "selectionChange"},
  };
  std::vector<HapticRecord> expected;
  for (const auto& [kind, token] : tokens) {
    EXPECT_EQ(HapticToken(kind), token);
    // The clock moves before each trigger, so the seven records carry 0.25 up to 1.75. Quarters
    // are exact in binary, which makes the equality check below reliable.
    now += 0.25;
    headless_.TriggerHaptic(kind);
    expected.push_back({kind, now});
  }
  EXPECT_EQ(headless_.Haptics(), expected);
}

}  // namespace
}  // namespace sw
