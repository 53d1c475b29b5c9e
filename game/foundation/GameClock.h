#pragma once
// The game's calendar clock: the one place that says what date and time of day
// it is for the player (the daily challenge's date, the countdown to local
// midnight, the month of the monthly puzzle, the season). Nothing else in the
// game reads the system's calendar clock.
//
// By default it is the system clock in the system's local time zone. The
// program's option `--now TIME` (ISO 8601 with an offset from UTC, such as
// 2027-03-01T09:30:00+01:00, or Z) starts it at TIME in that offset; from there
// it advances with the game's frame time (unscaled, so a paused puzzle does not
// stop the calendar; on the fixed step of headless runs, exactly with the frames).
//
//   LocalDateTime now = GameClock::Now();          // now.year, now.month, now.day ...
//   double left = GameClock::SecondsToLocalMidnight();
//   std::string date = GameClock::RoundTripText();  // "2027-03-01T09:30:00.0000000+01:00"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace sprig {

// A moment as the player's clock shows it: local calendar fields and the
// offset of the local time from UTC.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t microsecond = 0;
  int offsetMinutes = 0;  // local time minus UTC
  bool operator==(const LocalDateTime&) const = default;
};

// A moment read from ISO 8601 text: its UTC instant and the offset it was written in.
struct ClockInstant {
  std::chrono::sys_time<std::chrono::microseconds> utc;
  int offsetMinutes = 0;
};

class GameClock {
 public:
  // "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; nothing for any other text.
  static std::optional<ClockInstant> ParseIso8601(std::string_view text);

  // Starts the clock at `text` (the --now option); an error names what is wrong.
  static sw::Status StartAt(std::string_view text);
  // Back to the system's clock.
  static void UseSystemClock();
  static bool IsStarted();

  static std::chrono::sys_time<std::chrono::microseconds> NowUtc();
  static int OffsetMinutes();
  static LocalDateTime Now();
  // Seconds until the next local midnight (0 < result <= 86400).
  static double SecondsToLocalMidnight();
  // Year-month-day "T" hours:minutes:seconds "." seven fraction digits, then +hh:mm or -hh:mm.
  static std::string RoundTripText();
  static std::string RoundTripText(const LocalDateTime& moment);

  static LocalDateTime ToLocal(std::chrono::sys_time<std::chrono::microseconds> utc, int offsetMinutes);
};

}  // namespace sprig
