// contentgen: makes the game's content (see docs/content-pipeline.md).
//
//   contentgen build --twemoji DIR --package DIR --server DIR [--cache DIR]
//                    [--font FILE]... [--font-licence FILE]... [--jobs N]
//   contentgen preview OUT.png --twemoji DIR [--cache DIR] [--jobs N]

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/contentgen/Generator.h"

namespace {

// Returns the exit status as well as printing, so main can end with "return Usage()"; 2 marks a
// bad command line, apart from the 1 for a failed run.
int Usage() {
  std::fprintf(
      stderr,
      "usage: contentgen build --twemoji DIR --package DIR --server DIR [--cache DIR] [--font FILE]...\n"
      "                        [--font-licence FILE]... [--jobs N]\n"
      "       contentgen preview OUT.png --twemoji DIR [--cache DIR] [--jobs N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  sw::contentgen::Options options;
  std::string previewOut;
  // Options start after the command; preview first takes argv[2] as its output path, which moves
  // their start to 3.
  int i = 2;
  if (command == "preview") {
    if (argc < 3) return Usage();
    previewOut = argv[i++];
  } else if (command != "build") {
    return Usage();
  }
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option needs a value, so a name in last place ends here, whether known or not.
    if (i + 1 >= argc) return Usage();
    // Steps onto the value; the loop's own ++i then moves to the next name, so "--jobs 4" uses two
    // arguments.
    const std::string value = argv[++i];
    // A repeated option keeps its last value, except the two font lists, which grow in
    // command-line order.
    if (arg == "--twemoji")
      options.twemojiDir = value;
    else if (arg == "--cache")
      options.cacheDir = value;
    else if (arg == "--package")
      options.packageDir = value;
    else if (arg == "--server")
      options.serverDir = value;
    else if (arg == "--font")
      options.fonts.push_back(value);
    else if (arg == "--font-licence")
      options.fontLicences.push_back(value);
    else if (arg == "--jobs")
      options.jobs = std::atoi(value.c_str());
    else
      return Usage();
  }
  if (options.twemojiDir.empty()) return Usage();
  try {
    if (command == "preview") return sw::contentgen::RunPreview(options, previewOut);
    // Only build gets this far, as preview has already returned without needing these folders.
    if (options.packageDir.empty() || options.serverDir.empty()) return Usage();
    return sw::contentgen::RunBuild(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
}
