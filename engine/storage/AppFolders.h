#pragma once
// Where the game's files live.
//
// The package folder holds what was installed with the game (game data and the
// starter pack) and is only read. The data folder is the player's writable
// folder; its top level is the game's documents folder (downloaded bundles and
// the few files the game names there, such as the word list and the status
// log). Everything that must survive a clear-out of the documents folder lives
// in a subfolder of its own:
//
//   <data>/prefs/        the key-value store (prefs.sqlite)
//   <data>/credentials/  the credential file when no Secret Service is offered (mode 0700)
//   <data>/logs/         log files
//
// The tester room deletes every plain file directly inside <data>, so nothing
// that holds progress or a session may be placed there.

#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/core/Result.h"

namespace sw {

class AppFolders {
 public:
  struct Options {
    // Required: the installed game data. Missing is an error.
    std::filesystem::path packageFolder;
    // The writable data folder; empty means DefaultDataFolder(). The
    // program's --data-dir sets it. Created when missing.
    std::filesystem::path dataFolder;
  };

  // Checks the package folder and creates the data folder and its subfolders.
  static Result<AppFolders> Create(const Options& options);

  // $XDG_DATA_HOME/sprigwells, or ~/.local/share/sprigwells when XDG_DATA_HOME
  // is unset, empty or not absolute. Fails only when no home folder is known.
  static Result<std::filesystem::path> DefaultDataFolder();

  const std::filesystem::path& packageFolder() const { return package_; }
  const std::filesystem::path& dataFolder() const { return data_; }
  // The same folder as dataFolder(), under the name the game uses for it.
  const std::filesystem::path& documentsFolder() const { return data_; }
  std::filesystem::path prefsFolder() const { return data_ / "prefs"; }
  std::filesystem::path credentialsFolder() const { return data_ / "credentials"; }
  std::filesystem::path logsFolder() const { return data_ / "logs"; }

  // The path of a plain file directly in the documents folder. Names can come
  // from a server, so anything that is not a plain name (see
  // files::IsSafeFileName) is refused.
  Result<std::filesystem::path> DocumentPath(std::string_view name) const;

  // The path of a file inside the package folder from a relative path such as
  // "starter/puzzle_12". Absolute paths, "..", "\" and NUL are refused.
  Result<std::filesystem::path> PackagePath(std::string_view relative) const;

  // The folders the program set up at start, or nullptr before it did.
  static const AppFolders* Current();
  static void SetCurrent(const AppFolders& folders);
  static void ClearCurrent();

 private:
  AppFolders(std::filesystem::path package, std::filesystem::path data)
      : package_(std::move(package)), data_(std::move(data)) {}

  std::filesystem::path package_;
  std::filesystem::path data_;
};

}  // namespace sw
