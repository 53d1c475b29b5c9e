/*
 * Works out and creates the package and data folders, then turns untrusted names into paths inside
 * them. Create() checks the package folder first, settles the data folder (given or default), and
 * makes the data folder before its subfolders. DocumentPath() and PackagePath() check only the
 * text of a name, never the disk, so a returned path may not exist. The process-wide instance sits
 * in one optional that SetCurrent() fills and Current() exposes as a pointer.
 */
#include "engine/storage/AppFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "engine/storage/Files.h"

namespace sw {
namespace {

std::optional<AppFolders>& CurrentFolders() {
  static std::optional<AppFolders> current;
  return current;
}

// Creates `folder` (and its parents) when missing. With `ownerOnly` its mode
// is set to 0700 even when it already existed.
Status MakeFolder(const std::filesystem::path& folder, bool ownerOnly = false) {
  std::error_code ec;
  // An existing folder is not an error here, so a second start passes; the is_directory test
  // catches a plain file under that name.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    return MakeError("cannot create folder '" + folder.string() +
                     "': " + (ec ? ec.message() : std::string("a file is in the way")));
  }
  if (!ownerOnly) return Status::Ok();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  if (ec) return MakeError("cannot set permissions of '" + folder.string() + "': " + ec.message());
  return Status::Ok();
}

}  // namespace

Result<std::filesystem::path> AppFolders::DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "sprigwells";
  }
  std::string home;
  // The user database is asked only when HOME is unset or empty.
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    home = entry->pw_dir;
  }
  if (home.empty()) return MakeError("no home folder is known; pass a data folder (--data-dir)");
  return std::filesystem::path(home) / ".local" / "share" / "sprigwells";
}

Result<AppFolders> AppFolders::Create(const Options& options) {
  std::error_code ec;

  if (options.packageFolder.empty()) return MakeError("no package folder was given");
  const std::filesystem::path package = std::filesystem::absolute(options.packageFolder, ec);
  if (ec || !std::filesystem::exists(package)) {
    return MakeError("package folder '" + options.packageFolder.string() + "' is missing");
  }
  if (!std::filesystem::is_directory(package)) {
    return MakeError("package folder '" + options.packageFolder.string() + "' is not a folder");
  }

  std::filesystem::path data = options.dataFolder;
  if (data.empty()) {
    auto fallback = DefaultDataFolder();
    if (!fallback) return Error{fallback.error()};
    data = *fallback;
  }
  // Made absolute first, so that a later change of working directory cannot move the data folder.
  data = std::filesystem::absolute(data, ec).lexically_normal();
  if (ec) return MakeError("data folder '" + options.dataFolder.string() + "': " + ec.message());
  // "/tmp/x/" keeps its slash when normalised and so has an empty file name; parent_path() turns
  // it into "/tmp/x".
  if (!data.has_filename()) data = data.parent_path();  // drop a trailing "/"

  AppFolders folders(package.lexically_normal(), data);
  if (Status s = MakeFolder(data); !s) return Error{s.error()};
  // MakeFolder() also succeeds on an existing read-only folder, so writing is tested separately.
  if (::access(data.c_str(), W_OK) != 0)
    return MakeError("data folder '" + data.string() + "' is not writable");
  if (Status s = MakeFolder(folders.prefsFolder()); !s) return Error{s.error()};
  if (Status s = MakeFolder(folders.logsFolder()); !s) return Error{s.error()};
  if (Status s = MakeFolder(folders.credentialsFolder(), true); !s) return Error{s.error()};
  return folders;
}

Result<std::filesystem::path> AppFolders::DocumentPath(std::string_view name) const {
  if (!files::IsSafeFileName(name)) {
    return MakeError("refused unsafe file name '" + files::PrintableName(name) + "'");
  }
  return data_ / std::string(name);
}

Result<std::filesystem::path> AppFolders::PackagePath(std::string_view relative) const {
  auto refuse = [&] {
    return MakeError("refused unsafe package path '" + files::PrintableName(relative) + "'");
  };
  if (relative.empty() || relative.front() == '/') return refuse();
  // The length 2 is explicit because a view built from the bare literal would end at the NUL.
  if (relative.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return refuse();
  std::size_t start = 0;
  // Checks whole segments: "a/../b" gives "a", then "..", and is refused, while "a..b" is one
  // segment and passes.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return refuse();
    start = end + 1;
  }
  return package_ / std::string(relative);
}

// The pointer leads into the shared slot: SetCurrent() changes what it shows, and after
// ClearCurrent() it must not be used.
const AppFolders* AppFolders::Current() {
  const auto& current = CurrentFolders();
  return current ? &*current : nullptr;
}

void AppFolders::SetCurrent(const AppFolders& folders) {
  CurrentFolders() = folders;
}

void AppFolders::ClearCurrent() {
  CurrentFolders().reset();
}

}  // namespace sw
