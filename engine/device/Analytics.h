#pragma once
// An analytics service: a named instance that appends the events it is given, one JSON
// object per line, to a local file (analytics.jsonl in the data folder's logs folder).
// Nothing leaves the machine. Each line reads (keys in alphabetical order)
//   {"event":"puzzle_won","params":{"puzzle":"12","stars":3},"service":"production",
//    "time":12.5,"utc":"2026-05-01T10:00:00Z"}
// with "time" from the program's clock and "utc" the wall-clock time of writing.
// Parameters must never carry secrets (session tokens, passwords, e-mail addresses).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sw {

using AnalyticsValue = std::variant<std::string, std::int64_t, double, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
 public:
  // file: where lines are appended (its folder is created on first write); empty
  // drops events after one warning. clock: seconds for "time"; none writes 0.
  AnalyticsService(std::string name, std::filesystem::path file, std::function<double()> clock = {});

  const std::string& Name() const { return name_; }
  const std::filesystem::path& File() const { return file_; }
  void SetFile(std::filesystem::path file) { file_ = std::move(file); }

  // A disabled service drops its events. Services start enabled.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  // Appends one line; returns whether it was written. A failure to write is a
  // warning in the log (once per service), never an error for the caller.
  bool LogEvent(std::string_view event, const AnalyticsParams& params = {});

 private:
  std::string name_;
  std::filesystem::path file_;
  std::function<double()> clock_;
  bool enabled_ = true;
  bool warned_ = false;
};

}  // namespace sw
