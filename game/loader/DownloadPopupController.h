#pragma once
// The download popup: a small scene ("_Scenes/DownloadPopup") laid over the
// menu, with a progress bar, that fetches one puzzle bundle from the content
// server and hands the finished download to whoever listens (the bundle
// loader). The download counts as finished only when its bytes open as a
// bundle.
//
// A download that fails (server error, lost connection, bytes that are no
// bundle, an address that is refused), stalls for DOWNLOAD_INACTIVITY_TIMEOUT
// seconds without a byte, or is abandoned (the popup goes before it ends)
// raises onPuzzleDownloadFailed instead, once, with what happened; nothing is
// written.
//
//   DownloadPopupController::onPuzzleDownloaded.Add(this, [](const PuzzleDownload& d) { ... });
//   DownloadPopupController::Open("puzzles/puzzle00042");

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace sw {
class Bundle;
class BundleRequest;
class Slider;
}  // namespace sw

namespace sprig {

// One finished download: the bytes as received and the bundle they opened as.
struct PuzzleDownload {
  std::string address;
  const std::vector<uint8_t>* bytes = nullptr;
  std::shared_ptr<sw::Bundle> bundle;
};

using OnPuzzleDownloadedEvent = sw::Event<const PuzzleDownload&>;

// What ended a download without a bundle: the popup went first (its scene
// replaced or closed: the player left), no answer (no connection, a lost one,
// a stall), or an answer that is no bundle (an error status, other bytes, an
// address refused).
enum class DownloadFailure { Abandoned, NoConnection, Refused };

class DownloadPopupController : public sw::Component {
 public:
  static constexpr std::string_view SCENE_NAME = "_Scenes/DownloadPopup";
  // Seconds of real time without a new byte after which a download is given up.
  static constexpr double DOWNLOAD_INACTIVITY_TIMEOUT = 20.0;

  const char* kind() const override { return "DownloadPopupController"; }
  void Dump(sw::DumpFields& out) const override;

  static inline OnPuzzleDownloadedEvent onPuzzleDownloaded;
  // Raised with the reason and its kind when a download ends without a bundle.
  static inline sw::Event<const std::string&, DownloadFailure> onPuzzleDownloadFailed;
  static inline std::string puzzleUrl;

  // Keeps `url` and adds the popup scene over the current one. `url` is a plain
  // path relative to the content server's platform folder, or an absolute web
  // address (a daily challenge names its own).
  static void Open(std::string url);
  // The address `url` is fetched from; empty (and the reason in `why`) when it is refused.
  static std::string AddressFor(std::string_view url, std::string* why);

  sw::Ref<sw::Slider> progressBar;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  sw::Routine DownloadPuzzle();
  void Fail(const std::string& reason, DownloadFailure kind);

  std::shared_ptr<sw::BundleRequest> request_;
  bool finished_ = false;
};

// Builds the popup scene (registered by RegisterContentScenes).
void RegisterDownloadPopupScene();

}  // namespace sprig
