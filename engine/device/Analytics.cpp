/*
 * Turns one event into a single line of JSON and appends it to the service's file, reopening the
 * file for each event so that a path changed by SetFile() applies to the next one. Problems with
 * the path or the write end in one warning per service and a false return.
 */
#include "engine/device/Analytics.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace sw {
namespace {

std::string UtcNow() {
  // Whole seconds keep a fraction out of the %S field.
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now);
}

}  // namespace

AnalyticsService::AnalyticsService(std::string name, std::filesystem::path file,
                                   std::function<double()> clock)
    : name_(std::move(name)), file_(std::move(file)), clock_(std::move(clock)) {}

bool AnalyticsService::LogEvent(std::string_view event, const AnalyticsParams& params) {
  if (!enabled_) return false;
  auto fail = [&](std::string_view why) {
    if (!warned_) Log::Warning("Analytics '{}': {}; events are dropped", name_, why);
    warned_ = true;
    return false;
  };
  if (file_.empty()) return fail("no file to write to");

  nlohmann::json line = {{"service", name_},
                         {"event", std::string(event)},
                         {"time", clock_ ? clock_() : 0.0},
                         {"utc", UtcNow()},
                         {"params", nlohmann::json::object()}};
  for (const auto& [key, value] : params) {
    // A repeated key overwrites the earlier value, so the last one is written.
    std::visit([&, &k = key](const auto& v) { line["params"][k] = v; }, value);
  }
  // Invalid UTF-8 in a text is replaced rather than refused: a line is always written.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return fail("cannot create " + file_.parent_path().string() + ": " + ec.message());
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << text << '\n';
  // Flushing pushes the buffered text out now, so the check below sees a failed write.
  out.flush();
  if (!out) return fail("cannot write " + file_.string());
  return true;
}

}  // namespace sw
