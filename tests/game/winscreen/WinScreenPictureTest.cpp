// The win screen drawn headless with the game's own art, as the player sees it
// once the buttons are in: saved as win_screen.png and win_screen_landscape.png
// in the build tree, and checked where its parts must be.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/game/winscreen/WinScreenTestSupport.h"

namespace sprig {
namespace {

class WinScreenPictureTest : public testing::WinScreenTest {
 protected:
  static std::filesystem::path GamePackage() { return std::filesystem::path(SW_BINARY_DIR) / "package"; }
  std::filesystem::path PackageFolder() const override {
    return std::filesystem::exists(GamePackage() / "UI") ? GamePackage() : WinScreenTest::PackageFolder();
  }

  static void SetUpTestSuite() {
    sw::RenderDevice::Options o;
    o.headless = true;
    auto d = sw::RenderDevice::Create(o);
    if (d.ok()) device_ = std::move(d.value()).release();
  }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
  }
  void SetUp() override {
    // The base first: its TearDown runs after a skip too.
    WinScreenTest::SetUp();
    if (!std::filesystem::exists(GamePackage() / "UI")) {
      GTEST_SKIP() << "the game's package has not been built";
    }
    if (!device_) GTEST_SKIP() << "no headless renderer";
    sw::Fonts::Shared().SetFolder((GamePackage() / "Fonts").string());
  }

  // Draws the current frame, saves it and keeps its pixels.
  void Draw(const std::string& file) {
    sw::DrawList list;
    sw::SceneRenderer::BuildDrawList(list);
    // A stand-in for the puzzle below: a grassy green.
    device_->Draw(list, sw::Color{0.45f, 0.75f, 0.40f, 1});
    ASSERT_TRUE(device_->SaveScreenshot((std::filesystem::path(SW_BINARY_DIR) / file).string()).ok());
    auto px = device_->ReadPixels(&w_, &h_);
    ASSERT_TRUE(px.ok()) << px.error();
    pixels_ = std::move(*px);
  }
  // The colour at an engine screen point (origin bottom-left).
  sw::Color At(sw::Vec2 p) const {
    const int x = static_cast<int>(p.x), y = h_ - 1 - static_cast<int>(p.y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
    return sw::Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2]);
  }
  static sw::Vec2 Centre(const std::string& path) {
    return sw::RectUtility::ScreenBounds(Named(path)->transform()).center();
  }

  static inline sw::RenderDevice* device_ = nullptr;
  std::vector<uint8_t> pixels_;
  int w_ = 0, h_ = 0;
};

TEST_F(WinScreenPictureTest, ThreeStarsOnAPortraitScreen) {
  CatalogueView::source = [] {
    return CatalogueView::FromCategoriesJson(
        R"([{"puzzles": [{"app_uid": "00001"}, {"app_uid": "00002"}]}])");
  };
  WinScreenNavigation::playedPuzzle = [] { return PlayedPuzzle{PuzzleType::Normal, PuzzleId("00001"), 0}; };
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Normal, 3, 75, Orientation::PORTRAIT);
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 330);
  Draw("win_screen.png");
  ASSERT_EQ(w_, 1080);

  const sw::Color card = At(Centre("TimePanel") + sw::Vec2{0, 70});
  EXPECT_GT(card.r, 0.85f);
  EXPECT_GT(card.b, 0.85f) << "the card is white";
  for (const char* star : {"Star1", "Star2", "Star3"}) {
    const sw::Color lit = At(Centre(std::string(star) + "/Fill") + sw::Vec2{0, -20});
    EXPECT_GT(lit.r, 0.9f) << star;
    EXPECT_GT(lit.g, 0.65f) << star;
    EXPECT_LT(lit.b, 0.45f) << star << " is lit gold";
  }
  const sw::Color home = At(Centre("WSHomeButton") + sw::Vec2{0, 70});
  EXPECT_GT(home.b, home.r + 0.3f) << "the home button is blue";
  const sw::Color next = At(Centre("PlayNextButton") + sw::Vec2{-60, 0});
  EXPECT_GT(next.g, 0.6f);
  EXPECT_LT(next.r + next.b, next.g) << "the next button is a bright green, not greyed";
  // The veil darkens the puzzle below the card.
  const sw::Color corner = At({20, 20});
  EXPECT_LT(corner.g, 0.45f);
  EXPECT_GT(corner.b, corner.r);
}

TEST_F(WinScreenPictureTest, OneStarOfADailyPuzzleHeldSideways) {
  WinScreenManager::ConfigureForSprigwells(PuzzleType::Daily, 1, 212, Orientation::LANDSCAPE);
  WinScreenManager* screen = Open();
  ASSERT_NE(screen, nullptr);
  RunTo(*screen, 300);
  Draw("win_screen_landscape.png");
  const sw::Color unlit = At(Centre("Star3/Fill"));
  EXPECT_LT(std::abs(unlit.r - unlit.b), 0.15f) << "an unearned star stays grey";
  const sw::Color lit = At(Centre("Star1/Fill"));
  EXPECT_GT(lit.r, lit.b + 0.4f) << "the earned star is gold";
  // The card is turned: its title ribbon is to the right of its stars.
  EXPECT_GT(Centre("TitleRibbon").x, Centre("Star2").x + 150);
  EXPECT_EQ(screen->TimeCounter->text(), "03:32");
  // The light behind the stars moved with the card.
  EXPECT_NEAR(Centre("Sunburst").x - 540, 330, 1);
}

}  // namespace
}  // namespace sprig
