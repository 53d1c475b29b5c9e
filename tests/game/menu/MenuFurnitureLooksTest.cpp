// The furniture drawn headless with the package's real art and fonts: the
// loading screen, portrait and landscape popups and the alert are saved as
// screenshots (build/<preset>/screenshots/menu-furniture-*.png) for a look, and
// checked for what must show: bright backgrounds, dark readable ink, the dim
// layer over the scene behind, the panel where it belongs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/render/Graphic.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/AppServices.h"
#include "game/furniture/AlertDialog.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/LoadingScreen.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/furniture/PuzzleArt.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Draws the furniture off screen and judges the pixels instead of the objects. One render device
// serves the whole suite, and each test sets up its own engine, services and base scene. Shoot()
// draws the current frame and stores its pixels, which At() and DarkPixels() then sample, so a
// test must step its frames and shoot before it measures. Without a device or the generated
// package the tests are skipped.
const std::filesystem::path kPackage = std::filesystem::path(SW_BINARY_DIR) / "package";

class MenuFurnitureLooksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sw::RenderDevice::Options o;
    o.headless = true;
    auto d = sw::RenderDevice::Create(o);
    // A failed creation leaves `device` null, which SetUp() turns into a skip. On success the
    // suite owns the raw pointer until TearDownTestSuite() deletes it.
    if (d.ok()) device = std::move(d.value()).release();
  }
  static void TearDownTestSuite() {
    delete device;
    device = nullptr;
  }
  void SetUp() override {
    // A skip leaves SetUp() at once, but TearDown() still runs, then without services installed by
    // this test.
    if (!device) GTEST_SKIP() << "no headless renderer";
    if (!std::filesystem::exists(kPackage / "UI" / "panel.png"))
      GTEST_SKIP() << "the package is not generated";
    sw::Log::SetEchoToStderr(false);
    AppServices::InstallForTests(kPackage, data_.path() / "data");
    sw::Engine::Reset();
    // A fixed step makes a frame worth the same time on any machine: Frames(20) is a third of a
    // second.
    sw::Engine::Get().time().fixedStep = 1.0 / 60;
    // The engine and the device service are given the same size. The sample points in the tests
    // are plain pixel positions on this 1080 by 1920 screen.
    sw::Engine::Get().SetScreen(1080, 1920, 400);
    AppServices::Device().SetScreen(1080, 1920, 400);
    sw::Fonts::Shared().SetFolder((kPackage / "Fonts").string());
    RegisterMenuFurnitureScenes();
    // A bright stand-in for the menu behind the furniture.
    sw::SceneManager::RegisterScene("LooksBase", [](sw::Scene&) {
      sw::Object::Create("Main Camera")->AddComponent<sw::Camera>();
      sw::Object* canvas = sw::Object::CreateRect("Canvas");
      canvas->AddComponent<sw::CanvasScaler>();
      canvas->AddComponent<sw::Canvas>();
      sw::Object* back = sw::Object::CreateRect("Back", canvas);
      back->transform().StretchToParent();
      // A flat fill over the whole canvas. The popup test compares a corner with this same colour,
      // so the two values must change together.
      back->AddComponent<sw::RawImage>()->SetColor(sw::Color::Hex(0x8CE99A));
    });
    sw::SceneManager::LoadSceneImmediate("LooksBase");
  }
  void TearDown() override {
    LoadingScreen::isLoading = false;
    sw::Engine::Reset();
    AppServices::Uninstall();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) sw::Engine::Get().Step();
  }

  // Draws the frame, saves it and keeps its pixels for At().
  void Shoot(const std::string& name) {
    sw::DrawList list;
    sw::SceneRenderer::BuildDrawList(list);
    device->Draw(list, sw::Color::Black());
    const auto folder = std::filesystem::path(SW_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(device->SaveScreenshot((folder / ("menu-furniture-" + name + ".png")).string()).ok());
    // Also sets the width and height that At() needs to find a pixel.
    auto px = device->ReadPixels(&width_, &height_);
    ASSERT_TRUE(px.ok());
    pixels_ = std::move(px.value());
  }
  // The colour at an engine point (pixels, origin bottom left).
  sw::Color At(float x, float y) const {
    // Rows are stored from the top while y counts from the bottom, so in a shot 1920 high y = 40
    // is row 1879. The point must lie inside the shot.
    const int px = static_cast<int>(x), py = height_ - 1 - static_cast<int>(y);
    // Four bytes per pixel, of which the fourth is ignored. At(540, 40) in a 1080 wide shot starts
    // at byte (1879 * 1080 + 540) * 4 = 8119440.
    const size_t i = (static_cast<size_t>(py) * width_ + px) * 4;
    return sw::Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2]);
  }
  static float Lightness(sw::Color c) { return (c.r + c.g + c.b) / 3; }
  // How many pixels of the object's on-screen box are darker than `below` (ink of a text).
  int DarkPixels(const char* name, float below) const {
    sw::Object* o = sw::Object::Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return 0;
    const sw::Rect box = sw::RectUtility::ScreenBounds(o->transform());
    int dark = 0;
    // Steps of 2 both ways test about one pixel in four, so a count of 100 stands for roughly 400
    // dark pixels. Starting one pixel in keeps the edge of the box out.
    for (float y = box.y + 1; y < box.y + box.height - 1; y += 2) {
      for (float x = box.x + 1; x < box.x + box.width - 1; x += 2)
        dark += Lightness(At(x, y)) < below ? 1 : 0;
    }
    return dark;
  }

  static inline sw::RenderDevice* device = nullptr;
  testing::TempDir data_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(MenuFurnitureLooksTest, LoadingScreen) {
  LoadingScreen* loading = LoadingScreen::Create();
  loading->Open();
  Frames(20);
  Shoot("loading");
  const sw::Color sky = At(540, 1880), cream = At(540, 40);
  EXPECT_GT(sky.b, 0.9f) << "a bright sky at the top";
  EXPECT_GT(Lightness(cream), 0.85f) << "a light, warm foot";
  EXPECT_GT(DarkPixels("Sentence", 0.45f), 100) << "the sentence is drawn in dark ink";
  // rfind() with position 0 can match only at the start, so a result of 0 would mean the text
  // begins with the key's prefix.
  EXPECT_NE(loading->sentence->text().rfind("loadingScreenCopy_", 0), 0u) << "a real sentence, not its key";
}

