/*
 * Reads, replaces, lists and deletes plain files through POSIX calls, and reports failures as
 * results that name the path and the system's reason. Writing goes through a hidden temporary file
 * that is flushed and then renamed over the target, so a reader finds either the old content or
 * the new, never a mixture. IsAtomicWriteTemporary() and RemoveLeftoverTemporaries() depend on the
 * name pattern used there to clear up after interrupted writes. The remaining helpers check, make
 * or print file names.
 */
#include "engine/storage/Files.h"

#if defined(__EMSCRIPTEN__)
#include "engine/storage/WebPersist.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace sw::files {
namespace {

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Takes the error number as an argument, so it is captured before building the text can change
// errno.
Error FileError(std::string_view what, const std::filesystem::path& path, int error) {
  std::string message(what);
  message += " '";
  message += path.string();
  message += "': ";
  message += ErrnoText(error);
  return MakeError(std::move(message));
}

// Closes a descriptor on every way out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Returns the error of close(), which is where some file systems report a
  // failed write.
  int Close() {
    // A repeated call returns 0, which lets the destructor run after an explicit Close().
    if (fd_ < 0) return 0;
    int result = ::close(fd_);
    // Forgotten even when close() fails: the number may soon belong to another file, and a second
    // close would hit that one.
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// One body for both the byte and the text reader; Container needs reserve() and insert() at its
// end.
template <typename Container>
Result<Container> ReadWhole(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return FileError("cannot open", path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FileError("cannot inspect", path, errno);
  // A folder can be opened read-only without an error, so it is turned away here.
  if (!S_ISREG(info.st_mode)) return MakeError("not a plain file '" + path.string() + "'");

  Container data;
  // The size is only a hint for the allocation. The loop reads until end of file, so a file that
  // grows meanwhile is still read on.
  data.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileError("cannot read", path, errno);
    }
    if (n == 0) break;
    data.insert(data.end(), buffer, buffer + n);
  }
  return data;
}

// Returns 0 or the error number. write() may take less than it was given: if it accepts 4096 of
// 10000 bytes, the pointer moves on and 5904 remain for the next round.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

void SyncFolder(const std::filesystem::path& folder) {
  // Makes the rename itself durable. Some file systems cannot sync a folder;
  // the data is already on disk then, so there is nothing more to do.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

Result<std::string> ReadTextFile(const std::filesystem::path& path) {
  return ReadWhole<std::string>(path);
}

// The order is what protects the old file: fill the temporary file, flush it, close it, rename it,
// then sync the folder. Any failure up to the rename removes the temporary file and leaves the
// target untouched.
Status WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       FileAccess access) {
  // A path such as "logs/" has an empty file name and is refused.
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") {
    return MakeError("cannot write '" + path.string() + "': not a file name");
  }
  std::filesystem::path folder = path.parent_path();
  // A bare name has no parent path, yet mkostemp and the folder sync need a folder.
  if (folder.empty()) folder = ".";

  // The temporary file lives in the same folder so that the rename never
  // crosses file systems. mkstemp creates it with mode 0600, so a credential
  // is never readable by others, not even for a moment.
  std::string temporary_name = name.string();
  // "words.txt" becomes ".words.txt.tmp-XXXXXX". IsAtomicWriteTemporary() recognises this shape,
  // so the two must change together.
  temporary_name.insert(0, 1, '.');
  temporary_name.append(".tmp-XXXXXX");
  std::string pattern = (folder / temporary_name).string();
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) return FileError("cannot create a temporary file for", path, errno);
  // Taken after mkostemp, which replaces the X characters in `pattern` with the real ones.
  const std::filesystem::path temporary = pattern;

  // The error is passed by value, so closing and unlinking cannot overwrite it before it is
  // reported.
  auto fail = [&](std::string_view what, int error) -> Status {
    fd.Close();
    ::unlink(temporary.c_str());
    return FileError(what, path, error);
  };

  // OwnerOnly keeps mkostemp's 0600. fchmod() ignores the umask, so Everyone gives exactly 0644.
  if (access == FileAccess::Everyone && ::fchmod(fd.get(), 0644) != 0)
    return fail("cannot set mode of", errno);
  if (int error = WriteAll(fd.get(), bytes.data(), bytes.size())) return fail("cannot write", error);
  // Without the flush before the rename, a crash could leave the new name on a file whose data
  // never reached the disk.
  if (::fsync(fd.get()) != 0) return fail("cannot flush", errno);
  if (int error = fd.Close()) return fail("cannot close", error);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
  SyncFolder(folder);
