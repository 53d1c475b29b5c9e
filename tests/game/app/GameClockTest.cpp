// The game clock: reading --now texts, advancing with frame time, the local
// calendar in the given offset, the countdown to midnight and the round-trip text.

#include "game/foundation/GameClock.h"

#include <gtest/gtest.h>

#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

// Fixes the static GameClock at written instants, lets fixed-step frames pass, and compares the
// local calendar, the round-trip text and the midnight countdown with values worked out by hand.
// The clock belongs to the whole process, so the teardown puts it back on the system clock;
// otherwise a started time would leak into the next test.
class GameClockTest : public testing::GameTest {
 protected:
  void TearDown() override {
    GameClock::UseSystemClock();
    GameTest::TearDown();
  }
};

TEST_F(GameClockTest, ReadsIso8601WithAnOffsetOnly) {
  for (const char* good : {"2027-03-01T09:30:00+01:00", "2027-03-01T08:30:00Z",
                           "2027-03-01T03:00:00.000-05:30", "2024-02-29T23:59:59.123456789+14:00"})
    EXPECT_TRUE(GameClock::ParseIso8601(good)) << good;
  // Here 2027 is no leap year, hour 24 is out of range, the offset needs its colon with nothing
  // after it, and a decimal point needs a digit behind it.
  for (const char* bad : {"2027-03-01T09:30:00", "2027-03-01", "2027-02-29T10:00:00Z", "2027-13-01T10:00:00Z",
                          "2027-03-01T24:00:00Z", "2027-03-01T09:30:00+0100", "2027-03-01T09:30:00+01:00x",
                          "2027-03-01 09:30:00Z", "2027-03-01T09:30:00.Z", ""})
    EXPECT_FALSE(GameClock::ParseIso8601(bad)) << bad;
  EXPECT_FALSE(GameClock::StartAt("tomorrow"));
  EXPECT_FALSE(GameClock::IsStarted());
  // The same instant in two offsets.
  EXPECT_EQ(GameClock::ParseIso8601("2027-03-01T09:30:00+01:00")->utc,
            GameClock::ParseIso8601("2027-03-01T08:30:00Z")->utc);
}

TEST_F(GameClockTest, StartsAtTheGivenTimeAndAdvancesWithFrameTime) {
  ASSERT_TRUE(GameClock::StartAt("2027-03-01T23:59:58.5+01:00"));
  // The last two fields are microseconds and the offset in minutes: .5 gives 500000 and +01:00
  // gives 60.
  EXPECT_EQ(GameClock::Now(), (LocalDateTime{2027, 3, 1, 23, 59, 58, 500000, 60}));
  EXPECT_EQ(GameClock::RoundTripText(), "2027-03-01T23:59:58.5000000+01:00");
  EXPECT_NEAR(GameClock::SecondsToLocalMidnight(), 1.5, 1e-6);
  // From 23:59:58.5, two seconds lead to 00:00:00.5 on the next day, so 86399.5 seconds remain.
  Frames(120);  // two seconds on the fixed step
  const LocalDateTime later = GameClock::Now();
  EXPECT_EQ(later.day, 2);
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.second, 0);
  EXPECT_NEAR(GameClock::SecondsToLocalMidnight(), 86400 - 0.5, 1e-3);
  EXPECT_EQ(GameClock::OffsetMinutes(), 60);
}

TEST_F(GameClockTest, NegativeOffsetsAndLeapDays) {
  ASSERT_TRUE(GameClock::StartAt("2028-03-01T01:00:00-05:30"));
  EXPECT_EQ(GameClock::RoundTripText(), "2028-03-01T01:00:00.0000000-05:30");
  const auto utc = GameClock::NowUtc();
  // 01:00 at -05:30 is 06:30 UTC. Twelve hours west of that is 18:30 on the day before.
  const LocalDateTime inUtc = GameClock::ToLocal(utc, 0);
  EXPECT_EQ(inUtc.day, 1);
  EXPECT_EQ(inUtc.hour, 6);
  EXPECT_EQ(GameClock::ToLocal(utc, -12 * 60).day, 29);  // Feb 29 of a leap year
}

TEST_F(GameClockTest, WithoutNowItIsTheSystemClock) {
  const auto before = std::chrono::system_clock::now();
  const auto now = GameClock::NowUtc();
  EXPECT_GE(now + std::chrono::seconds(1), std::chrono::time_point_cast<std::chrono::microseconds>(before));
  EXPECT_LE(now, std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
}

}  // namespace
}  // namespace sprig