// The loading screen's logo is its largest picture and stands beside every picture of the puzzle
// that opens: its texture is held at the size the screen draws it, unless a scene holds the whole
// picture already (the menu's logo), which it then shares.
TEST_F(MenuFurnitureLooksTest, TheLoadingLogoIsHeldAtTheSizeItIsDrawn) {
  struct Case {
    const char* what;
    int screenW, screenH;
    bool menuHoldsTheLogo;
    int w, h;  // the logo's texture
  };
  const std::vector<Case> cases = {
      {"phone", 1080, 1920, false, 860, 321},
      {"tall phone", 1080, 2400, false, 860, 321},
      {"tablet", 1536, 2048, false, 918, 342},
      {"a tablet larger than the picture", 2048, 2732, false, 1148, 428},
      {"the menu's logo shown", 1080, 1920, true, 1148, 428},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sw::Engine::Get().SetScreen(c.screenW, c.screenH, 400);
    std::shared_ptr<sw::Sprite> menuLogo = c.menuHoldsTheLogo ? PuzzleArt::UiSprite("logo") : nullptr;
    LoadingScreen* loading = LoadingScreen::Create();
    ASSERT_NE(loading, nullptr);
    loading->Open();
    Frames(2);
    sw::Object* logo = sw::Object::Find("Logo");
    ASSERT_NE(logo, nullptr);
    const auto& sprite = logo->GetComponent<sw::Image>()->sprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture()->width(), c.w);
    EXPECT_EQ(sprite->texture()->height(), c.h);
    if (menuLogo) {
      EXPECT_EQ(sprite, menuLogo) << "one copy of the picture";
    }
    sw::Object::Destroy(loading->object());
    Frames(1);
    menuLogo.reset();
    sw::Resources::Shared().ReleaseUnused("UI/");
  }
}

TEST_F(MenuFurnitureLooksTest, PortraitAndLandscapePopups) {
  struct Case {
    const char* name;
    Orientation orientation;
    int width, height;
  };
  for (const Case& c : {Case{"popup-portrait", Orientation::PORTRAIT, 1000, 1500},
                        Case{"popup-landscape", Orientation::LANDSCAPE, 1000, 1000}}) {
    GenericPopupController::Open("updatePopUpTitle", "updatePopUpMessage", "updatePopUpCta", c.width,
                                 c.height, c.orientation);
    Frames(3);
    Shoot(c.name);
    EXPECT_GT(Lightness(At(540, 1100)), 0.9f) << c.name << ": the panel is white in the middle";
    // The base colour's lightness is (140 + 233 + 154) / 3 / 255, about 0.69, so the corner must
    // fall below about 0.48.
    EXPECT_LT(Lightness(At(15, 15)), Lightness(sw::Color::Hex(0x8CE99A)) * 0.7f)
        << c.name << ": the scene is dimmed";
    EXPECT_GT(DarkPixels("Message", 0.5f), 100) << c.name;
    // Removes this popup before the next pass, so that the lookup by name and the next shot meet
    // only the new one.
    sw::SceneManager::UnloadSceneAsync("_Scenes/GenericPopup");
    Frames(2);
  }
}

TEST_F(MenuFurnitureLooksTest, Alert) {
  AlertDialog::CreateLocalizedDialog("noInternet");
  Frames(3);
  Shoot("alert");
  // The bare base scene reaches only about 0.69 here, so passing 0.9 needs the bright panel to
  // cover this point near the middle of the screen.
  EXPECT_GT(Lightness(At(540, 1000)), 0.9f);
  EXPECT_GT(DarkPixels("ErrorMessage", 0.5f), 100);
}

}  // namespace
}  // namespace sprig