#if defined(__EMSCRIPTEN__)
  RequestWebPersist();
#endif
  return Status::Ok();
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view text, FileAccess access) {
  return WriteFileAtomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      access);
}

Status DeleteFile(const std::filesystem::path& path) {
  struct stat info {};
  // lstat() means that a link is itself deleted, not the file it points to, and that a link to a
  // folder is not refused as a folder.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Status::Ok();
    return FileError("cannot inspect", path, errno);
  }
  if (S_ISDIR(info.st_mode)) return MakeError("cannot delete '" + path.string() + "': it is a folder");
  // ENOENT is accepted again, in case the file vanished between the two calls.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FileError("cannot delete", path, errno);
#if defined(__EMSCRIPTEN__)
  RequestWebPersist();
#endif
  return Status::Ok();
}

bool FileExists(const std::filesystem::path& path) {
  struct stat info {};
  // stat() follows links, so a link to a plain file counts here, while ListFiles() leaves it out.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<std::vector<std::string>> ListFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return MakeError("cannot list '" + folder.string() + "': " + ec.message());
  std::vector<std::string> names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    // symlink_status: a link is reported as a link, not as what it points to,
    // so a link to a folder never counts as a plain file.
    std::error_code status_ec;
    if (it->symlink_status(status_ec).type() == std::filesystem::file_type::regular) {
      names.push_back(it->path().filename().string());
    }
  }
  // Catches an error from the last increment as well, so a partly read folder is reported and not
  // returned as a short list.
  if (ec) return MakeError("cannot list '" + folder.string() + "': " + ec.message());
  // Folder order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsAtomicWriteTemporary(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr std::size_t kSuffix = kMark.size() + 6;  // ".tmp-" and mkstemp's six characters
  // The suffix is 5 + 6 = 11 characters, so the shortest match has 13: the dot, one character of a
  // name and the suffix, as in ".a.tmp-Ab12Cd".
  if (name.size() < 2 + kSuffix || name.front() != '.') return false;
  return name.substr(name.size() - kSuffix, kMark.size()) == kMark;
}

// Returns how many files were removed; a missing folder gives 0. The minimum age spares the
// temporary file of a write still in progress: with 60 seconds, one changed 10 seconds ago stays.
Result<int> RemoveLeftoverTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge) {
  if (!std::filesystem::is_directory(folder)) return 0;
  auto names = ListFiles(folder);
  if (!names) return MakeError(names.error());
  const auto now = std::chrono::system_clock::now();
  int removed = 0;
  for (const std::string& name : *names) {
    if (!IsAtomicWriteTemporary(name)) continue;
    const std::filesystem::path path = folder / name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
    if (now - changed < minimumAge) continue;
    // A file that cannot be removed is left out of the count and does not stop the rest.
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

// Stricter than a check for whole ".." segments: two dots in a row are refused anywhere, so "a..b"
// fails while "a.b" passes.
bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == ".") return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  return name.find("..") == std::string_view::npos;
}

std::filesystem::path AsideName(const std::filesystem::path& path) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path target = path;
  target += std::string(".corrupt-") + stamp;
  std::error_code ec;
  // Names are made to the second, so two in the same second would clash; the later one gets "-1",
  // then "-2". symlink_status() also treats a dangling link as a taken name.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
    target = path;
    target += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
  }
  return target;
}

std::string PrintableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
  }
  return out;
}

}  // namespace sw::files
