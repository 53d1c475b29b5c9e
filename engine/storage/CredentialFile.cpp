// The credential file: used where no Secret Service is offered, and for values
// the service refuses. Only the user can read it (0600, folder 0700). Keys and
// values are written as hexadecimal so that any bytes survive and the parser
// stays trivial:
//
//   sprigwells-credentials 1
//   <hex key> <hex value>
//   ...

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/CredentialPlaces.h"
#include "engine/storage/Files.h"

namespace sw::credentials {
namespace {

constexpr std::string_view kHeader = "sprigwells-credentials 1";

using Entries = std::map<std::string, std::string, std::less<>>;

// Two lowercase digits per byte, high half first: byte 0xC3 becomes "c3". The unsigned cast
// matters because a negative char would index outside the digit table.
std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xf]);
  }
  return out;
}

// Returns -1 for anything that is not a hex digit. Uppercase is accepted too, although ToHex()
// writes lowercase.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict inverse of ToHex(): an odd length or one bad digit rejects the whole text. Empty input
// gives an empty string, not nullopt, so an empty value survives a round trip.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>((high << 4) | low));
  }
  return out;
}

// Writes the header and then one line per entry in key order, so equal contents give equal files.
// The last line ends in a newline as well, which Parse() insists on.
std::string Serialize(const Entries& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : entries) {
    text += ToHex(key);
    text += ' ';
    text += ToHex(value);
    text += '\n';
  }
  return text;
}

// All or nothing: a single malformed line makes the result nullopt, so the caller never works with
// half of the credentials. A file with just the header line is valid and gives no entries.
std::optional<Entries> Parse(std::string_view text) {
  // The size test comes before the index, so text that ends right after the header is rejected
  // without reading past its end.
  if (!text.starts_with(kHeader) || text.size() == kHeader.size() || text[kHeader.size()] != '\n') {
    return std::nullopt;
  }
  text.remove_prefix(kHeader.size() + 1);
  Entries entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a cut-off last line
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t space = line.find(' ');
    // A space at position 0 would mean an empty key, which is refused. An empty value is fine:
    // "6162 " gives key "ab" and value "".
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    auto key = FromHex(line.substr(0, space));
    auto value = FromHex(line.substr(space + 1));
    if (!key || !value) return std::nullopt;
    // If a key appears twice, the later line wins.
    entries.insert_or_assign(std::move(*key), std::move(*value));
  }
  return entries;
}

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

// Makes `folder` exist as a real folder of ours with mode 0700.
Status PrepareFolder(const std::filesystem::path& folder) {
  // This code is not tested by itself; lstat() below decides whether the folder exists, and the
  // code only supplies the better error text.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat info {};
  // lstat() looks at the link itself, so a link to a folder fails the S_ISDIR test below instead
  // of passing as our folder.
  if (::lstat(folder.c_str(), &info) != 0) {
    return MakeError("credentials: cannot create folder '" + folder.string() +
                     "': " + (ec ? ec.message() : ErrnoText(errno)));
  }
  if (!S_ISDIR(info.st_mode)) {
    return MakeError("credentials: '" + folder.string() +
                     "' is not a folder (a link or a file is in the way)");
  }
  if (info.st_uid != ::geteuid()) {
    return MakeError("credentials: folder '" + folder.string() + "' belongs to another user");
  }
  // The mask 07777 covers the special bits as well, so mode 02700 also leads to a chmod, not just
  // modes that open the folder to others.
  if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
    return MakeError("credentials: cannot make '" + folder.string() + "' private: " + ErrnoText(errno));
  }
  return Status::Ok();
}

