/*
 * Takes one open request from puzzle id to running scene. Open starts the LoadBundle routine,
 * which tries the starter pack and then the documents folder, and goes straight to OpenPuzzle if
 * either gives a bundle. Otherwise it subscribes to the download popup's two events and ends;
 * control comes back through OnDownloadCompleted or OnDownloadFailed. A load finishes in
 * OpenPuzzle or GiveUp, and both destroy the loader's object, which is why busy_ is set once and
 * never cleared.
 */
#include "game/loader/BundleLoader.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/assets/Bundle.h"
#include "engine/assets/BundleRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"
#include "engine/tween/Tweens.h"
#include "game/board/PuzzleManager.h"
#include "game/content/DownloadUtils.h"
#include "game/foundation/ConnectionUtils.h"
#include "game/furniture/GenericPopupController.h"
#include "game/furniture/LoadingScreen.h"
#include "game/loader/BundleFetch.h"
#include "game/loader/DownloadPopupController.h"

namespace sprig {
namespace {

const char* SourceName(BundleSource s) {
  switch (s) {
    case BundleSource::StarterPack:
      return "starter pack";
    case BundleSource::Documents:
      return "documents";
    case BundleSource::Server:
      return "server";
    case BundleSource::None:
      break;
  }
  return "none";
}

}  // namespace

BundleLoader* BundleLoader::Create() {
  if (BundleLoader* current = instance.get()) return current;
  sw::Object* holder = sw::Object::Create("BundleLoader");
  BundleLoader* loader = holder->AddComponent<BundleLoader>();
  instance = loader;
  return loader;
}

void BundleLoader::Open(const OpenRequest& request) {
  BundleLoader* loader = Create();
  // A loader that Create made but that has not started a load is not busy, so it takes this
  // request.
  if (loader->busy_) {
    sw::Log::Info("BundleLoader: already loading {}; {} waits", loader->id.ToString(), request.id.ToString());
    return;
  }
  loader->StartRoutine(
      loader->LoadBundle(request.type, request.id, request.category, request.url, request.orientation));
}

void BundleLoader::Dump(sw::DumpFields& out) const {
  out.Add("id", id.ToString());
  out.Add("type", std::string(ToString(type)));
  out.Add("category", category);
  out.Add("waitingForDownload", waitingForDownload_);
}

sw::Routine BundleLoader::LoadBundle(PuzzleType puzzleType, PuzzleId puzzleId, int32_t categoryIndex,
                                     std::string url, Orientation orientation) {
  if (busy_) co_return;
  busy_ = true;
  // The request is stored before the first check because GiveUp needs orientation_ for its popup,
  // and the download handlers read id and type long after this routine has ended.
  id = std::move(puzzleId);
  type = puzzleType;
  category = categoryIndex;
  orientation_ = orientation;
  const std::string text = id.ToString();
  // The id becomes part of the file names and paths built below, so it has to pass before any of
  // them is made.
  if (!DownloadUtils::IsPlainId(text)) {
    sw::Log::Error("brask error: '{}' is not a puzzle id", sw::files::PrintableName(text));
    GiveUp("genericErrorBody");
    co_return;
  }
  const std::string scene = DownloadUtils::SceneFor(type);
  // Checked before the search, so that a puzzle with no scene to show it costs no download.
  if (!sw::SceneManager::IsRegistered(scene)) {
    sw::Log::Error("brask error: no scene '{}' in this build for puzzle {}", scene, text);
    GiveUp("genericErrorBody");
    co_return;
  }
  // The reference is kept for whichever end comes: OpenPuzzle loads the scene through it, GiveUp
  // closes it. Without a loading screen the load still goes on.
  if (LoadingScreen* loading = LoadingScreen::Create()) {
    loading->Open();
    loadingScreen = loading;
  }
  const std::string name = DownloadUtils::BundleFileName(type, id);
  ReleaseOpenBundle(name);

  // 1. The starter pack.
  {
    auto request = sw::BundleRequest::Start(DownloadUtils::GetPuzzlePathInPackage(type, id));
    co_await request->Wait();
    if (auto bundle = BundleOf(*request, name)) {
      lastSource = BundleSource::StarterPack;
      OpenPuzzle(bundle);
      co_return;
    }
    // Only a file that was read but did not open is logged. A failed transfer, as for a puzzle the
    // pack does not hold, passes quietly to the next source.
    if (request->TransferSucceeded()) {
      sw::Log::Error("brask error: the starter pack's {} does not open: {}", name, request->Error());
    }
  }
  // 2. The documents folder.
  const std::string documents = DownloadUtils::GetPuzzleInDocuments(type, id);
  if (sw::files::FileExists(documents)) {
    const std::string address = "file://" + documents;
    sw::Log::Info("BundleLoader: {}", address);
    auto request = sw::BundleRequest::Start(address);
    co_await request->Wait();
    if (auto bundle = BundleOf(*request, name)) {
      lastSource = BundleSource::Documents;
      OpenPuzzle(bundle);
      co_return;
    }
    // The copy is deleted only when its bytes were read and did not open; a read that failed
    // leaves it in place. If the deletion fails too, the download below still goes ahead.
    if (request->TransferSucceeded()) {
      // A kept copy that no longer opens would fail every later tap: it goes, and is downloaded again.
      sw::Log::Error("brask error: the kept bundle {} does not open ({}); it is deleted", documents,
                     request->Error());
      if (sw::Status s = sw::files::DeleteFile(documents); !s) {
        sw::Log::Error("brask error: {} cannot be deleted: {}", documents, s.error());
      }
    }
  }
  // 3. The content server. Daily and monthly requests must name their address.
  if (url.empty() && (type == PuzzleType::Daily || type == PuzzleType::Monthly)) {
    sw::Log::Error("brask error: no address to download {} puzzle {} from", ToString(type), text);
    GiveUp("genericErrorBody");
    co_return;
  }
  std::string why;
  // Called here only for its verdict, so that a refused address ends before the popup scene opens.
  // The popup works out the address again from the same url.
  if (DownloadPopupController::AddressFor(url, &why).empty()) {
    sw::Log::Error("brask error: puzzle {} cannot be downloaded: {}", text, why);
    GiveUp("genericErrorBody");
    co_return;
  }
  // The callbacks below can run after the loader has gone, so each one looks it up through this
  // reference instead of holding a bare pointer.
  sw::Ref<BundleLoader> self(this);
  ConnectionUtils::PerformWithConnection(
      [self, url] {
        BundleLoader* loader = self.get();
        if (!loader) return;
        // The flag and both subscriptions come before the popup opens: the handlers ignore events
        // while the flag is false, and an outcome raised before they were added would be missed.
        loader->waitingForDownload_ = true;
        DownloadPopupController::onPuzzleDownloaded.Add(loader, [self](const PuzzleDownload& d) {
          if (BundleLoader* l = self.get()) l->OnDownloadCompleted(d);
        });
        DownloadPopupController::onPuzzleDownloadFailed.Add(
            loader, [self](const std::string& reason, DownloadFailure kind) {
              if (BundleLoader* l = self.get()) l->OnDownloadFailed(reason, kind);
            });
        DownloadPopupController::Open(url);
      },
      [self] {
        if (BundleLoader* loader = self.get()) loader->GiveUp("noInternet");
      });
}

void BundleLoader::OnDownloadCompleted(const PuzzleDownload& download) {
  // The first outcome clears the flag, so a second event cannot open or give up the same load
  // again.
  if (!waitingForDownload_) return;
  waitingForDownload_ = false;
  const std::string path = DownloadUtils::GetPuzzleInDocuments(type, id);
  // The bytes are lent by the popup's request for the length of the event, so they are written
  // here and not kept for later. A failed write is only logged: the puzzle still opens from the
  // bundle in memory.
  if (download.bytes) {
    // Written only now that the bytes opened as a bundle, and atomically, so a
    // crash or a full disk never leaves a truncated copy behind.
    if (sw::Status s = sw::files::WriteFileAtomic(path, *download.bytes); !s) {
      sw::Log::Error("brask error: the download cannot be kept at {}: {}", path, s.error());
    }
  }
  lastSource = BundleSource::Server;
  OpenPuzzle(download.bundle);
}

void BundleLoader::OnDownloadFailed(const std::string& reason, DownloadFailure kind) {
  if (!waitingForDownload_) return;
  waitingForDownload_ = false;
  sw::Log::Info("BundleLoader: puzzle {} not downloaded ({})", id.ToString(), reason);
  // The popup names what happened; a download the player left (the popup went with its
  // scene) needs none, and a server that answered with no bundle is no lost connection.
  switch (kind) {
    case DownloadFailure::Abandoned:
      GiveUp(nullptr);
      break;
    case DownloadFailure::NoConnection:
      GiveUp("noInternet");
      break;
    case DownloadFailure::Refused:
      GiveUp("genericErrorBody");
      break;
  }
}

// Callers set lastSource first, since the log line reads it. The puzzle goes to PuzzleManager
// before the scene load is asked for, so that it is in place when the scene looks for it.
void BundleLoader::OpenPuzzle(std::shared_ptr<sw::Bundle> bundle) {
  ++openedCount;
  sw::Log::Info("BundleLoader: puzzle #{}: {} {} (category {}) from the {}", openedCount, ToString(type),
                id.ToString(), category, SourceName(lastSource));
  PuzzleManager::PrepareSceneWithPuzzle(type, id, category, std::move(bundle));
  const std::string scene = DownloadUtils::SceneFor(type);
  if (LoadingScreen* loading = loadingScreen.get()) {
    loading->LoadScene(scene);
  } else {
    // With no loading screen to run the change, running tweens are stopped here and the scene is
    // loaded directly.
    sw::Tweens::KillAll();
    sw::SceneManager::LoadScene(scene);
  }
  sw::Object::Destroy(object());
}

void BundleLoader::GiveUp(const char* messageKey) {
  if (LoadingScreen* loading = loadingScreen.get()) {
    loading->Close();
    sw::Object::Destroy(loading->object());
  }
  loadingScreen.reset();
  sw::Object::Destroy(object());
  // Cleared here as well as in OnDestroy, so that an Open arriving before OnDestroy has run makes
  // a new loader instead of finding this one, still busy.
  if (instance.get() == this) instance.reset();
  if (messageKey) GenericPopupController::Open("genericErrorTitle", messageKey, "", 1000, 1000, orientation_);
}

void BundleLoader::OnDestroy() {
  // After GiveUp a new loader may already be the current one; the comparison keeps the old
  // loader's late OnDestroy from clearing it.
  if (instance.get() == this) instance.reset();
}

}  // namespace sprig
