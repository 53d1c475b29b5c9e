// The generic popup: added on top with its texts localized, sized and turned
// by its orientation, the button keeping its own text for an empty key, and
// both buttons closing it with their sounds.

#include "game/furniture/GenericPopupController.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "tests/game/menu/MenuFurnitureTestSupport.h"

namespace sprig {
namespace {

using ::testing::ElementsAre;

class GenericPopupTest : public testing::MenuFurnitureTest {
 protected:
  static sw::Object* Popup() { return sw::Object::Find("GenericPopup"); }
  static sw::Object* Panel() { return Popup()->FindChild("Panel"); }
};

struct PopupCase {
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
  EXPECT_EQ(Panel()->transform().sizeDelta(),
            sw::Vec2(static_cast<float>(c.width), static_cast<float>(c.height)));
  EXPECT_EQ(Panel()->transform().localRotation(), c.rotation);
}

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
    Frames(2);
    ASSERT_NE(Popup(), nullptr) << button;
    sw::Button* b = Popup()->FindChild(button)->GetComponent<sw::Button>();
    b->Press();
    b->Press();  // a second tap before it has gone
    Frames(2);
    EXPECT_FALSE(sw::SceneManager::IsLoaded("_Scenes/GenericPopup")) << button;
    EXPECT_TRUE(sw::SceneManager::IsLoaded("Base"));
  }
  EXPECT_THAT(Effects(), ElementsAre("Closing Sound", "Nav Buttons"));
}

}  // namespace
}  // namespace sprig
