// sprigwells: the game's program. See --help and docs/driver.md.

#include <cstdio>
#include <string>
#include <vector>

#include "program/App.h"
#include "program/Options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = sw::ParseOptions(args);
  if (!options) {
    std::fprintf(stderr, "sprigwells: %s\n", options.error().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(sw::UsageText().c_str(), stdout);
    return 0;
  }
  sw::App app(*options);
  if (auto s = app.Init(); !s) {
    std::fprintf(stderr, "sprigwells: %s\n", s.error().c_str());
    return 2;
  }
  return app.Run();
}
