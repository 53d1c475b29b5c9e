#pragma once
// The request log: one line per request, "METHOD PATH STATUS MSms", in a file of
// mode 0600 that cannot grow without bound: at `maxBytes` it moves to FILE.1 (FILE.1
// to FILE.2, FILE.2 to FILE.3; the oldest goes), and a new FILE begins. Paths are
// logged without their query, control characters escaped, at most 300 bytes, and
// an account's uid in a path is written as "-": the log names no account.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace sprig::server {

class RequestLog {
 public:
  ~RequestLog();
  // Empty on success, else why not.
  std::string Open(const std::filesystem::path& file, std::int64_t maxBytes);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view method, std::string_view path, int status, long long milliseconds);

  static constexpr int kOlderFiles = 3;
  // The path as it is logged.
  static std::string LoggablePath(std::string_view path);

 private:
  bool OpenFile();
  void Rotate();

  std::mutex mutex_;
  std::filesystem::path file_;
  std::int64_t maxBytes_ = 0;
  std::int64_t size_ = 0;
  int fd_ = -1;
};

}  // namespace sprig::server
