/*
 * Passes a message through the level filter into an in-memory history, then on to stderr and a log
 * file when those are on. The settings, the open file and the history live in one static state,
 * built on first use.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sw {
namespace {

struct LogState {
  // The variable's presence decides, not its value: SW_LOG_DEBUG=0 also selects Debug.
  LogLevel minimum = std::getenv("SW_LOG_DEBUG") ? LogLevel::Debug : LogLevel::Info;
  bool echo = true;
  std::ofstream file;
  std::vector<std::string> history;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Tag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level < s.minimum) return;
  s.history.emplace_back(message);
  if (s.echo) {
    // A string_view need not end in a null byte, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", Tag(level), static_cast<int>(message.size()), message.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << Tag(level) << "] " << message << '\n';
    // Flushing per line keeps the messages on disk if the program crashes later.
    s.file.flush();
  }
}

void Log::SetMinimumLevel(LogLevel level) {
  State().minimum = level;
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file.is_open()) s.file.close();
  // The previous file is closed by now, so an empty path succeeds with file output off.
  if (path.empty()) return true;
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void Log::SetEchoToStderr(bool echo) {
  State().echo = echo;
}

const std::vector<std::string>& Log::History() {
  return State().history;
}

bool Log::HistoryContains(std::string_view text) {
  for (const auto& line : State().history) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::ClearHistory() {
  State().history.clear();
}

}  // namespace sw
