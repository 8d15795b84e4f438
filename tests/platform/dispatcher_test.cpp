/*
 * Checks that a Dispatcher queues work and runs it on the thread that calls drain(). The fixture
 * puts Clock in virtual mode, so delayed work becomes due through Clock::advance() and no test
 * sleeps; TearDown gives the real clock back. drain() returns how many items ran, which tells run
 * work from waiting or dropped work.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/dispatcher.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace tf {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::useVirtual(Clock::WallTime{}); }
  void TearDown() override { Clock::useReal(); }
  Dispatcher d;
};

TEST_F(DispatcherTest, WorkFromOtherThreadsRunsOnTheDrainingThreadInOrder) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      d.post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
  });
  // Joining first makes sure the three items are queued before the drain.
  worker.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(d.drain(), 3);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DispatcherTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    d.post(again);
  };
  d.post(again);
  EXPECT_EQ(d.drain(), 1);
  EXPECT_EQ(d.drain(), 1);
  EXPECT_EQ(runs, 2);
  // The second run posted once more, so an item is still queued; it refers to the local again,
  // which ends before d does.
  d.clear();
  EXPECT_EQ(d.pending(), 0u);
}

TEST_F(DispatcherTest, DelayedWorkWaitsForTheClock) {
  std::vector<std::string> ran;
  // Posted first but due last: the due time decides, not the order of posting.
  d.postAfter(1.0, [&] { ran.push_back("late"); });
  d.post([&] { ran.push_back("now"); });
  d.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  EXPECT_DOUBLE_EQ(*d.nextDueIn(), 1.0);
  Clock::advance(0.99);
  d.drain();
  EXPECT_EQ(ran.size(), 1u);
  Clock::advance(0.01);
  d.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "late"}));
  EXPECT_FALSE(d.nextDueIn());
}

TEST_F(DispatcherTest, WorkOfAGoneOwnerIsDropped) {
  int ran = 0;
  auto owner = std::make_unique<Object>();
  d.post(owner->lifeToken(), [&] { ++ran; });
  d.postAfter(0.5, owner->lifeToken(), [&] { ++ran; });
  // Both items were posted while the owner lived; its end voids them, and drain() does not count
  // them.
  owner.reset();
  Clock::advance(1);
  EXPECT_EQ(d.drain(), 0);
  EXPECT_EQ(ran, 0);
}

TEST_F(DispatcherTest, AFailingItemIsLoggedAndTheRestStillRun) {
  int errors = 0, ran = 0;
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  // The exception must not leave drain(), or the next item would not run.
  d.post([] { throw std::runtime_error("bad reply"); });
  d.post([&] { ++ran; });
  d.drain();
  log::setSink(nullptr);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace tf
