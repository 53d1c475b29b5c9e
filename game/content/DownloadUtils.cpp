/*
 * Builds the paths and addresses of puzzle content by joining a root (package, documents or
 * content server), a platform folder where one applies, and a file name. No state is kept:
 * folders, platform and the test-bundles switch are read at each call, so results follow the
 * current settings. The joining functions take ids and urls as they come; IsPlainId and IsPlainUrl
 * are separate checks to run beforehand.
 */
#include "game/content/DownloadUtils.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/storage/AppFolders.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/CustomGlobals.h"

namespace sprig {
namespace {

// Without installed services the root is empty, and a path built on it starts with its relative
// part.
std::string PackageFolder() {
  return AppServices::installed() ? AppServices::Folders().packageFolder().string() : std::string();
}

std::string DocumentsFolder() {
  return AppServices::installed() ? AppServices::Folders().documentsFolder().string() : std::string();
}

// Our package folder is a plain folder on every platform, so its address is
// "file://" + its path in both forms.
std::string PackageUrl(const std::string& relative) {
  return "file://" + PackageFolder() + relative;
}

bool IsIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool DownloadUtils::IsAndroid() {
  // The order matters: the device is asked only once services are installed. Until then every
  // platform choice takes the iOS form.
  return AppServices::installed() && AppServices::Device().IsAndroid();
}

std::string DownloadUtils::GetPlatformPathOnAws() {
  return IsAndroid() ? "android/" : "ios/";
}

std::string DownloadUtils::GetBundleUrlAttributeName() {
  return IsAndroid() ? "androidBundleUrl" : "iosBundleUrl";
}

std::string DownloadUtils::GetAwsS3Url() {
  const AppConfig& config = AppConfig::Get();
  return CustomGlobals::Configuration::DEBUG_GetUseTestBundles() ? config.devAwsS3 : config.prodAwsS3;
}

std::string DownloadUtils::GetManifestPath() {
  return PackageFolder() + (IsAndroid() ? "/StarterPack/Android" : "/StarterPack/iOS");
}

std::string DownloadUtils::GetThumbnailsPathInPackage(std::string_view id) {
  return PackageUrl("/StarterPack/Puzzles/thumbnails" + std::string(id));
}

std::string DownloadUtils::GetPuzzlePathInPackage(PuzzleType type, const PuzzleId& puzzleId) {
  return PackageUrl("/StarterPack/Puzzles/" + BundleFileName(type, puzzleId));
}

std::string DownloadUtils::GetPuzzleInDocuments(PuzzleType type, const PuzzleId& puzzleId) {
  return DocumentsFolder() + "/" + BundleFileName(type, puzzleId);
}

std::string DownloadUtils::GetDailyChallengePath(int32_t dailyChallengeId) {
  // RemoveChallengeFromStorage deletes by this path, so whatever saves a daily bundle must use the
  // same name, such as "daily42".
  return DocumentsFolder() + "/daily" + std::to_string(dailyChallengeId);
}

std::string DownloadUtils::GetMonthlyPuzzlePath(std::string_view id) {
  return DocumentsFolder() + "/monthly" + std::string(id);
}

std::string DownloadUtils::GetUrlForMonthlyPuzzlePath(std::string_view id) {
  return GetAwsS3Url() + GetPlatformPathOnAws() + "monthly_puzzles/monthly" + std::string(id);
}

std::string DownloadUtils::GetCompleteUrlForPuzzle(std::string_view url) {
  // The base and the platform folder both end in "/", so `url` must not start with one.
  return GetAwsS3Url() + GetPlatformPathOnAws() + std::string(url);
}

const char* DownloadUtils::GetPuzzleTypeString(PuzzleType type) {
  switch (type) {
    // These three share a prefix, so the same id under any of them names the same file.
    case PuzzleType::Normal:
    case PuzzleType::Featured:
    case PuzzleType::Racer:
      return "puzzle";
    case PuzzleType::Daily:
      return "daily";
    case PuzzleType::Monthly:
      return "monthly";
  }
  // Reached only by a value outside the enum; there is no default label, so a compiler can warn
  // when a new type is not handled.
  sw::Log::Error("unsupported puzzle type");
  return "puzzle";
}

std::string DownloadUtils::BundleFileName(PuzzleType type, const PuzzleId& puzzleId) {
  return std::string(GetPuzzleTypeString(type)) + puzzleId.ToString();
}

const char* DownloadUtils::SceneFor(PuzzleType type) {
  return type == PuzzleType::Racer ? "_Scenes/Racer" : "_Scenes/Sprigwells";
}

bool DownloadUtils::IsPlainId(std::string_view id) {
  // An empty id would leave just the bare prefix as a file name.
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    if (!IsIdChar(c)) return false;
  }
  return true;
}

bool DownloadUtils::IsPlainUrl(std::string_view url) {
  if (url.empty() || url.size() > 512 || url.front() == '/') return false;
  size_t start = 0;
  // The "<=" lets a trailing slash show up as an empty last segment: for "a/" the second round
  // starts at 2, the size, and is refused. For "ab" the start moves to 3 and the loop ends.
  while (start <= url.size()) {
    size_t end = url.find('/', start);
    if (end == std::string_view::npos) end = url.size();
    std::string_view segment = url.substr(start, end - start);
    // Dots are allowed inside a segment, so the two names that mean a folder step have to be
    // refused whole. A scheme fails below, as ":" is no permitted character.
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      if (!IsIdChar(c) && c != '.') return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace sprig
