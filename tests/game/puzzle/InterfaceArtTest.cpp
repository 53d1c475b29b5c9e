// The interface art is shared by every screen under one key per picture: the
// pill and the panel keep the same nine-patch borders whichever screen loads
// them first (the popup of the menu's furniture, the grown-ups' screens, the
// puzzle), and the screens draw that one shared picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/PuzzleArt.h"
#include "game/grownups/GrownupsUi.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Checks the interface art against the built game package: each test starts from an empty resource
// cache and a bare "Base" scene. The one test builds two screens in turn, emptying the cache
// before each, so that each screen is the first to load the pill and the panel. It then compares
// the cached sprites' borders with fixed values and the screen's own images with those sprites.
class InterfaceArtTest : public testing::GameTest {
 protected:
  static std::filesystem::path GamePackage() { return std::filesystem::path(SW_BINARY_DIR) / "package"; }
  std::filesystem::path PackageFolder() const override { return GamePackage(); }
  void SetUp() override {
    // Comes before the base set-up so that an unbuilt package fails here, and the test body is
    // skipped.
    ASSERT_TRUE(std::filesystem::exists(GamePackage() / "UI" / "button_green.png"));
    GameTest::SetUp();
    sw::Resources::Shared().Clear();
    RegisterMenuFurnitureScenes();
    sw::SceneManager::RegisterScene("Base", [](sw::Scene&) {});
    sw::SceneManager::LoadSceneImmediate("Base");
  }
  void TearDown() override {
    sw::Resources::Shared().Clear();
    GameTest::TearDown();
  }
  // Gives null both when no object has that path and when the object carries no Image.
  static sw::Image* ImageOf(const char* path) {
    sw::Object* o = sw::Object::FindIncludingInactive(path);
    return o ? o->GetComponent<sw::Image>() : nullptr;
  }
};

// As text, a failed comparison prints all four border widths.
std::string Text(const sw::SpriteBorder& b) {
  return std::to_string(b.left) + " " + std::to_string(b.bottom) + " " + std::to_string(b.right) + " " +
         std::to_string(b.top);
}

struct FirstScreen {
  const char* name;
  std::function<void()> build;
  // Looked up with ImageOf after build, so it must match the object name that build creates.
  const char* pill;   // its pill button
  const char* panel;  // its panel
};

TEST_F(InterfaceArtTest, ThePillAndThePanelKeepOneBorderWhicheverScreenLoadsThemFirst) {
  const float m = PuzzleArt::SHADOW_MARGIN;
  // The shadow margin widens each 80 border; the pill's two zeros leave it uncut along one axis.
  const sw::SpriteBorder pillBorder{80 + m, 0, 80 + m, 0};
  const sw::SpriteBorder panelBorder{80 + m, 80 + m, 80 + m, 80 + m};
  const FirstScreen screens[] = {
      {"the menu's popup",
       [] { GenericPopupController::Open("t", "m", "", 1000, 1000, Orientation::PORTRAIT); }, "CtaButton",
       "Panel"},
      {"a grown-ups' card",
       [] {
         sw::Object* root = ui::CanvasRoot("Card", nullptr, 0);
         sw::Object* card = ui::Panel("CardPanel", root, {0, 0}, {1000, 1200});
         ui::PillButton("CardPill", card, "k", "button_green", {0.5f, 0}, {0, 200}, {680, 130}, 44);
       },
       "CardPill", "CardPanel"},
  };
  for (const FirstScreen& screen : screens) {
    SCOPED_TRACE(screen.name);
    sw::Resources::Shared().Clear();
    screen.build();
    Frames(2);
    // Fetched only after the screen is built; asking earlier would make this call the first
    // loader.
    const auto pill = PuzzleArt::UiSprite("button_green");
    const auto panel = PuzzleArt::UiSprite("panel");
    ASSERT_TRUE(pill && panel);
    EXPECT_EQ(Text(pill->border()), Text(pillBorder));
    EXPECT_EQ(Text(panel->border()), Text(panelBorder));
    sw::Image* pillImage = ImageOf(screen.pill);
    sw::Image* panelImage = ImageOf(screen.panel);
    ASSERT_TRUE(pillImage && panelImage);
    // Compares the pointers, so an equal but separate copy of the sprite fails.
    EXPECT_EQ(pillImage->sprite(), pill);
    EXPECT_EQ(panelImage->sprite(), panel);
    EXPECT_EQ(pillImage->type(), sw::Image::Type::Sliced);
    EXPECT_EQ(panelImage->type(), sw::Image::Type::Sliced);
  }
}

}  // namespace
}  // namespace sprig
