/*
 * Gets a puzzle's bundle from the documents folder or, failing that, from the web, and keeps a
 * good download for the next time. BundleFetch::Run leaves its result in `bundle`, `source` and
 * `error`, which are to be read once the routine has ended. BannerFetch::Run tries a smaller
 * banner bundle first and falls back on a whole BundleFetch. Both turn a finished request into a
 * bundle through BundleOf.
 */
#include "game/loader/BundleFetch.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleRequest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"
#include "game/board/PuzzleManager.h"
#include "game/loader/DownloadPopupController.h"

namespace sprig {

void ReleaseOpenBundle(const std::string& name) {
  if (auto previous = PuzzleManager::GetBundle();
      previous && previous->loaded() && previous->name() == name) {
    previous->Release(false);
  }
  if (auto open = sw::Bundle::FindOpen(name)) open->Release(false);
}

// When the bytes arrived but did not open, a bundle of the same name may still be open and in the
// way. It is released and the same bytes are opened again from memory, which saves a second
// transfer. Null means that the transfer failed or that the bytes are no usable bundle.
std::shared_ptr<sw::Bundle> BundleOf(const sw::BundleRequest& request, const std::string& name) {
  if (request.Succeeded()) return request.bundle();
  if (!request.TransferSucceeded()) return nullptr;
  // (It may have let go already by now.)
  if (auto open = sw::Bundle::FindOpen(name)) open->Release(false);
  auto bundle = sw::Bundle::OpenFromMemory(request.bytes());
  return bundle ? *bundle : nullptr;
}

// The strings are taken by value because the routine is suspended while it waits, and a reference
// could outlive the caller's string.
sw::Routine BundleFetch::Run(std::string documentsPath, std::string address) {
  bundle.reset();
  source = Source::None;
  error.clear();
  const std::string name = std::filesystem::path(documentsPath).filename().string();
  if (sw::files::FileExists(documentsPath)) {
    auto request = sw::BundleRequest::Start("file://" + documentsPath);
    co_await request->Wait();
    if (auto b = BundleOf(*request, name)) {
      bundle = b;
      source = Source::Documents;
      co_return;
    }
    // Only a file that was read and still does not open is deleted; after a failed read it stays.
    // Either way the download below is tried next.
    if (request->TransferSucceeded()) {
      sw::Log::Error("brask error: the kept bundle {} does not open ({}); it is deleted", documentsPath,
                     request->Error());
      if (sw::Status s = sw::files::DeleteFile(documentsPath); !s) {
        sw::Log::Error("brask error: {} cannot be deleted: {}", documentsPath, s.error());
      }
    }
  }
  if (!sw::IsWebUrl(address)) {
    error = "the bundle's address is no web address";
    sw::Log::Error("brask error: {} cannot be downloaded: {}", name, error);
    co_return;
  }
  auto request = sw::BundleRequest::Start(address);
  sw::Log::Info("Downloading from {}", address);
  int64_t received = 0;
  double quiet = 0;
  while (!request->IsDone()) {
    // The bytes so far, not the body: in the browser the body comes only at the end.
    const int64_t now = request->http()->BytesReceived();
    if (now != received) {
      received = now;
      quiet = 0;
    } else {
      // The limit is on silence, not on the whole transfer: any new bytes set `quiet` back to 0,
      // so a slow download may take as long as it needs. Unscaled time keeps the count going in a
      // paused game.
      quiet += sw::Time::unscaledDeltaTime();
      if (quiet > DownloadPopupController::DOWNLOAD_INACTIVITY_TIMEOUT) {
        request->Abort();
        error = fmt::format("no data for {} s from {}", DownloadPopupController::DOWNLOAD_INACTIVITY_TIMEOUT,
                            address);
        sw::Log::Error("brask error: download failed: {}", error);
        co_return;
      }
    }
    co_await sw::NextFrame{};
  }
  auto b = BundleOf(*request, name);
  if (!b) {
    error = fmt::format("{}: {}", address, request->Error());
    sw::Log::Error("brask error: download failed: {}", error);
    co_return;
  }
  // Kept only now that the bytes opened as a bundle, and atomically.
  if (sw::Status s = sw::files::WriteFileAtomic(documentsPath, request->bytes()); !s) {
    // A failed write costs only the kept copy: the bundle is already open and is still handed
    // over, and the next run downloads it again.
    sw::Log::Error("brask error: the download cannot be kept at {}: {}", documentsPath, s.error());
  }
  bundle = b;
  source = Source::Server;
}

std::string BannerFetch::BannerAddress(const std::string& puzzleAddress) {
  // The suffix must land at the end of the path. Behind a query or a fragment it would become part
  // of that, and an address ending in a slash names no file. Empty means that there is no banner
  // to ask for.
  if (!sw::IsWebUrl(puzzleAddress) || puzzleAddress.find_first_of("?#") != std::string::npos ||
      puzzleAddress.ends_with("/"))
    return {};
  return puzzleAddress + BANNER_SUFFIX;
}

sw::Routine BannerFetch::Run(std::string documentsPath, std::string address) {
  bundle.reset();
  small = false;
  source = BundleFetch::Source::None;
  // A puzzle already kept on the device makes the banner pointless, so the whole one is opened
  // from there.
  if (const std::string banner = BannerAddress(address);
      !banner.empty() && !sw::files::FileExists(documentsPath)) {
    // The name carries the suffix so that BundleOf releases an open banner and not the whole
    // puzzle's bundle.
    const std::string name = std::filesystem::path(documentsPath).filename().string() + BANNER_SUFFIX;
    auto request = sw::BundleRequest::Start(banner);
    co_await request->Wait();
    if (auto b = BundleOf(*request, name)) {
      bundle = b;
      small = true;
      source = BundleFetch::Source::Server;
      co_return;
    }
    sw::Log::Info("No banner bundle at {} ({}): the whole puzzle comes", banner, request->Error());
  }
  BundleFetch whole;
  co_await whole.Run(documentsPath, address);
  // The error text stays behind in `whole`; here a failure shows as a null bundle with
  // Source::None.
  bundle = whole.bundle;
  source = whole.source;
}

}  // namespace sprig
