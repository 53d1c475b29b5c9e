/*
 * Gathers the registration of the program's scenes, with the driver commands that belong to them,
 * into one call, and names the scene a normal run starts in. Registering opens no scene here: the
 * calls run one after another and the wiring of the game's parts closes the list. The app passed
 * in is not used.
 */
#include "program/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/ui/Gallery.h"
#include "game/foundation/SceneManagementUtils.h"
#include "game/furniture/MenuFurnitureScenes.h"
#include "game/grownups/GrownupsScenes.h"
#include "game/loader/ContentScenes.h"
#include "game/menu/BannerDriverCommands.h"
#include "game/menu/DevCarouselScene.h"
#include "game/menu/DevMenu.h"
#include "game/menu/MenuBanners.h"
#include "game/menu/MenuDriverCommands.h"
#include "game/menu/MenuScene.h"
#include "game/puzzle/PuzzleDriverCommands.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/race/RaceDriverCommands.h"
#include "game/race/RaceScenes.h"
#include "game/startup/StartupScenes.h"
#include "game/testerroom/SecretRoomDriverCommands.h"
#include "game/testerroom/SecretRoomManager.h"
#include "game/winscreen/WinScreenScenes.h"
#include "program/App.h"
#include "program/GameWiring.h"

namespace sw {

void RegisterProgramScenes(App& app) {
  (void)app;
  RegisterDemoScene();
  RegisterGalleryScene();
  sprig::RegisterStartupScenes();
  sprig::RegisterMenuFurnitureScenes();
  // The developer scenes are registered without a condition, like the others, so they are known in
  // every run that makes this call.
  sprig::RegisterDevMenuScene();
  sprig::RegisterSecretRoomScene();
  sprig::RegisterDevCarouselScene();
  sprig::RegisterMenuScene();
  sprig::RegisterMenuBanners();
  sprig::RegisterBannerDriverCommands();
  sprig::RegisterMenuDriverCommands();
  sprig::RegisterContentScenes();
  sprig::RegisterPuzzleScenes();
  sprig::RegisterRaceScenes();
  sprig::RegisterWinScreenScenes();
  sprig::RegisterGrownupsScenes();
  sprig::RegisterGrownupsDriverCommands();
  sprig::RegisterPuzzleDriverCommands();
  sprig::RegisterWinScreenDriverCommands();
  sprig::RegisterRaceDriverCommands();
  sprig::RegisterSecretRoomDriverCommands();
  // Comes last, when the scenes and commands above are registered. A registration added below it
  // would not be there yet while the wiring runs.
  WireGameParts();
}

// The game starts in its start scene; the demo scene stays reachable with --scene Demo.
std::string StartSceneName() {
  // Taken from the game's own constant, so renaming the scene there needs no change here.
  return sprig::SceneManagementUtils::SplashScreen;
}

}  // namespace sw
