#include "program/GameWiring.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Sprite.h"
#include "engine/core/Object.h"
#include "game/api/ApiManager.h"
#include "game/content/AccountProgress.h"
#include "game/content/CategoriesManager.h"
#include "game/foundation/GameClock.h"
#include "game/furniture/ParentGateManager.h"
#include "game/loader/BundleLoader.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuScene.h"
#include "game/menu/Thumbnail.h"
#include "game/menu/ThumbnailFactory.h"
#include "game/race/RacerManager.h"
#include "game/race/RacerThumbnail.h"
#include "game/testerroom/SecretGesture.h"
#include "game/winscreen/WinScreenNavigation.h"

namespace sw {

void WireGameParts() {
  static bool done = false;
  if (done) return;
  done = true;

  // The win screen's replay and next open their puzzle through the bundle
  // loader, like every other way into a puzzle; progression and the win
  // screen read the catalogue that the categories hold.
  sprig::CategoriesManager::InstallCatalogueView();
  sprig::WinScreenNavigation::onReplay = [](const sprig::OpenRequest& r) { sprig::BundleLoader::Open(r); };
  sprig::WinScreenNavigation::onNext = [](const sprig::OpenRequest& r) { sprig::BundleLoader::Open(r); };

  // Race cards on the menu's pages carry the race's last result in their badge.
  // The card itself is the menu's (its tap, download badge and checks); the
  // badge takes the place of the stars, so the download state hides it alike.
  sprig::ThumbnailFactory::racerThumbnailMaker =
      [](const std::string& templateName, std::shared_ptr<Sprite> sprite, std::string url,
         sprig::PuzzleType type, sprig::PuzzleId id, int32_t categoryIndex) -> sprig::Thumbnail* {
    sprig::NormalThumbnail* card = sprig::NormalThumbnail::Create(
        templateName, std::move(sprite), std::move(url), type, std::move(id), categoryIndex);
    if (card) card->scoreSection = sprig::AddRaceResultBadge(card->object(), card->id);
    return card;
  };

  // A race's badge takes the colour of the menu page it shows on.
  sprig::RacerThumbnailScore::pageColor = [] {
    return sprig::MenuController::GetColor(sprig::MenuController::CurrentPageIndex());
  };

  // The win screen's race button opens the race of the world (the race knows
  // where its bundles are; the win screen knows nothing of races).
  sprig::WinScreenNavigation::onRace = [](int32_t world) { sprig::RacerManager::OpenRaceOfWorld(world); };

  // A login keeps the device's progress until the account's scores arrive; the
  // backend client forgets the player before right before it merges them.
  sprig::ApiManager::beforeScoresMerge = [] { sprig::AccountProgress::BeforeScoresMerge(); };

  // The parental gate asks for a birth year against the game clock's year (so
  // --now decides it in tests, like every other date of the game).
  sprig::ParentGateManager::currentYear = [] { return sprig::GameClock::Now().year; };

  // The secret swipe sequence on the menu opens the tester room.
  sprig::AddMenuSceneExtension(
      [](sprig::MenuSceneParts&) { sprig::LarkmoorSDK::LarkmoorKonami::AddSecretDoor(); });
}

}  // namespace sw
