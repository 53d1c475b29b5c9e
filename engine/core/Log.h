#pragma once
// The engine's log: levelled lines to stderr and, once a file is set, to a log
// file in the data folder. Every line is also kept in memory for the driver's
// `expect-log` check. Secrets (session tokens, passwords) must never be passed
// here.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  static void Write(LogLevel level, std::string_view message);

  template <typename... Args>
  static void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  // Lines below this level are dropped (default Info; Debug with SW_LOG_DEBUG=1).
  static void SetMinimumLevel(LogLevel level);
  // Also append every line to this file (its folder is created). Empty turns it off.
  static bool SetFile(const std::string& path);
  // Whether lines go to stderr (tests turn it off to keep their output short).
  static void SetEchoToStderr(bool echo);

  // Every line written so far in this run (messages only, without the level tag).
  static const std::vector<std::string>& History();
  static bool HistoryContains(std::string_view text);
  static void ClearHistory();
};

}  // namespace sw
