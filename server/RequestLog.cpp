/*
 * Appends one line per request to a file and moves that file aside before a line would take it
 * past the limit. Open and Write take the mutex; OpenFile and Rotate do not lock, so their caller
 * must hold it. A descriptor of -1 means there is no log, and Write then drops its line.
 */
#include "server/RequestLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace sprig::server {

RequestLog::~RequestLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool RequestLog::OpenFile() {
  fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  // A log made by an older server (or by hand) may have been readable by others.
  struct stat st {};
  ::fchmod(fd_, 0600);
  // A file kept from an earlier run starts at its present size, so the limit holds across
  // restarts.
  size_ = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
  return true;
}

std::string RequestLog::Open(const std::filesystem::path& file, std::int64_t maxBytes) {
  std::lock_guard lock(mutex_);
  file_ = file;
  maxBytes_ = maxBytes;
  if (!OpenFile()) return "cannot open the log " + file.string();
  return {};
}

void RequestLog::Rotate() {
  ::close(fd_);
  fd_ = -1;
  const std::string base = file_.string();
  // Highest number first, so no rename overwrites a file still to be moved: .2 goes to .3, .1 to
  // .2, then the log itself to .1.
  for (int i = kOlderFiles - 1; i >= 1; --i)
    std::rename((base + "." + std::to_string(i)).c_str(), (base + "." + std::to_string(i + 1)).c_str());
  std::rename(base.c_str(), (base + ".1").c_str());
  OpenFile();
}

std::string RequestLog::LoggablePath(std::string_view path) {
  // "/…/users/UID/scores.json": the account stays out of the log.
  std::string named(path.substr(0, 300));
  for (std::size_t at = named.find("/users/"); at != std::string::npos; at = named.find("/users/", at + 1)) {
    const std::size_t begin = at + 7, end = named.find('/', begin);
    if (end == std::string::npos) break;
    named.replace(begin, end - begin, "-");
  }
  std::string out;
  for (const char c : named) {
    const auto u = static_cast<unsigned char>(c);
    // Blanks are escaped too, since they separate the fields of a line: "a b" becomes "a%20b".
    if (u < 0x20 || u == 0x7f || c == ' ') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  if (path.size() > 300) out += "...";
  return out;
}

void RequestLog::Write(std::string_view method, std::string_view path, int status, long long milliseconds) {
  const std::string line = LoggablePath(method) + ' ' + LoggablePath(path) + ' ' + std::to_string(status) +
                           ' ' + std::to_string(milliseconds) + "ms\n";
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  // An empty file takes even an oversized line, which would otherwise rotate for nothing.
  if (size_ > 0 && size_ + static_cast<std::int64_t>(line.size()) > maxBytes_) Rotate();
  // Rotate leaves -1 behind when the new file could not be opened.
  if (fd_ < 0) return;
  // A line that cannot be written (a full disk) is dropped: the log never holds up an answer.
  if (const ssize_t n = ::write(fd_, line.data(), line.size()); n > 0) size_ += n;
}

}  // namespace sprig::server
