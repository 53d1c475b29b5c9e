#pragma once
// The start scene "_Scenes/SplashScreen" (the logo on white, the app-wide
// managers, the analytics switch and SplashScreenManager) and the forced-update
// scene "_Scenes/ForceUpdate" (a title, a message and the update button), both
// on the 1080 x 1920 portrait reference.

namespace sprig {

void RegisterStartupScenes();

}  // namespace sprig
