// The one-at-a-time alert: further requests are dropped while one is open, and
// the next one shows once it has gone, however it went.

#include "game/furniture/AlertDialog.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "tests/game/menu/MenuFurnitureTestSupport.h"

namespace sprig {
namespace {

using ::testing::ElementsAre;

// Checks that a request made while an alert is open is dropped, not queued, and that the slot
// frees up again however the alert ends. The helpers count live objects by name and read the text
// under the current instance, so a second dialog or a replaced message would both show.
class AlertDialogTest : public testing::MenuFurnitureTest {
 protected:
  static size_t OpenAlerts() { return sw::Object::FindAll("AlertDialog").size(); }
  static std::string Message() { return TextOf("Panel/ErrorMessage", AlertDialog::instance()); }
};

TEST_F(AlertDialogTest, OneAlertAtATime) {
  AlertDialog::CreateDialog("first");
  AlertDialog::CreateLocalizedDialog("noInternet");
  AlertDialog::CreateDialog("third");
  Frames(1);
  EXPECT_EQ(OpenAlerts(), 1u);
  EXPECT_EQ(Message(), "first");

  AlertDialog::instance()->GetComponent<AlertDialog>()->CloseButtonCallback();
  // The slot is free as soon as the callback returns, while the object itself is counted only
  // after another frame. The two are checked apart for that reason.
  EXPECT_FALSE(AlertDialog::IsOpen());
  EXPECT_THAT(Effects(), ElementsAre("Closing Sound"));
  Frames(1);
  EXPECT_EQ(OpenAlerts(), 0u);

  AlertDialog::CreateLocalizedDialog("noInternet");
  EXPECT_EQ(Message(), "No internet connection.");
}

TEST_F(AlertDialogTest, ItsButtonsCloseIt) {
  for (const char* button : {"Panel/CloseButton", "Panel/OkButton"}) {
    AlertDialog::CreateDialog(button);
    Frames(1);
    AlertDialog::instance()->FindChild(button)->GetComponent<sw::Button>()->Press();
    Frames(1);
    EXPECT_EQ(OpenAlerts(), 0u) << button;
  }
  // The effects add up over both passes, so two entries mean one closing sound for each button.
  EXPECT_THAT(Effects(), ElementsAre("Closing Sound", "Closing Sound"));
}

TEST_F(AlertDialogTest, AnAlertThatGoesWithItsSceneLetsTheNextOneShow) {
  AlertDialog::CreateDialog("over the base scene");
  // Nothing closes the alert here; it goes with its scene. The open state therefore has to follow
  // the object's life, or the next request would be dropped as a duplicate.
  sw::SceneManager::LoadSceneImmediate("Next");
  EXPECT_FALSE(AlertDialog::IsOpen());
  AlertDialog::CreateDialog("over the next scene");
  EXPECT_EQ(Message(), "over the next scene");
}

}  // namespace
}  // namespace sprig
