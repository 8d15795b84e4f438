// The board's timeline: order of steps, owners, pauses and chain counting.
#include <gtest/gtest.h>

#include <string>

#include "board/rules/board_timeline.h"

namespace tf::test {
namespace {

TEST(BoardTimelineTest, RunsDueStepsInTimeThenInsertionOrder) {
  BoardTimeline t;
  std::string log;
  t.after(0.2, [&] { log += "b"; });
  t.after(0.1, [&] { log += "a"; });
  t.after(0.2, [&] { log += "c"; });
  // This callback adds a zero-delay step while the timeline is already running steps. The same
  // advanceTo(0.15) call still has to reach it, which is why the log reads "a0".
  t.after(0.1, [&] { t.after(0, [&] { log += "0"; }); });
  t.advanceTo(0.15);
  EXPECT_EQ(log, "a0");
  EXPECT_DOUBLE_EQ(t.now(), 0.15);
  t.advanceTo(0.2);
  EXPECT_EQ(log, "a0bc");
  EXPECT_FALSE(t.nextTime());
}

TEST(BoardTimelineTest, OwnersCancelPauseAndResumeTheirSteps) {
  BoardTimeline t;
  int ran = 0;
  t.after(
      1.0, [&] { ++ran; }, BoardTimeline::Kind::Plain, 7);
  t.after(
      1.0, [&] { ran += 10; }, BoardTimeline::Kind::Chain, 8);
  // Both steps are pending, but only the one of kind Chain counts here, so the result is 1.
  EXPECT_EQ(t.pendingChainSteps(), 1);
  t.advanceTo(0.5);
  t.pauseOwner(7);
  t.advanceTo(2.0);
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(t.pendingChainSteps(), 0);
  // Owner 7's step had used 0.5 of its 1.0 s when it was paused, so resuming at 2.0 makes it due
  // at 2.5.
  t.resumeOwner(7);  // half a second was left
  t.advanceTo(2.49);
  EXPECT_EQ(ran, 10);
  t.advanceTo(2.5);
  EXPECT_EQ(ran, 11);
  t.after(
      1.0, [&] { ran = -1; }, BoardTimeline::Kind::Plain, 9);
  t.cancelOwner(9);
  t.advanceTo(5);
  EXPECT_EQ(ran, 11);
}

TEST(BoardTimelineTest, AClockSetBackIsIgnored) {
  BoardTimeline t;
  t.advanceTo(3);
  t.advanceTo(1);
  EXPECT_DOUBLE_EQ(t.now(), 3);
}

}  // namespace
}  // namespace tf::test
