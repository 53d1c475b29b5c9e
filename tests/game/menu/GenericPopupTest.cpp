// The generic popup: added on top with its texts localized, sized and turned
// by its orientation, the button keeping its own text for an empty key, and
// both buttons closing it with their sounds.

#include "game/furniture/GenericPopupController.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "tests/game/menu/MenuFurnitureTestSupport.h"

namespace sprig {
namespace {

using ::testing::ElementsAre;

// Opens the popup through its static call, which adds a scene over the base one, then lets frames
// pass before looking at the result, because the popup is not built in the frame of the request.
// The tests cover its texts, size and rotation, closing by either button, two different popups
// stacked at once, and a repeated request being refused. Popup() finds a single object by name, so
// the stacked cases walk the loaded scenes instead.
class GenericPopupTest : public testing::MenuFurnitureTest {
 protected:
  static sw::Object* Popup() { return sw::Object::Find("GenericPopup"); }
  static sw::Object* Panel() { return Popup()->FindChild("Panel"); }
};

// One way of opening the popup and what it should look like. The title and message keys are the
// same for every case, so only the button key, the size and the orientation vary.
struct PopupCase {
  // Becomes part of the generated test name, so it must be unique among the cases and hold no
  // spaces or punctuation.
  const char* name;
  const char* ctaKey;
  int width, height;
  Orientation orientation;
  const char* buttonText;
  float rotation;
};

class GenericPopupOpenTest : public GenericPopupTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(GenericPopupOpenTest, OpensOnTopWithItsTexts) {
  const PopupCase& c = GetParam();
  GenericPopupController::Open("updatePopUpTitle", "updatePopUpMessage", c.ctaKey, c.width, c.height,
                               c.orientation);
  Frames(2);
  ASSERT_TRUE(sw::SceneManager::IsLoaded("_Scenes/GenericPopup"));
  EXPECT_TRUE(sw::SceneManager::IsLoaded("Base")) << "added on top";
  EXPECT_EQ(TextOf("Panel/Title", Popup()), "New version!");
  EXPECT_EQ(TextOf("Panel/Message", Popup()), "New puzzles.");
  EXPECT_EQ(TextOf("Panel/CtaButton/CtaText", Popup()), c.buttonText);
  // The panel takes the requested width and height as they are, in units of its own rectangle,
  // before any rotation is applied.
  EXPECT_EQ(Panel()->transform().sizeDelta(),
            sw::Vec2(static_cast<float>(c.width), static_cast<float>(c.height)));
  EXPECT_EQ(Panel()->transform().localRotation(), c.rotation);
}

// The first case has unequal sides, 1000 by 1500, so swapping width and height would fail it. An
// empty button key leaves "OK" in place, and LANDSCAPE shows as a local rotation of -90 degrees
// where PORTRAIT gives 0.
INSTANTIATE_TEST_SUITE_P(
    Popups, GenericPopupOpenTest,
    ::testing::Values(PopupCase{"Update", "updatePopUpCta", 1000, 1500, Orientation::PORTRAIT, "Let's play!",
                                0},
                      PopupCase{"EmptyButtonKey", "", 1000, 1000, Orientation::PORTRAIT, "OK", 0},
                      PopupCase{"Landscape", "", 1000, 1000, Orientation::LANDSCAPE, "OK", -90}),
    [](const ::testing::TestParamInfo<PopupCase>& p) { return std::string(p.param.name); });

TEST_F(GenericPopupTest, EitherButtonClosesItWithItsOwnSound) {
  for (const char* button : {"Panel/CloseButton", "Panel/CtaButton"}) {
    GenericPopupController::Open("genericErrorTitle", "noInternet", "", 1000, 1000, Orientation::PORTRAIT);
    // The popup from the previous pass has already gone by now, so the same texts can be opened
    // again without being refused as a repeat.
    Frames(2);
    ASSERT_NE(Popup(), nullptr) << button;
    sw::Button* b = Popup()->FindChild(button)->GetComponent<sw::Button>();
    b->Press();
    b->Press();  // a second tap before it has gone
    Frames(2);
    EXPECT_FALSE(sw::SceneManager::IsLoaded("_Scenes/GenericPopup")) << button;
    EXPECT_TRUE(sw::SceneManager::IsLoaded("Base"));
  }
  // Four presses leave only two sounds, one for each popup, so the second press on a closing popup
  // neither plays nor closes anything more. The order follows the loop: the close button first,
  // then the call-to-action button.
  EXPECT_THAT(Effects(), ElementsAre("Closing Sound", "Nav Buttons"));
}

// Popups loaded over each other, by the order they are closed in: each close
// takes its own copy away and leaves the other, whatever the scene names say.
struct StackCase {
  const char* name;
  bool closeTopFirst;
};

class GenericPopupStackTest : public GenericPopupTest, public ::testing::WithParamInterface<StackCase> {
 protected:
  // Both copies share a scene name and an object name, so a lookup by name could not tell them
  // apart. Walking the scenes gives them in loading order: index 0 is the popup opened first,
  // index 1 the one on top of it.
  static std::vector<sw::Object*> Copies() {
    std::vector<sw::Object*> copies;
    for (sw::Scene* scene : sw::SceneManager::LoadedScenes())
      if (scene->name() == "_Scenes/GenericPopup")
        for (sw::Object* root : scene->roots())
          if (root->name() == "GenericPopup") copies.push_back(root);
    return copies;
  }
  static std::string TitleOf(sw::Object* popup) { return TextOf("Panel/Title", popup); }
};

TEST_P(GenericPopupStackTest, EachCloseTakesItsOwnCopy) {
  // The two requests use different texts on purpose, as an identical one would be refused while
  // the first is open. The titles then also serve to tell the copies apart.
  GenericPopupController::Open("updatePopUpTitle", "updatePopUpMessage", "", 1000, 1000,
                               Orientation::PORTRAIT);
  Frames(2);
  GenericPopupController::Open("genericErrorTitle", "noInternet", "", 1000, 1000, Orientation::PORTRAIT);
  Frames(2);
  std::vector<sw::Object*> copies = Copies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(TitleOf(copies[0]), "New version!");
  EXPECT_EQ(TitleOf(copies[1]), "Oops!");
  sw::Object* first = GetParam().closeTopFirst ? copies[1] : copies[0];
  // The title is kept as a string before the press, because the list of copies is out of date once
  // one of them has closed and is gathered afresh below.
  const std::string stays = TitleOf(GetParam().closeTopFirst ? copies[0] : copies[1]);
  first->FindChild("Panel/CloseButton")->GetComponent<sw::Button>()->Press();
  Frames(2);
  copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(TitleOf(copies[0]), stays);
  // The remaining copy is closed with the other button, so each run also shows that both buttons
  // act on their own popup in a stack.
  copies[0]->FindChild("Panel/CtaButton")->GetComponent<sw::Button>()->Press();
  Frames(2);
  EXPECT_TRUE(Copies().empty());
  // The controller's own count has to fall along with the scenes. A count left above zero would
  // mean a closed popup is still being tracked.
  EXPECT_EQ(GenericPopupController::OpenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Popups, GenericPopupStackTest,
                         ::testing::Values(StackCase{"TopFirst", true}, StackCase{"BottomFirst", false}),
                         [](const ::testing::TestParamInfo<StackCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(GenericPopupTest, TheSamePopupAskedAgainDoesNotStack) {
  // The return value tells whether the request was accepted. It is true here and false for the
  // repeats below, which use exactly the same arguments.
  EXPECT_TRUE(GenericPopupController::Open("downloadOfflineTitle", "noInternet", "", 1000, 1000,
                                           Orientation::PORTRAIT));
  // Asked again in the same frame (not built yet) and once it shows.
  EXPECT_FALSE(GenericPopupController::Open("downloadOfflineTitle", "noInternet", "", 1000, 1000,
                                            Orientation::PORTRAIT));
  Frames(2);
  EXPECT_FALSE(GenericPopupController::Open("downloadOfflineTitle", "noInternet", "", 1000, 1000,
                                            Orientation::PORTRAIT));
  Frames(2);
  // Counting scenes after two more frames also catches a repeat that returned false but still
  // loaded a copy later.
  EXPECT_EQ(sw::SceneManager::sceneCount(), 2u) << "the base and one popup";
  Popup()->FindChild("Panel/CloseButton")->GetComponent<sw::Button>()->Press();
  Frames(2);
  EXPECT_FALSE(sw::SceneManager::IsLoaded("_Scenes/GenericPopup"));
  // Once it has gone, the popup can be asked for again.
  EXPECT_TRUE(GenericPopupController::Open("downloadOfflineTitle", "noInternet", "", 1000, 1000,
                                           Orientation::PORTRAIT));
  Frames(2);
  EXPECT_TRUE(sw::SceneManager::IsLoaded("_Scenes/GenericPopup"));
}

}  // namespace
}  // namespace sprig
