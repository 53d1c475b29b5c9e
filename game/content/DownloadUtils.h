#pragma once
// Where puzzle content lives, in the order the game looks for it:
//   starter pack   <package>/StarterPack/Puzzles/<prefix><id>  (read-only, shipped with the game)
//   documents      <data>/<prefix><id>                         (downloaded once, kept)
//   content server <base><platform folder><url>                (GET, then kept in documents)
// Every rule has an Android form and one for every other platform, chosen at
// run time from the device (--platform android on the desktop).
//
// Ids and urls come from the catalogue or a server. They become file names and
// server paths only when they are plain (IsPlainId, IsPlainUrl); the callers
// refuse anything else with a logged "brask error:".

#include <cstdint>
#include <string>
#include <string_view>

#include "game/foundation/PuzzleType.h"

namespace sprig {

class DownloadUtils {
 public:
  static bool IsAndroid();
  // "android/" or "ios/".
  static std::string GetPlatformPathOnAws();
  // "androidBundleUrl" or "iosBundleUrl".
  static std::string GetBundleUrlAttributeName();
  // The content server's base: PROD_AWS_S3, or DEV_AWS_S3 while the test-bundles
  // switch (DEBUG_set_use_test_bundles) is on. Ends with "/".
  static std::string GetAwsS3Url();

  // package path + "/StarterPack/Android" or "/StarterPack/iOS" (a plain path).
  static std::string GetManifestPath();
  // Starter-pack address of "/StarterPack/Puzzles/thumbnails" + id ("file://" + path).
  static std::string GetThumbnailsPathInPackage(std::string_view id);
  // Starter-pack address of "/StarterPack/Puzzles/" + prefix(type) + id.
  static std::string GetPuzzlePathInPackage(PuzzleType type, const PuzzleId& puzzleId);
  // documents path + "/" + prefix(type) + id (a plain path).
  static std::string GetPuzzleInDocuments(PuzzleType type, const PuzzleId& puzzleId);
  static std::string GetDailyChallengePath(int32_t dailyChallengeId);
  static std::string GetMonthlyPuzzlePath(std::string_view id);
  // base + platform folder + "monthly_puzzles/monthly" + id.
  static std::string GetUrlForMonthlyPuzzlePath(std::string_view id);
  // base + platform folder + url.
  static std::string GetCompleteUrlForPuzzle(std::string_view url);
  // "puzzle" (Normal, Featured, Racer), "daily", "monthly"; anything else logs
  // "unsupported puzzle type" and gives "puzzle".
  static const char* GetPuzzleTypeString(PuzzleType type);
  // prefix(type) + id: the bundle's file name in the starter pack and in documents.
  static std::string BundleFileName(PuzzleType type, const PuzzleId& puzzleId);
  // The scene a kind of puzzle is played in: "_Scenes/Racer" or "_Scenes/Sprigwells".
  static const char* SceneFor(PuzzleType type);

  // Letters, digits, "_" and "-" only, 1 to 128 of them.
  static bool IsPlainId(std::string_view id);
  // A relative server path: segments of letters, digits, "_", "-" and ".", joined
  // by "/"; never empty, "..", ".", a scheme, a leading "/" or an empty segment.
  static bool IsPlainUrl(std::string_view url);
};

}  // namespace sprig
