// Race thumbnails drawn headless with the game's own art and a race's real
// picture: never played, played, and perfect, one above the other (saved as
// race_thumbnails.png in the build tree), and checked where the badge must be
// white or in the page's colour, and where the card shows what the race hunts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Bundle.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Font.h"
#include "game/foundation/AppServices.h"
#include "game/progression/StarSystemManager.h"
#include "game/race/RacerThumbnail.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Draws three result cards in one column through the real renderer and judges each badge by
// counting pixels. Scores are stored first, then the cards are built under a temporary page
// colour, the scene is stepped, and its draw list is rendered and read back. A lambda turns the
// badge's screen rectangle into the share of pixels near a given colour, and comparing two such
// shares tells a white background from a page-coloured one.
std::filesystem::path GamePackage() {
  return std::filesystem::path(SW_BINARY_DIR) / "package";
}

TEST(RacerThumbnailPictureTest, BadgesDrawnForEachResult) {
  if (!std::filesystem::exists(GamePackage() / "UI")) GTEST_SKIP() << "the game's package has not been built";
  sw::RenderDevice::Options o;
  o.headless = true;
  auto device = sw::RenderDevice::Create(o);
  if (!device.ok()) GTEST_SKIP() << "no headless renderer";

  testing::TempDir dir;
  sw::Log::SetEchoToStderr(false);
  AppServices::InstallForTests(GamePackage(), dir.path() / "data");
  sw::Engine::Reset();
  sw::Engine::Get().SetScreen(1080, 1920, 160);
  sw::Fonts::Shared().SetFolder((GamePackage() / "Fonts").string());

  // The races' thumbnails: the sheet of the category's thumbnails bundle.
  auto bundle = sw::Bundle::OpenFile((GamePackage() / "StarterPack/Puzzles/thumbnails7").string());
  ASSERT_TRUE(bundle.ok()) << bundle.error();
  auto sprites = (*bundle)->LoadAllSprites();
  ASSERT_TRUE(sprites.ok() && !sprites->empty());

  StarSystemManager::SetRacerMaxScore("00031", 9);
  StarSystemManager::SetScore("00032", 7);
  StarSystemManager::SetRacerMaxScore("00032", 15);
  StarSystemManager::SetScore("00033", 13);
  StarSystemManager::SetRacerMaxScore("00033", 13);
  const sw::Color page = sw::Color::Hex(0x3ec1d3);
  RacerThumbnailScore::pageColor = [page] { return page; };

  sw::Object* camera = sw::Object::Create("Main Camera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<sw::Camera>();
  sw::Object* canvas = sw::Object::CreateRect("Canvas");
  canvas->AddComponent<sw::CanvasScaler>();
  canvas->AddComponent<sw::Canvas>();
  std::vector<RacerThumbnail*> cards;
  const char* ids[] = {"00031", "00032", "00033"};
  for (int i = 0; i < 3; ++i) {
    std::shared_ptr<sw::Sprite> picture;
    for (const auto& sprite : *sprites) {
      if (sprite->name() == std::string("thumb_") + ids[i]) picture = sprite;
    }
    ASSERT_NE(picture, nullptr) << ids[i];
    RacerThumbnail* t = MakeRacerThumbnail(canvas, picture, std::nullopt, ids[i], 6);
    ASSERT_NE(t, nullptr);
    t->transform().SetLocalScale({0.8f, 0.8f, 1});
    t->transform().SetAnchoredPosition({0, 520.0f - 520.0f * static_cast<float>(i)});
    cards.push_back(t);
  }
  RacerThumbnailScore::pageColor = nullptr;
  for (int i = 0; i < 2; ++i) sw::Engine::Get().Step();

  sw::DrawList list;
  sw::SceneRenderer::BuildDrawList(list);
  (*device)->Draw(list, sw::Color::Hex(0xcdeeff));
  ASSERT_TRUE((*device)
                  ->SaveScreenshot((std::filesystem::path(SW_BINARY_DIR) / "race_thumbnails.png").string())
                  .ok());
  int w = 0, h = 0;
  auto px = (*device)->ReadPixels(&w, &h);
  ASSERT_TRUE(px.ok()) << px.error();
  // The share of a rectangle's pixels drawn in a colour.
  auto shareIn = [&](const sw::Rect& r, sw::Color colour) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        const sw::Color c = sw::Color::FromBytes((*px)[i], (*px)[i + 1], (*px)[i + 2]);
        ++all;
        hits += std::abs(c.r - colour.r) < 0.06f && std::abs(c.g - colour.g) < 0.06f &&
                        std::abs(c.b - colour.b) < 0.06f
                    ? 1
                    : 0;
      }
    }
    return all > 0 ? static_cast<double>(hits) / all : 0.0;
  };
  // The badge's: its background covers most of it, the text much less.
  auto share = [&](RacerThumbnail* t, sw::Color colour) {
    return shareIn(sw::RectUtility::ScreenBounds(t->scoreSection->transform()), colour);
  };
  // Every card shows what its race hunts on a white disc in its lower left
  // corner (x 36-186, y 216-366 of the 1294 x 402 picture).
  for (int i = 0; i < 3; ++i) {
    const sw::Rect card = sw::RectUtility::ScreenBounds(cards[static_cast<size_t>(i)]->transform());
    const sw::Rect disc{card.x + card.width * 36 / 1294, card.y + card.height * 36 / 402,
                        card.width * 150 / 1294, card.height * 150 / 402};
    EXPECT_GT(shareIn(disc, sw::Color::White()), 0.3) << ids[i] << ": the preview's disc";
  }
  // Never played: no badge; played: a white one; perfect: one in the page's colour.
  EXPECT_FALSE(cards[0]->scoreSection->activeSelf());
  EXPECT_GT(share(cards[1], sw::Color::White()), 2 * share(cards[1], page)) << ids[1] << ": a white badge";
  EXPECT_GT(share(cards[2], page), 2 * share(cards[2], sw::Color::White())) << "a badge in the page's colour";

  (*bundle)->Release(false);
  sw::Engine::Reset();
  AppServices::Uninstall();
}

}  // namespace
}  // namespace sprig
