/*
 * Checks the two time sources: Clock, which can run in real time, stand still until advanced or
 * take a chosen wall time, and FrameTime, which adds up frame lengths with and without a time
 * scale. Both are static, so each test ends by restoring the real clock or resetting the frame
 * time.
 */
#include <gtest/gtest.h>

#include "platform/time.h"

namespace tf {

TEST(ClockTest, VirtualClockMovesOnlyWhenAdvanced) {
  Clock::useVirtual(std::chrono::system_clock::time_point{});
  double start = Clock::monotonic();
  auto wall = Clock::wallNow();
  EXPECT_EQ(Clock::monotonic(), start);
  Clock::advance(2.5);
  EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 2.5);
  EXPECT_NEAR(std::chrono::duration<double>(Clock::wallNow() - wall).count(), 2.5, 1e-6);
  Clock::shiftWall(-10);
  // Only the wall clock went back by 10 seconds; monotonic time still shows the 2.5 advanced.
  EXPECT_DOUBLE_EQ(Clock::monotonic() - start, 2.5);
  Clock::useReal();
}

TEST(ClockTest, AWallStartIsKeptAndAdvancesWithTheClock) {
  using namespace std::chrono;
  const Clock::WallTime start = Clock::WallTime(seconds(1741953600));
  Clock::useVirtual(system_clock::now());
  Clock::setWallStart(start);
  EXPECT_EQ(Clock::wallNow(), start);
  Clock::advance(90);
  EXPECT_NEAR(duration<double>(Clock::wallNow() - start).count(), 90, 1e-6);
  Clock::useReal();

  // In real time the start holds too and the clock runs on from it.
  Clock::setWallStart(start);
  double since = duration<double>(Clock::wallNow() - start).count();
  EXPECT_GE(since, 0);
  EXPECT_LT(since, 5);
  Clock::useReal();
  // useReal drops the chosen start, so the gap jumps from under 5 seconds to over 365 days.
  EXPECT_GT(duration<double>(Clock::wallNow() - start).count(), 3600 * 24 * 365);
}

TEST(FrameTimeTest, TimeScaleZeroStopsScaledTimeOnly) {
  FrameTime::reset();
  FrameTime::beginFrame(0.5);
  FrameTime::setTimeScale(0);
  FrameTime::beginFrame(0.5);
  // The first frame adds 0.5 to both times; the second adds 0.5 * 0 to the scaled one and 0.5 to
  // the unscaled one.
  EXPECT_DOUBLE_EQ(FrameTime::time(), 0.5);
  EXPECT_DOUBLE_EQ(FrameTime::unscaledTime(), 1.0);
  EXPECT_FLOAT_EQ(FrameTime::deltaTime(), 0.0f);
  FrameTime::reset();
}

}  // namespace tf
