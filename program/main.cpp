// sprigwells: the game's program. See --help and docs/driver.md.

#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "program/App.h"
#include "program/Options.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large blocks (decoded pictures, texture uploads in the GL driver) always
  // get pages of their own, given back when freed. By default glibc raises
  // this threshold after the first large free, and from then on every opened
  // puzzle's pictures were carved from the heap, which fragmented: each puzzle
  // opened, drawn and left grew the process by about 0.7 MiB for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  // One heap for every thread. By default each thread that allocates gets an arena of its own
  // (up to eight a core), and what a picture's decoding threads free stays in theirs, of no use
  // to the rest of the game: opening a puzzle peaked 1.2 MiB higher. The decoding threads
  // allocate a buffer a strip; the frames do not allocate from other threads.
  mallopt(M_ARENA_MAX, 1);
#endif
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
#if defined(__EMSCRIPTEN__)
  // In the browser the page's main loop calls the program after main returns:
  // the program lives as long as the page.
  auto* app = new sw::App(*options);
  if (auto s = app->Init(); !s) {
    std::fprintf(stderr, "sprigwells: %s\n", s.error().c_str());
    return 2;
  }
  return app->Run();
#else
  sw::App app(*options);
  if (auto s = app.Init(); !s) {
    std::fprintf(stderr, "sprigwells: %s\n", s.error().c_str());
    return 2;
  }
  return app.Run();
#endif
}
