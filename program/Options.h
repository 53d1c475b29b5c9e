#pragma once
// Command-line options of the sprigwells program.

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace sw {

struct Options {
  bool headless = false;
  bool draw = false;  // headless: draw and present every frame, as a window does
  int width = 1080;
  int height = 1920;
  float dpi = 0;           // 0: the display's (160 when unknown or headless)
  std::string dataDir;     // empty: the XDG data folder
  std::string packageDir;  // empty: the package folder built beside the program
  double fixedDt = 0;      // 0: headless and scripted runs use 1/60, windows a real clock
  std::string platform = "ios";
  std::string lang;
  std::string script;
  std::string logFile;
  std::string config;
  std::string startScene;  // empty: the game's start scene
  std::string now;         // empty: the game clock is the system's local clock
  bool help = false;
};

Result<Options> ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace sw
