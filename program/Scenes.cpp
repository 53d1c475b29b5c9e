#include "program/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/ui/Gallery.h"
#include "game/app/SceneManagementUtils.h"
#include "game/app/StartupScenes.h"
#include "game/menu/DevMenu.h"
#include "game/menu/MenuFurnitureScenes.h"
#include "game/puzzle/PuzzleDriverCommands.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/winscreen/WinScreenScenes.h"
#include "program/App.h"

namespace sw {

void RegisterProgramScenes(App& app) {
  (void)app;
  RegisterDemoScene();
  RegisterGalleryScene();
  sprig::RegisterStartupScenes();
  sprig::RegisterMenuFurnitureScenes();
  sprig::RegisterDevMenuScene();
  sprig::RegisterPuzzleScenes();
  sprig::RegisterWinScreenScenes();
  sprig::RegisterPuzzleDriverCommands();
  sprig::RegisterWinScreenDriverCommands();
}

// The game starts in its start scene; the demo scene stays reachable with --scene Demo.
std::string StartSceneName() {
  return sprig::SceneManagementUtils::SplashScreen;
}

}  // namespace sw
