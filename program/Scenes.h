#pragma once
// The scenes the program registers, and the scene it starts in.

#include <string>

namespace sw {

class App;

void RegisterProgramScenes(App& app);
std::string StartSceneName();

// Driver commands over the platform services (expect-pref, expect-sound ...).
void RegisterProgramDriverCommands();

// A small scene of the engine at work, shown until the game's start scene exists.
void RegisterDemoScene();
inline constexpr const char* kDemoScene = "Demo";

}  // namespace sw
