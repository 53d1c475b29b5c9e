#pragma once
// The one road into a puzzle. A thumbnail, a banner, the win screen's replay
// and next buttons and the driver's open-puzzle all hand an open request to
// the loader, which looks for the puzzle's bundle in the starter pack, then
// in the documents folder, then on the content server (with the download
// popup), hands it to the puzzle scene and loads that scene behind the
// loading screen.
//
//   BundleLoader::Open(OpenRequest{PuzzleType::Normal, "00042", 2, "puzzles/puzzle00042"});
//
// Whatever goes wrong (a refused id or url, no connection, a failed, stalled
// or abandoned download) ends the same way: the loading screen closes, the
// loader goes and the child is back on the screen they came from, with a
// "genericErrorTitle" popup that names what happened: "noInternet" when no
// answer came, "genericErrorBody" when one came that is no bundle (an error
// status, other bytes, a refused id or address), none when the download was
// abandoned (its popup went with a scene change: the player left). A downloaded bundle is written to
// the documents folder atomically, after its bytes opened as a bundle; a
// documents copy that no longer opens is deleted, so the next tap downloads
// it again.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/content/OpenRequest.h"
#include "game/foundation/Orientation.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Bundle;
}

namespace sprig {

class LoadingScreen;
struct PuzzleDownload;
enum class DownloadFailure;

// Where a loaded bundle came from.
enum class BundleSource { None, StarterPack, Documents, Server };

class BundleLoader : public sw::Component {
 public:
  const char* kind() const override { return "BundleLoader"; }
  void Dump(sw::DumpFields& out) const override;

  // The current loader, or none.
  static inline sw::Ref<BundleLoader> instance;
  // Where the last puzzle opened came from (for tests and the driver).
  static inline BundleSource lastSource = BundleSource::None;
  // Puzzles handed to their scene so far in this run.
  static inline uint64_t openedCount = 0;

  // The current loader; a new one on a new scene object when there is none.
  static BundleLoader* Create();
  // Create() and run LoadBundle for the request on the loader; a loader that is
  // already loading keeps its request and this one is dropped (a double tap).
  static void Open(const OpenRequest& request);

  sw::Routine LoadBundle(PuzzleType puzzleType, PuzzleId puzzleId, int32_t categoryIndex, std::string url,
                         Orientation orientation);
  void OnDownloadCompleted(const PuzzleDownload& download);
  void OnDownloadFailed(const std::string& reason, DownloadFailure kind);
  void OpenPuzzle(std::shared_ptr<sw::Bundle> bundle);

  PuzzleId id;
  PuzzleType type = PuzzleType::Normal;
  int32_t category = 0;
  sw::Ref<LoadingScreen> loadingScreen;

 protected:
  void OnDestroy() override;

 private:
  // Closes the loading screen, goes, and shows the popup with `messageKey` (none for null).
  void GiveUp(const char* messageKey);

  Orientation orientation_ = Orientation::PORTRAIT;
  bool busy_ = false;
  bool waitingForDownload_ = false;
};

}  // namespace sprig
