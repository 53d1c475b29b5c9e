#include "program/Scenes.h"

#include "program/App.h"

namespace sw {

void RegisterProgramScenes(App& app) {
  (void)app;
  RegisterDemoScene();
}

std::string StartSceneName() { return kDemoScene; }

}  // namespace sw
