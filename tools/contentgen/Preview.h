#pragma once
// Contact sheets: every puzzle picture with its boxes and names drawn, read
// back from the definition text (with the share of each object in view),
// and every race strip.

#include <string>
#include <vector>

#include "tools/contentgen/Generator.h"

namespace sw::contentgen {

// Every theme at three levels of the difficulty curve (the samples come in
// threes, easy to hard), three themes a sheet: OUT-levels-1.png ...
int WriteLevelSheets(const std::vector<PuzzlePlan>& samples, const std::vector<PuzzleOutput>& outputs,
                     const std::string& outPng);

// Every theme's objects at their size classes, with class and habit: OUT-objects.png.
int WriteObjectSheet(Twemoji& art, const std::string& outPng);

int WriteContactSheets(const ContentPlan& plan, const std::vector<PuzzleOutput>& outputs,
                       const std::string& outPng, Twemoji& art);

}  // namespace sw::contentgen
