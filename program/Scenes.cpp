#include "program/Scenes.h"

#include "engine/core/Scene.h"
#include "engine/ui/Gallery.h"
#include "game/menu/DevMenu.h"
#include "game/menu/MenuFurnitureScenes.h"
#include "game/puzzle/PuzzleDriverCommands.h"
#include "game/puzzle/PuzzleScenes.h"
#include "game/settings/GrownupsScenes.h"
#include "game/winscreen/WinScreenScenes.h"
#include "program/App.h"

namespace sw {

void RegisterProgramScenes(App& app) {
  (void)app;
  RegisterDemoScene();
  RegisterGalleryScene();
  sprig::RegisterMenuFurnitureScenes();
  sprig::RegisterDevMenuScene();
  sprig::RegisterPuzzleScenes();
  sprig::RegisterWinScreenScenes();
  sprig::RegisterGrownupsScenes();
  sprig::RegisterGrownupsDriverCommands();
  sprig::RegisterPuzzleDriverCommands();
  sprig::RegisterWinScreenDriverCommands();
}

// The game starts in its menu; the demo scene stays reachable with --scene Demo.
std::string StartSceneName() {
  static const char* kMenu = "_Scenes/NewMenu";
  return SceneManager::IsRegistered(kMenu) ? kMenu : kDemoScene;
}

}  // namespace sw
