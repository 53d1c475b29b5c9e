#pragma once
// The menu's scene "_Scenes/NewMenu" and its templates: "CategoryPage",
// "NormalPuzzleThumbnail", "RacerPuzzleThumbnail", "NavigationBarButton".
//
// Other parts of the game add their own pieces to the menu (a swipe detector,
// a carousel, banners) with AddMenuSceneExtension: the function runs at the end
// of every build of the scene with the scene's main objects.

#include <functional>

namespace sw {
class Object;
}

namespace sprig {

class MenuController;

struct MenuSceneParts {
  sw::Object* canvas = nullptr;         // the menu's root canvas (1080 x 1920 reference)
  sw::Object* scrollContent = nullptr;  // the vertically scrolled content
  sw::Object* overlay = nullptr;        // a full-screen layer above the scroll view, below the padlock
  MenuController* controller = nullptr;
};

void AddMenuSceneExtension(std::function<void(MenuSceneParts&)> extension);
void RegisterMenuScene();

}  // namespace sprig
