#pragma once
// The bundle loader's rules for reading a puzzle bundle from the documents
// folder or fetching it from the content server, shared by the loader and the
// menu banners: a kept copy is read first (one that no longer opens is deleted);
// a download is taken only from a web address, is given up when no byte arrives
// for DownloadPopupController::DOWNLOAD_INACTIVITY_TIMEOUT seconds, and is
// written to the documents folder only after its bytes opened as a bundle, and
// atomically (a temporary file beside it, renamed).
//
//   BundleFetch fetch;
//   co_await fetch.Run(DownloadUtils::GetPuzzleInDocuments(PuzzleType::Monthly, id), address);
//   if (fetch.bundle) ...

#include <memory>
#include <string>

#include "engine/core/Routine.h"

namespace sw {
class Bundle;
class BundleRequest;
}  // namespace sw

namespace sprig {

// A bundle of this name still open (the puzzle played just now, a check that
// has not let go yet) would keep a new one from opening: it is let go.
void ReleaseOpenBundle(const std::string& name);
// The bundle a finished request brought; when another reader holds a bundle of
// the same name open, that one goes and the bytes read here open.
std::shared_ptr<sw::Bundle> BundleOf(const sw::BundleRequest& request, const std::string& name);

struct BundleFetch {
  enum class Source { None, Documents, Server };

  // Reads `documentsPath`, else downloads `address` (a web address) and keeps it there.
  sw::Routine Run(std::string documentsPath, std::string address);

  std::shared_ptr<sw::Bundle> bundle;
  Source source = Source::None;
  std::string error;  // why there is no bundle
};

// What a menu banner shows comes from a small bundle beside the puzzle's on the
// content server, its name the puzzle's with BANNER_SUFFIX ("daily1001_banner":
// only the "thumbnails" sheet), not from the whole puzzle; a puzzle kept in the
// documents folder gives it from there, and a server without the small bundle
// sends the whole puzzle as before (kept, as BundleFetch keeps it).
struct BannerFetch {
  static constexpr const char* BANNER_SUFFIX = "_banner";
  // The small bundle's address beside the puzzle's; empty for an address with a query or fragment.
  static std::string BannerAddress(const std::string& puzzleAddress);

  sw::Routine Run(std::string documentsPath, std::string address);

  std::shared_ptr<sw::Bundle> bundle;
  BundleFetch::Source source = BundleFetch::Source::None;
  bool small = false;  // from the small bundle
};

}  // namespace sprig
