#pragma once
// The daily banner's countdown to the next challenge, on the player's wall
// clock. The target is fixed when the countdown starts (the next local
// DELIVERY_HOUR o'clock: with hour 0, the next midnight), and the countdown is
// over as soon as the clock has reached it, however late the frame that sees
// it (a slow frame, a resume after sleep, a clock moved forward), not only on
// an exact 00:00:00 tick. Hours and minutes are counted on the wall clock, so
// a daylight-saving change shows the hours the clock face still has to go.
//
//   DailyCountdown c = DailyCountdown::Towards(GameClock::Now(), DailyChallengesManager::DELIVERY_HOUR);
//   DailyCountdown::Left left = c.LeftAt(GameClock::Now());   // left.hours, left.minutes, left.reached

#include <cstdint>
#include <string>

#include "game/foundation/GameClock.h"

namespace sprig {

struct DailyCountdown {
  struct Left {
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    bool reached = false;
    // The two digits of the hours and of the minutes ("{0:D2}").
    std::string HoursText() const;
    std::string MinutesText() const;
  };

  // The wall-clock moment the countdown ends: today at `deliveryHour` when the
  // hour of `now` is below it, otherwise tomorrow at `deliveryHour`.
  static DailyCountdown Towards(const LocalDateTime& now, int deliveryHour);
  Left LeftAt(const LocalDateTime& now) const;

  LocalDateTime target;
};

}  // namespace sprig
