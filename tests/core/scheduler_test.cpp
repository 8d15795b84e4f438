/*
 * Drives the scheduler with a virtual clock and hand-stepped frames, so intervals of several
 * seconds are tested without waiting. Tests add actions through the static call, load the scene
 * that creates the scheduler component, and then run frames while counting how often and when each
 * action fires. The scheduler looks at its items in passes that are coarser than a frame, so the
 * timing checks use ranges, not exact moments. Log lines are captured too, because adding an item
 * and a throwing item are both visible there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/scheduler_manager.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tf {
namespace {

// The scenes are registered but not loaded in SetUp. Tests call start() themselves, which lets one
// of them queue an item before a scheduler exists.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::useVirtual(std::chrono::system_clock::time_point{});
    World::reset();
    Globals::resetAll();
    log::setSink([this](log::Level, std::string_view m) { logged.emplace_back(m); });
    World::registerScene("Splash", 0,
                         [](Node& root) { Node::create("Scheduler", &root)->addComponent<SchedulerManager>(); });
    World::registerScene("Game", 1, [](Node&) {});
  }
  void TearDown() override {
    // The sink captures this fixture, so it is detached before the fixture is destroyed.
    log::setSink(nullptr);
    World::reset();
    Globals::resetAll();
    Clock::useReal();
  }
  // Frames of 1/60 s for the given time.
  static void runFor(double seconds) {
    // Adding 0.5 rounds to the nearest frame count. For 2.9 seconds the product is about 174, and
    // a result a hair below it would otherwise be cut to 173. The clock moves before the update,
    // so each frame sees its own new time.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
      Clock::advance(1.0 / 60);
      World::update();
      World::lateUpdate();
      World::endFrame();
    }
  }
  static void start() { World::loadSceneNow("Splash"); }
  static void add(std::function<void()> action, double interval, bool repeat) {
    SchedulerManager::addNewEvent(std::move(action), interval, repeat);
  }
  static size_t itemCount() { return SchedulerManager::schedulerEventsList().size(); }
  std::vector<std::string> logged;
};

TEST_F(SchedulerTest, SingleItemRunsOnceAtTheFirstPassAfterItsInterval) {
  start();
  int runs = 0;
  double ranAt = 0;
  const double start = Clock::monotonic();
  add(
      [&] {
        ++runs;
        ranAt = Clock::monotonic();
      },
      3, false);
  // Reads the last captured line, so this check must directly follow the add, before other
  // messages can arrive.
  EXPECT_EQ(logged.back().rfind("Adding to SchedulerManager: ", 0), 0u);
  EXPECT_NE(logged.back().find(", interval: 3"), std::string::npos);
  runFor(2.9);
  EXPECT_EQ(runs, 0);
  runFor(2);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(ranAt - start, 3.0);
  // An item may run up to about a second late, because it has to wait for the next pass after its
  // interval has ended.
  EXPECT_LT(ranAt - start, 4.1);
  EXPECT_EQ(itemCount(), 0u);
  runFor(10);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, RepeatingItemCountsEachIntervalFromItsActualRun) {
  start();
  std::vector<double> runs;
  const double t0 = Clock::monotonic();
  add([&] { runs.push_back(Clock::monotonic() - t0); }, 2.5, true);
  runFor(10.5);
  // Counting from the actual run gives about 3, 6 and 9 seconds when passes are a second apart.
  // Counting from a fixed 2.5 second grid would fit a fourth run, due at 10, into the 10.5
  // seconds.
  ASSERT_EQ(runs.size(), 3u);
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_GE(runs[i] - runs[i - 1], 2.5);
    EXPECT_LT(runs[i] - runs[i - 1], 3.6);
  }
}

TEST_F(SchedulerTest, ThrowingItemIsLoggedAndDroppedWhileOthersRun) {
  start();
  int throws = 0;
  int others = 0;
  add(
      [&] {
        ++throws;
        throw std::runtime_error("boom");
      },
      1, true);
  add([&] { ++others; }, 1, true);
  runFor(5);
  EXPECT_EQ(throws, 1);
  EXPECT_GE(others, 3);
  bool found = false;
  for (const auto& line : logged) {
    found = found || (line.rfind("exp: ", 0) == 0 && line.find("boom") != std::string::npos);
  }
  EXPECT_TRUE(found);
  // The throwing item was repeating, so without the drop it would still be listed next to the
  // healthy one.
  EXPECT_EQ(itemCount(), 1u);
}

TEST_F(SchedulerTest, ItemAddedDuringAPassIsVisitedButDueOnlyWithZeroInterval) {
  std::string order;
  // Queued before start(), so it is waiting when the scheduler is created. Its action appends two
  // items to the list during the pass: "b" is due at once and runs in that same pass, while "c"
  // has to wait for its full second.
  add(
      [&] {
        order += "a";
        add([&] { order += "b"; }, 0, false);
        add([&] { order += "c"; }, 1, false);
      },
      0, false);
  start();  // the first pass runs when the scheduler is created
  EXPECT_EQ(order, "ab");
  runFor(1.1);
  EXPECT_EQ(order, "abc");
}

TEST_F(SchedulerTest, ItemWhoseOwnerIsGoneIsDropped) {
  start();
  auto owner = std::make_unique<Object>();
  int runs = 0;
  SchedulerManager::addNewEvent([&] { ++runs; }, 1, true, owner->lifeToken());
  runFor(2.1);
  const int before = runs;
  EXPECT_GE(before, 1);
  // Frees the owner between passes. The action must not run again, and the repeating item must
  // leave the list.
  owner.reset();
  runFor(3);
  EXPECT_EQ(runs, before);
  EXPECT_EQ(itemCount(), 0u);
}

TEST_F(SchedulerTest, OneSchedulerSurvivesSceneLoadsWithItsItems) {
  start();
  auto* first = SchedulerManager::instance();
  ASSERT_NE(first, nullptr);
  // The scene calls the node "Scheduler", so this name shows that the component renames its node.
  EXPECT_EQ(first->node()->name(), "SchedulerManager");
  int runs = 0;
  add([&] { ++runs; }, 1, true);
  World::loadSceneNow("Game");
  World::loadSceneNow("Splash");  // a second scheduler destroys itself
  runFor(1.5);
  EXPECT_EQ(SchedulerManager::instance(), first);
  EXPECT_GE(runs, 1);
  int schedulers = 0;
  // Both roots are searched, because a surviving duplicate would sit in the newly loaded scene
  // while the first scheduler lives under the persistent root.
  World::persistentRoot()->visit([&](Node& n) { schedulers += n.getComponent<SchedulerManager>() ? 1 : 0; });
  World::sceneRoot()->visit([&](Node& n) { schedulers += n.getComponent<SchedulerManager>() ? 1 : 0; });
  EXPECT_EQ(schedulers, 1);
}

}  // namespace
}  // namespace tf
