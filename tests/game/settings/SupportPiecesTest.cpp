// The notification pre-prompt's counters and texts, and the rate-us prompt:
// when it shows, and that its store link waits for the gate.

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/api/EndPoints.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/ParentGateManager.h"
#include "game/furniture/PushNotificationsPermissionsPopup.h"
#include "game/furniture/RateUsPrompt.h"
#include "game/grownups/GrownupsScenes.h"
#include "game/progression/LarkmoorRateUs.h"
#include "tests/game/api/ApiTestSupport.h"

namespace sprig {
namespace {

using Popup = PushNotificationsPermissionsPopup;

// Records how often the popup reports its closing. It is a component so that it can sit on a scene
// object, and its count runs on across popups: 1 after the second one is discarded, 2 after the
// third is accepted.
class Closing : public sw::Component, public PushNotificationsPermissionsPopupDelegate {
 public:
  const char* kind() const override { return "Closing"; }
  int closed = 0;
  void OnPushNotificationsPermissionsPopupClosed() override { ++closed; }
};

class SupportPiecesTest : public testing::BackendTest {
 protected:
  // These flags are static and outlive a test, so each one is cleared here; a value left by an
  // earlier test could keep the popup or the rate-us card from showing. The fixed year 2024 makes
  // the gate's answer independent of the clock: 1975 gives an age of 49.
  void SetUp() override {
    BackendTest::SetUp();
    RegisterMenuFurnitureScenes();
    RegisterGrownupsScenes();
    Popup::isPopupAlreadySeenInThisSession = false;
    Popup::TestSkipPushNotificationsPermissionsPopup = false;
    RateUsPrompt::shownThisRun = false;
    ParentGateManager::currentYear = [] { return 2024; };
  }
  // The year override is static too, so it is dropped before the next fixture can see it.
  void TearDown() override {
    ParentGateManager::currentYear = nullptr;
    BackendTest::TearDown();
  }
};

TEST_F(SupportPiecesTest, ThePrePromptShowsTwiceAtMostAndNeverAfterAnAcceptance) {
  EXPECT_TRUE(Popup::ShouldOpenPopup());
  // The first argument chooses the backdrop: false shows the dark overlay without the pattern,
  // true shows the pattern. A null delegate is accepted, and closing then notifies no one.
  Popup* first = Popup::Create(false, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Popup::Create(false, nullptr), nullptr);  // one at a time
  Frames(1);
  EXPECT_EQ(first->title->text(), "preprompt1header");  // the first showing keeps the scene's texts
  EXPECT_TRUE(first->darkOverlay->activeSelf());
  EXPECT_FALSE(first->backgroundPattern->activeSelf());
  // The showing itself counts, not the way it ends: the counter is already 1 while the popup is
  // still open.
  EXPECT_EQ(Popup::GetTimesPopupWasPrompted(), 1);
  first->Discard();
  Frames(1);
  EXPECT_TRUE(Popup::ShouldOpenPopup());

  auto* closing = sw::Object::Create("Closing")->AddComponent<Closing>();
  Popup* second = Popup::Create(true, closing);
  ASSERT_NE(second, nullptr);
  Frames(1);
  EXPECT_EQ(second->title->text(), "preprompt2header");
  EXPECT_EQ(second->message->text(), "prepromptmessage2");
  EXPECT_EQ(second->discardLabel->text(), "preprompt2button1");
  EXPECT_TRUE(second->backgroundPattern->activeSelf());
  second->Discard();
  Frames(1);
  EXPECT_EQ(closing->closed, 1);
  EXPECT_EQ(Popup::GetTimesPopupWasPrompted(), 2);
  EXPECT_FALSE(Popup::ShouldOpenPopup());

  // A fresh profile that accepts once: never again, and the delegate hears 0.2 s later.
  sw::KeyValueStore::Shared().DeleteAll();
  // Wiping the store cleared the counters that had just made ShouldOpenPopup() false, so a popup
  // can be created again. The same delegate is passed on, which is why its count starts from 1
  // here.
  Popup* third = Popup::Create(false, closing);
  Frames(1);
  third->Accept();
  EXPECT_FALSE(Popup::ShouldOpenPopup());
  EXPECT_EQ(closing->closed, 1);
  // Twenty frames outlast the delay before the delegate is told; the check just above shows that
  // it was not told at once.
  Frames(20);
  EXPECT_EQ(closing->closed, 2);
  EXPECT_EQ(Popup::instance(), nullptr);
  EXPECT_EQ(AppServices::Device().NotificationPermissionRequests(), 1);
  // The acceptance must hold by itself: with the stored discard tag at "0" and one showing
  // counted, the popup would still be due, as it was after the first discard.
  sw::KeyValueStore::Shared().SetString("TIMES_USER_PRESSED_DISCARD_TAG", "0");
  EXPECT_FALSE(Popup::ShouldOpenPopup());
}

TEST_F(SupportPiecesTest, TheDesktopDoesNotAskForNotifications) {
  // Unlike Create(), this entry point looks at the platform first. A refused attempt builds no
  // popup and uses up none of the allowed showings.
  Popup::TryToOpenPopup(false, nullptr);
  Frames(1);
  EXPECT_EQ(Popup::instance(), nullptr);
  EXPECT_EQ(Popup::GetTimesPopupWasPrompted(), 0);
}

TEST_F(SupportPiecesTest, TheRateUsPromptComesAtItsCountsAndItsLinkWaitsForTheGate) {
  // Being a multiple of 5 is not enough: with a step of 5 the prompt is due at 5, 15 and 45, but
  // not at 10 or 30.
  for (auto [count, due] : {std::pair{4, false}, {5, true}, {10, false}, {15, true}, {45, true}, {30, false}})
    EXPECT_EQ(RateUsPrompt::IsPromptCount(count, 5), due) << count;
  // Four events stop one short of the first due count, so the same call that shows nothing here
  // shows the card after the fifth.
  for (int i = 0; i < 4; ++i) LarkmoorSDK::LarkmoorRateUs::IncrementEventCount();
  LarkmoorSDK::LarkmoorRateUs::TryToPromptRateUs();
  EXPECT_EQ(sw::Object::Find("RateUsCard"), nullptr);
  LarkmoorSDK::LarkmoorRateUs::IncrementEventCount();
  LarkmoorSDK::LarkmoorRateUs::TryToPromptRateUs();
  Frames(1);
  ASSERT_NE(sw::Object::Find("RateUsCard"), nullptr);
  sw::Object::Find("RateUsNowButton")->GetComponent<sw::Button>()->Press();
  ParentGateManager* gate = ParentGateManager::sharedInstance();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->isOpen);
  EXPECT_TRUE(AppServices::Device().OpenedUrls().empty());
  // The gate takes one digit at a time, so "1975" goes in as 1, 9, 7, 5, and the last digit
  // completes the year.
  for (char c : std::string("1975")) gate->SetNumber(c - '0');
  // The page may open some frames after the pass, so the test polls for it instead of expecting it
  // at once.
  ASSERT_TRUE(test::FramesUntil([] { return !AppServices::Device().OpenedUrls().empty(); }));
  EXPECT_EQ(AppServices::Device().OpenedUrls().back(), EndPoints::GetStoreUrl());
  // Once a run.
  LarkmoorSDK::LarkmoorRateUs::TryToPromptRateUs();
  // No event was added since the card was shown, so the count alone would not rule out a second
  // one. Finding none also needs the first card to have gone after its button was pressed.
  Frames(2);
  EXPECT_EQ(sw::Object::Find("RateUsCard"), nullptr);
}

}  // namespace
}  // namespace sprig
