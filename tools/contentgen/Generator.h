#pragma once
// The content generator's two jobs: `build` writes the package folder (starter
// pack, catalogue, texts, fonts, UI art) and the content server's file tree;
// `preview` draws contact sheets of every puzzle with its boxes and names.

#include <string>
#include <vector>

#include "tools/contentgen/Compose.h"
#include "tools/contentgen/Image.h"
#include "tools/contentgen/Plan.h"
#include "tools/contentgen/Sheet.h"
#include "tools/contentgen/Twemoji.h"

namespace sw::contentgen {

struct Options {
  std::string twemojiDir;                 // node_modules/@twemoji/svg
  std::string cacheDir;                   // rendered emoji (may be empty)
  std::string packageDir;                 // build/<preset>/package
  std::string serverDir;                  // build/<preset>/server
  std::vector<std::string> fonts;         // TTF files copied into package/Fonts
  std::vector<std::string> fontLicences;  // licence texts copied beside them
  int jobs = 0;                           // worker threads; 0 = one per core
};

// One puzzle, race, daily or monthly bundle as the generator makes it.
struct PuzzleOutput {
  std::string definition;           // the "sw.json" or "coordinates.json" text
  Bytes bundle;                     // the bundle file
  Bytes thumbnailPng;               // its sprite in the category thumbnail bundle
  Bytes banner;                     // daily and monthly: the menu banner's small bundle ("thumbnails" alone)
  Composition composition;          // kept only when asked (preview)
  std::vector<SheetEntry> regions;  // object sprites in their sheet (preview)
};

// What the composer is asked to draw for a planned puzzle (a race: the whole strip, with its picture edges).
SceneSpec SceneOf(const PuzzlePlan& plan);

PuzzleOutput BuildPuzzle(const PuzzlePlan& plan, Twemoji& art, bool keepComposition);

// The definition document of a composed picture: orientation, a "bgd" entry
// (which readers skip) and every hidden object with its box corner plus the
// border of 5 and, for turned objects, its rotation.
std::string DefinitionJson(const PuzzlePlan& plan, const Composition& composition);

// The catalogue document "/data.json".
std::string CatalogueJson(const ContentPlan& plan);
// The word list "sw_localizations.json" with every object of the palette.
std::string WordListJson();
// One packaged text table ("en" or "es").
std::string LocalizationJson(const std::string& language);

int RunBuild(const Options& options);
// Writes outPng and, when everything does not fit on one sheet, outPng with
// "-2", "-3" ... before its extension.
int RunPreview(const Options& options, const std::string& outPng);

}  // namespace sw::contentgen
