#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/scheduler_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace tf {
namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::useVirtual(std::chrono::system_clock::time_point{});
    Globals::resetAll();
    log::setSink([this](log::Level, std::string_view m) { logged.emplace_back(m); });
  }
  void TearDown() override {
    log::setSink(nullptr);
    Globals::resetAll();
    Clock::useReal();
  }
  // Runs frames of 1/60 s for the given time.
  void runFor(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      Clock::advance(1.0 / 60);
      scheduler().tick();
    }
  }
  static SchedulerManager& scheduler() { return SchedulerManager::instance(); }
  std::vector<std::string> logged;
};

TEST_F(SchedulerTest, SingleItemRunsOnceAtTheFirstPassAfterItsInterval) {
  scheduler().tick();  // first pass at once
  int runs = 0;
  double ranAt = 0;
  const double start = Clock::monotonic();
  scheduler().addNewEvent([&] { ++runs; ranAt = Clock::monotonic(); }, 3, false);
  EXPECT_EQ(logged.back().rfind("Adding to SchedulerManager: ", 0), 0u);
  EXPECT_NE(logged.back().find(", interval: 3"), std::string::npos);
  runFor(2.9);
  EXPECT_EQ(runs, 0);
  runFor(2);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(ranAt - start, 3.0);
  EXPECT_LT(ranAt - start, 4.1);
  EXPECT_TRUE(scheduler().schedulerEventsList().empty());
  runFor(10);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, RepeatingItemCountsEachIntervalFromItsActualRun) {
  std::vector<double> runs;
  const double start = Clock::monotonic();
  scheduler().addNewEvent([&] { runs.push_back(Clock::monotonic() - start); }, 2.5, true);
  runFor(10.5);
  ASSERT_EQ(runs.size(), 3u);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_GE(runs[i] - runs[i - 1], 2.5);
    EXPECT_LT(runs[i] - runs[i - 1], 3.6);
  }
}

TEST_F(SchedulerTest, ThrowingItemIsLoggedAndDroppedWhileOthersRun) {
  int throws = 0;
  int others = 0;
  scheduler().addNewEvent([&] { ++throws; throw std::runtime_error("boom"); }, 1, true);
  scheduler().addNewEvent([&] { ++others; }, 1, true);
  runFor(5);
  EXPECT_EQ(throws, 1);
  EXPECT_GE(others, 3);
  bool found = false;
  for (const auto& line : logged) {
    found = found || (line.rfind("exp: ", 0) == 0 && line.find("boom") != std::string::npos);
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(scheduler().schedulerEventsList().size(), 1u);
}

TEST_F(SchedulerTest, ItemAddedDuringAPassIsVisitedButDueOnlyWithZeroInterval) {
  std::string order;
  scheduler().addNewEvent([&] {
    order += "a";
    scheduler().addNewEvent([&] { order += "b"; }, 0, false);
    scheduler().addNewEvent([&] { order += "c"; }, 1, false);
  }, 0, false);
  scheduler().tick();
  EXPECT_EQ(order, "ab");
  runFor(1.1);
  EXPECT_EQ(order, "abc");
}

TEST_F(SchedulerTest, ItemWhoseOwnerIsGoneIsDropped) {
  auto owner = std::make_unique<Object>();
  int runs = 0;
  scheduler().addNewEvent([&] { ++runs; }, 1, true, owner->lifeToken());
  runFor(2.1);
  const int before = runs;
  EXPECT_GE(before, 1);
  owner.reset();
  runFor(3);
  EXPECT_EQ(runs, before);
  EXPECT_TRUE(scheduler().schedulerEventsList().empty());
}

}  // namespace
}  // namespace tf
