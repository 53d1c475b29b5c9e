/*
 * Fetches one bundle behind a progress bar and reports the outcome through one of two static
 * events. Open leaves the url in the static puzzleUrl and adds the popup scene, whose Start runs
 * DownloadPuzzle. finished_ is set before either event is raised, so Fail and OnDestroy stay
 * silent once an outcome is out.
 */
#include "game/loader/DownloadPopupController.h"

#include <fmt/format.h>

#include "engine/assets/BundleRequest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"
#include "engine/ui/Slider.h"
#include "game/content/DownloadUtils.h"

namespace sprig {

void DownloadPopupController::Open(std::string url) {
  puzzleUrl = std::move(url);
  sw::SceneManager::LoadScene(std::string(SCENE_NAME), sw::LoadSceneMode::Additive);
}

// A web address comes back unchanged; anything else must be a plain path such as
// "puzzles/puzzle00042", which is completed with the content server's address. The reason is
// written only on refusal, and `why` may be null.
std::string DownloadPopupController::AddressFor(std::string_view url, std::string* why) {
  if (sw::IsWebUrl(url)) return std::string(url);
  if (!DownloadUtils::IsPlainUrl(url)) {
    if (why) *why = fmt::format("'{}' is not a content path", sw::files::PrintableName(url));
    return {};
  }
  const std::string address = DownloadUtils::GetCompleteUrlForPuzzle(url);
  if (!sw::IsWebUrl(address)) {
    if (why) *why = fmt::format("the content server '{}' is not a web address", DownloadUtils::GetAwsS3Url());
    return {};
  }
  return address;
}

void DownloadPopupController::Dump(sw::DumpFields& out) const {
  out.Add("puzzleUrl", puzzleUrl);
  out.Add("progress", progressBar ? progressBar->value() : 0.0f);
}

void DownloadPopupController::Start() {
  if (sw::Slider* bar = progressBar.get()) bar->SetValue(0);
  StartRoutine(DownloadPuzzle());
}

sw::Routine DownloadPopupController::DownloadPuzzle() {
  std::string why;
  const std::string address = AddressFor(puzzleUrl, &why);
  if (address.empty()) {
    Fail(why, DownloadFailure::Refused);
    co_return;
  }
  request_ = sw::BundleRequest::Start(address);
  sw::Log::Info("Downloading from {}", address);
  int64_t received = 0;
  double quiet = 0;
  while (!request_->IsDone()) {
    if (sw::Slider* bar = progressBar.get()) bar->SetValue(request_->progress());
    // The bytes so far, not the body: in the browser the body comes only at the end.
    const int64_t now = request_->http()->BytesReceived();
    if (now != received) {
      received = now;
      quiet = 0;
    } else {
      // Unscaled time keeps counting when the game's time scale is zero. The wait for the first
      // byte counts too: with frames of 0.5 s, the 41st quiet one reaches 20.5 s and gives up.
      quiet += sw::Time::unscaledDeltaTime();
      if (quiet > DOWNLOAD_INACTIVITY_TIMEOUT) {
        request_->Abort();
        Fail(fmt::format("no data for {} s from {}", DOWNLOAD_INACTIVITY_TIMEOUT, address),
             DownloadFailure::NoConnection);
        co_return;
      }
    }
    co_await sw::NextFrame{};
  }
  if (sw::Slider* bar = progressBar.get()) bar->SetValue(1);
  // Lets the full bar be drawn before the handlers start their work.
  co_await sw::EndOfFrame{};
  if (request_->Succeeded()) {
    finished_ = true;
    // `bytes` points into request_, so a listener that wants them later must copy them. The popup
    // does not unload its scene on this path, as Fail does.
    PuzzleDownload download{address, &request_->bytes(), request_->bundle()};
    onPuzzleDownloaded.Invoke(download);
    co_return;
  }
  // An answer came (an error status, or bytes that are no bundle), or none did.
  const bool answered = request_->TransferSucceeded() || request_->http()->StatusCode() != 0;
  Fail(fmt::format("{}: {}", address, request_->Error()),
       answered ? DownloadFailure::Refused : DownloadFailure::NoConnection);
}

void DownloadPopupController::Fail(const std::string& reason, DownloadFailure kind) {
  if (finished_) return;
  // Set before the unload, so that the OnDestroy it brings does not report the same download again
  // as abandoned.
  finished_ = true;
  sw::Log::Error("brask error: download failed: {}", reason);
  if (sw::SceneManager::IsLoaded(SCENE_NAME)) sw::SceneManager::UnloadSceneAsync(std::string(SCENE_NAME));
  onPuzzleDownloadFailed.Invoke(reason, kind);
}

void DownloadPopupController::OnDestroy() {
  if (finished_) return;
  // The popup went (its scene replaced or unloaded) with the download still running.
  if (request_ && !request_->IsDone()) request_->Abort();
  finished_ = true;
  sw::Log::Error("brask error: download failed: abandoned before it ended");
  onPuzzleDownloadFailed.Invoke("abandoned", DownloadFailure::Abandoned);
}

}  // namespace sprig
