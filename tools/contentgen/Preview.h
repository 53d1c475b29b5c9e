#pragma once
// Contact sheets: every puzzle picture with its boxes and names drawn, read
// back from the definition text, and every race strip.

#include <string>
#include <vector>

#include "tools/contentgen/Generator.h"

namespace sw::contentgen {

int WriteContactSheets(const ContentPlan& plan, const std::vector<PuzzleOutput>& outputs,
                       const std::string& outPng);

}  // namespace sw::contentgen
