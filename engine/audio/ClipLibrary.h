#pragma once
// The clips of one folder, indexed by name (file name without its extension).
// Internal to engine/audio.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sw::audio {

class ClipLibrary {
 public:
  explicit ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The file holding the clip of this exact name, if the folder has one. The folder is
  // read on first use; it is part of the installed package and does not change.
  std::optional<std::filesystem::path> Find(std::string_view name) const;
  const std::filesystem::path& folder() const { return folder_; }

  // Known extensions, most preferred first.
  static int ExtensionRank(std::string_view lowerCaseExtension);

 private:
  void Scan() const;

  std::filesystem::path folder_;
  mutable bool scanned_ = false;
  struct Entry {
    std::filesystem::path file;
    int rank = 0;
  };
  mutable std::map<std::string, Entry, std::less<>> clips_;
};

}  // namespace sw::audio
