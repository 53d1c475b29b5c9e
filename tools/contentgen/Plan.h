#pragma once
// The content plan: every category, puzzle and race the generator makes, their
// identities, where each one ships (starter pack or content server only) and
// the objects each picture hides. The plan is a pure function of this source,
// so the content is the same on every run.

#include <string>
#include <vector>

#include "tools/contentgen/Compose.h"
#include "tools/contentgen/Difficulty.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Random.h"

namespace sw::contentgen {

// Starter-pack categories are the first pages of the menu: the seven that a
// fresh install opens are all playable offline.
inline constexpr int kStarterCategories = 7;

inline constexpr int kPortraitWidth = 1536, kPortraitHeight = 2048;
inline constexpr int kRacePictureWidth = 1536, kRacePictureHeight = 1024;
inline constexpr int kThumbnailSide = 480;                            // category page thumbnails (square)
inline constexpr int kRaceThumbWidth = 1294, kRaceThumbHeight = 402;  // race page cells
inline constexpr int kBannerWidth = 960, kBannerHeight = 540;  // "thumbnail_big" of daily and monthly bundles

enum class PuzzleKind { Normal, Racer, Daily, Monthly };

struct PuzzlePlan {
  PuzzleKind kind = PuzzleKind::Normal;
  std::string id;  // text form of the identity: app_uid, daily id, monthly id
  Theme theme = Theme::Sky;
  bool landscape = false;  // race pictures are always landscape strips
  int pictures = 1;        // races: 2 to 4 pictures side by side
  std::vector<HiddenSpec> hidden;
  bool starter = false;           // also shipped in the starter pack
  std::string season;             // seasonal entries: "Summer", "Fall", "Winter", "Spring"
  Difficulty difficulty;          // from the puzzle's place in the catalogue (docs/content-pipeline.md)
  int setSize = 0;                // the side a medium object is drawn at; the others by their size classes
  std::vector<std::string> shun;  // races: the rest of the hunted kind, never a decoy

  // "puzzle", "daily" or "monthly" followed by the id: the bundle's name and file name.
  std::string BundleName() const;
  // Path on the content server below the platform folder ("ios/", "android/").
  std::string ServerPath() const;
  int Width() const;
  int Height() const;
};

struct CategoryPlan {
  std::string name;                  // catalogue name; its display name comes from "category_" + folded name
  std::string type;                  // "Normal", "Featured", "Racer"
  int uid = 0;                       // thumbnail bundle "thumbnails" + uid
  std::vector<std::string> entries;  // app_uids in display order
  std::string en, es;                // display names
};

struct ContentPlan {
  std::vector<CategoryPlan> categories;  // page order
  std::vector<PuzzlePlan> puzzles;       // every distinct puzzle, race, daily and monthly bundle

  const PuzzlePlan& Find(const std::string& id, PuzzleKind kind) const;
};

const ContentPlan& Plan();

// Sets the puzzle's difficulty for a level of the curve and draws its objects
// at the sizes and turns that difficulty gives: the curve sets the size of the
// whole set, each object's size class its size within it.
void ApplyDifficulty(PuzzlePlan& puzzle, double level);

// What a race hunts: every target is one of `kind` (the first of them is the
// tray's preview), drawn in other colours where `recolour` allows; `alike`
// are things a child would take for the kind, so no decoy shows them.
struct Hunt {
  Theme theme;
  int pictures;
  std::vector<std::string> kind;
  std::vector<std::string> recolour;
  std::vector<std::string> alike;
};
const std::vector<Hunt>& Hunts();
// count targets of the hunt: its first kind first, in its own colours, the
// rest in a shuffled order; a key used more than once is named key#1, key#2, ...
std::vector<HiddenSpec> PickHunt(Random& rng, const Hunt& hunt, int count);

// "category_" + the name lower-cased with its blanks removed (the menu's rule).
std::string CategoryKey(const std::string& name);
// The name with every blank turned into "_" (the image name of a definition).
std::string TrimSpaces(const std::string& name);
// Name of a puzzle's sprite in its category's thumbnail bundle.
std::string ThumbnailSpriteName(const std::string& appUid);

}  // namespace sw::contentgen