// Reads the file without following a link and tightens its mode if someone
// loosened it. nullopt content means there is no file yet.
Result<std::optional<std::string>> ReadPrivateFile(const std::filesystem::path& path) {
  // With O_NOFOLLOW a link in the file's place makes open() fail with an error other than ENOENT,
  // so it is reported and not mistaken for a missing file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return MakeError("credentials: cannot open '" + path.string() + "': " + ErrnoText(errno));
  }
  std::string text;
  // Problems are collected here instead of returned at once, so every path after the open reaches
  // the single close().
  std::string failure;
  struct stat info {};
  // Inspecting the descriptor rather than the path means the checks apply to the very file that is
  // read.
  if (::fstat(fd, &info) != 0) {
    failure = "cannot inspect: " + ErrnoText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = "not a plain file";
  } else if (info.st_uid != ::geteuid()) {
    failure = "belongs to another user";
  } else {
    // Any group or other bit counts: 0644 & 077 is 044, so the mode is tightened, while 0600 & 077
    // is 0 and is left alone.
    if ((info.st_mode & 077) != 0) {
      Log::Warning("credentials: '{}' was readable by others; made it private again", path.string());
      if (::fchmod(fd, 0600) != 0) failure = "cannot make private: " + ErrnoText(errno);
    }
    char buffer[4096];
    // A failed fchmod() has already set the failure text, so nothing is read then. An interrupted
    // read is repeated; end of file and real errors leave the loop.
    while (failure.empty()) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = "cannot read: " + ErrnoText(errno);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!failure.empty()) return MakeError("credentials: '" + path.string() + "': " + failure);
  return std::optional<std::string>(std::move(text));
}

// Holds the whole file in memory. Get() answers from the map without touching the disk, and a
// change rewrites the complete file through Replace(). Edits made to the file by others after
// opening are not seen and are overwritten by the next change.
class FilePlace final : public CredentialStore::Place {
 public:
  FilePlace(std::filesystem::path path, Entries entries)
      : path_(std::move(path)), entries_(std::move(entries)) {}

  Result<std::optional<std::string>> Get(std::string_view key) const override {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }

  Status Set(std::string_view key, std::string_view value) override {
    // The change is made on a copy, so that a failed write leaves the map as it was.
    Entries next = entries_;
    next.insert_or_assign(std::string(key), std::string(value));
    return Replace(std::move(next));
  }

  Status Delete(std::string_view key) override {
    auto it = entries_.find(key);
    // A missing key returns early and saves a pointless rewrite of the file.
    if (it == entries_.end()) return Status::Ok();
    Entries next = entries_;
    next.erase(std::string(key));
    return Replace(std::move(next));
  }

 private:
  // Writes the file first and takes over the new map only on success, so memory never claims a
  // value that did not reach the disk.
  Status Replace(Entries next) {
    Status written = files::WriteFileAtomic(path_, Serialize(next), files::FileAccess::OwnerOnly);
    if (!written) return MakeError("credentials: " + written.error());
    entries_ = std::move(next);
    return Status::Ok();
  }

  std::filesystem::path path_;
  Entries entries_;
};

}  // namespace

// The folder is made private before the file is looked at. A missing file gives an empty place,
// and no file is created until the first Set().
Result<std::unique_ptr<CredentialStore::Place>> OpenFilePlace(const std::filesystem::path& folder) {
  if (Status s = PrepareFolder(folder); !s) return Error{s.error()};
  const std::filesystem::path path = folder / CredentialStore::kFileName;

  auto text = ReadPrivateFile(path);
  if (!text) return Error{text.error()};
  Entries entries;
  // No content means no file yet. A file of zero bytes does have content, fails Parse() for want
  // of a header, and is set aside as damaged.
  if (text->has_value()) {
    if (auto parsed = Parse(**text)) {
      entries = std::move(*parsed);
    } else {
      // Unreadable: keep the damaged file for inspection and start empty; the
      // player signs in again. The content is never logged.
      const std::filesystem::path aside = files::AsideName(path);
      // Failure to move it stops the opening, because the next Set() would otherwise replace the
      // damaged file and lose it.
      if (::rename(path.c_str(), aside.c_str()) != 0) {
        return MakeError("credentials: '" + path.string() +
                         "' is damaged and cannot be moved: " + ErrnoText(errno));
      }
      Log::Warning("credentials: '{}' was damaged; kept it as '{}' and started empty", path.string(),
                   aside.filename().string());
    }
  }
  return std::unique_ptr<CredentialStore::Place>(std::make_unique<FilePlace>(path, std::move(entries)));
}

}  // namespace sw::credentials
