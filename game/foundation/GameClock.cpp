/*
 * Derives the player's date and time from one of two sources: the system clock, or a parsed start
 * instant plus the frame time elapsed since. StartAt and UseSystemClock switch between them by
 * filling or clearing one shared optional, which NowUtc and OffsetMinutes consult on every call.
 * Now joins those two into local calendar fields, and the midnight countdown and the text form are
 * computed from these fields.
 */
#include "game/foundation/GameClock.h"

#include <fmt/format.h>

#include <cctype>
#include <ctime>

#include "engine/core/Engine.h"

namespace sprig {
namespace {

using Micro = std::chrono::microseconds;
using UtcTime = std::chrono::sys_time<Micro>;

// The start instant is paired with the frame time read at that moment, because elapsed time is the
// difference between two frame-time readings.
struct Started {
  UtcTime utc;
  int offsetMinutes = 0;
  double frameTimeAtStart = 0;
};
std::optional<Started>& Start() {
  static std::optional<Started> start;
  return start;
}

// Reads exactly `count` decimal digits, with no sign or spaces. On failure `value` may hold a
// partial number, so callers must check the result first.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

double FrameTime() {
  return sw::Engine::Get().time().unscaledTime;
}

}  // namespace

std::optional<ClockInstant> GameClock::ParseIso8601(std::string_view t) {
  int y, mo, d, h, mi, s;
  // The length test has to come before the fixed-position reads: with 19 characters present,
  // indexes up to 18 are valid. The || chain stops at the first mismatch, so later fields may stay
  // unset, but then the function returns.
  if (!Digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
      !Digits(t, 8, 2, d) || (t[10] != 'T' && t[10] != 't') || !Digits(t, 11, 2, h) || t[13] != ':' ||
      !Digits(t, 14, 2, mi) || t[16] != ':' || !Digits(t, 17, 2, s))
    return std::nullopt;
  size_t at = 19;
  int64_t micro = 0;
  if (at < t.size() && t[at] == '.') {
    ++at;
    size_t digits = 0;
    while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) {
      // Digits after the sixth are consumed but dropped, so the fraction is truncated to
      // microseconds, not rounded.
      if (digits < 6) micro = micro * 10 + (t[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    // Short fractions are scaled up: ".5" reads as 5 and becomes 500000 microseconds.
    for (size_t k = digits; k < 6; ++k) micro *= 10;
  }
  int offset = 0;
  if (at < t.size() && (t[at] == 'Z' || t[at] == 'z')) {
    ++at;
  } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
    const int sign = t[at] == '-' ? -1 : 1;
    int oh, om;
    if (!Digits(t, at + 1, 2, oh) || at + 3 >= t.size() || t[at + 3] != ':' || !Digits(t, at + 4, 2, om))
      return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -330.
    offset = sign * (oh * 60 + om);
    at += 6;
  } else {
    return std::nullopt;  // an offset is required
  }
  // Trailing characters, even a space, make the whole text invalid.
  if (at != t.size()) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                         std::chrono::day(static_cast<unsigned>(d))};
  // The calendar check refuses dates such as 30 February. A seconds value of 60 is refused as
  // well, so leap seconds cannot be written.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const auto local = std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) +
                     std::chrono::seconds(s) + Micro(micro);
  // Subtracting the offset turns local time into UTC: 09:30 at +01:00 is stored as 08:30 with
  // offset 60.
  return ClockInstant{std::chrono::time_point_cast<Micro>(local) - std::chrono::minutes(offset), offset};
}

sw::Status GameClock::StartAt(std::string_view text) {
  auto instant = ParseIso8601(text);
  if (!instant) {
    return sw::MakeError("'" + std::string(text) +
                         "' is no ISO 8601 time with an offset (such as 2027-03-01T09:30:00+01:00)");
  }
  // Reached only after a successful parse, so bad text leaves the current clock as it was.
  Start() = Started{instant->utc, instant->offsetMinutes, FrameTime()};
  return sw::Status::Ok();
}

void GameClock::UseSystemClock() {
  Start().reset();
}

bool GameClock::IsStarted() {
  return Start().has_value();
}

UtcTime GameClock::NowUtc() {
  if (const auto& start = Start()) {
    // Clamped at zero so that a frame time below the recorded one cannot move the clock to before
    // its start.
    const double elapsed = std::max(0.0, FrameTime() - start->frameTimeAtStart);
    return start->utc + Micro(static_cast<int64_t>(elapsed * 1e6));
  }
  return std::chrono::time_point_cast<Micro>(std::chrono::system_clock::now());
}

int GameClock::OffsetMinutes() {
  if (const auto& start = Start()) return start->offsetMinutes;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC and includes daylight saving time in force now.
  return static_cast<int>(local.tm_gmtoff / 60);
}

LocalDateTime GameClock::ToLocal(UtcTime utc, int offsetMinutes) {
  const UtcTime local = utc + std::chrono::minutes(offsetMinutes);
  // floor rounds towards the past, so the time of day stays non-negative even for moments before
  // 1970.
  const auto days = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss<Micro> time{local - days};
  LocalDateTime out;
  out.year = static_cast<int>(date.year());
  out.month = static_cast<int>(static_cast<unsigned>(date.month()));
  out.day = static_cast<int>(static_cast<unsigned>(date.day()));
  out.hour = static_cast<int>(time.hours().count());
  out.minute = static_cast<int>(time.minutes().count());
  out.second = static_cast<int>(time.seconds().count());
  out.microsecond = time.subseconds().count();
  out.offsetMinutes = offsetMinutes;
  return out;
}

LocalDateTime GameClock::Now() {
  return ToLocal(NowUtc(), OffsetMinutes());
}

double GameClock::SecondsToLocalMidnight() {
  const LocalDateTime now = Now();
  const double sinceMidnight =
      now.hour * 3600.0 + now.minute * 60.0 + now.second + static_cast<double>(now.microsecond) / 1e6;
  // Exactly at midnight this is the full 86400, not 0. The day is taken as 24 hours long, without
  // regard to a change of offset before midnight.
  return 86400.0 - sinceMidnight;
}

std::string GameClock::RoundTripText(const LocalDateTime& m) {
  // The sign is split off first, so -330 prints as "-05:30" and -30 keeps its minus as "-00:30".
  const int offset = m.offsetMinutes < 0 ? -m.offsetMinutes : m.offsetMinutes;
  // Microseconds have six digits; multiplying by 10 fills the seventh, so 123456 prints as
  // 1234560.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}{:02}:{:02}", m.year, m.month, m.day, m.hour,
                     m.minute, m.second, m.microsecond * 10, m.offsetMinutes < 0 ? '-' : '+', offset / 60,
                     offset % 60);
}

std::string GameClock::RoundTripText() {
  return RoundTripText(Now());
}

}  // namespace sprig
