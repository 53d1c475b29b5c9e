/*
 * Turns wall-clock readings into the time left until a daily hour. Towards fixes the target from
 * one reading, and LeftAt then measures each later reading against it. LeftAt passes both sides
 * through WallMicros, so the difference is plain clock-face time and the stored offset plays no
 * part in it.
 */
#include "game/menu/DailyCountdown.h"

#include <fmt/format.h>

#include <chrono>

namespace sprig {
namespace {

// Microseconds since 1970 of a wall-clock reading, its offset left out.
int64_t WallMicros(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                      std::chrono::day{static_cast<unsigned>(t.day)}};
  // The day count is widened to 64 bits before it is multiplied, because microseconds since 1970
  // do not fit in 32 bits.
  return (static_cast<int64_t>(day.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 +
          t.second) *
             1000000 +
         t.microsecond;
}

}  // namespace

std::string DailyCountdown::Left::HoursText() const {
  return fmt::format("{:02}", hours);
}

std::string DailyCountdown::Left::MinutesText() const {
  return fmt::format("{:02}", minutes);
}

DailyCountdown DailyCountdown::Towards(const LocalDateTime& now, int deliveryHour) {
  using namespace std::chrono;
  sys_days day = year_month_day{year{now.year}, month{static_cast<unsigned>(now.month)},
                                std::chrono::day{static_cast<unsigned>(now.day)}};
  // Adding to sys_days carries over month and year ends: 31 December at hour 9 with deliveryHour 9
  // gives 1 January.
  if (now.hour >= deliveryHour) day += days{1};
  const year_month_day ymd{day};
  DailyCountdown c;
  c.target.year = static_cast<int>(ymd.year());
  c.target.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.target.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.target.hour = deliveryHour;
  c.target.offsetMinutes = now.offsetMinutes;
  return c;
}

DailyCountdown::Left DailyCountdown::LeftAt(const LocalDateTime& now) const {
  Left left;
  const int64_t micros = WallMicros(target) - WallMicros(now);
  if (micros <= 0) {
    left.reached = true;
    return left;
  }
  // Whole seconds still to go, rounded up: 00:00:00.5 before the target shows 00:00, 1 s left.
  const int64_t seconds = (micros + 999999) / 1000000;
  // 3690.5 s left rounds up to 3691 and splits into 1 h, 1 min, 31 s.
  left.hours = seconds / 3600;
  left.minutes = seconds / 60 % 60;
  left.seconds = seconds % 60;
  return left;
}

}  // namespace sprig
