/*
 * Maps clip names to files through an index that the first Find builds and later calls reuse. Scan
 * walks the folder without descending into subfolders, ranks each file by extension and keeps the
 * best-ranked file for each name.
 */
#include "engine/audio/ClipLibrary.h"

#include <array>
#include <cctype>
#include <system_error>

#include "engine/core/Log.h"

namespace sw::audio {
namespace {

constexpr std::array<std::string_view, 4> kExtensions = {".ogg", ".wav", ".mp3", ".flac"};

std::string Lower(std::string text) {
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int ClipLibrary::ExtensionRank(std::string_view lowerCaseExtension) {
  for (size_t i = 0; i < kExtensions.size(); ++i) {
    if (kExtensions[i] == lowerCaseExtension) return static_cast<int>(i);
  }
  return -1;
}

void ClipLibrary::Scan() const {
  // Set before the folder is checked, so a missing folder is logged once and not retried on every
  // lookup.
  scanned_ = true;
  std::error_code ec;
  if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) {
    Log::Warning("Audio folder '{}' not found: every clip is missing", folder_.string());
    return;
  }
  std::filesystem::directory_iterator it(folder_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::filesystem::path& file = it->path();
    int rank = ExtensionRank(Lower(file.extension().string()));
    if (rank < 0) continue;
    std::string name = file.stem().string();
    if (name.empty()) continue;
    auto found = clips_.find(name);
    // A lower rank wins whatever the directory order: with a.wav (1) indexed, a.ogg (0) replaces
    // it, while a.mp3 (2) does not.
    if (found == clips_.end() || rank < found->second.rank) clips_[name] = Entry{file, rank};
  }
  if (ec) Log::Warning("Audio folder '{}' could not be read completely: {}", folder_.string(), ec.message());
}

std::optional<std::filesystem::path> ClipLibrary::Find(std::string_view name) const {
  if (!scanned_) Scan();
  auto found = clips_.find(name);
  if (found == clips_.end()) return std::nullopt;
  return found->second.file;
}

}  // namespace sw::audio
