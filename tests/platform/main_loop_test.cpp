/*
 * Runs frames through the test harness and checks the stage order, the time the loop says it can
 * sleep, and how it copes with exceptions. Hooks and a component append to the shared g_order list
 * or bump local counters, which the tests compare once the frames have run. Two tests throw on
 * purpose, from a hook and from a component, and check that work after the throw still happens.
 */
#include "platform/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/dispatcher.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "support/harness.h"

namespace tf {
namespace {

std::vector<std::string> g_order;

class Stepper : public Component {
 public:
  void update() override { g_order.push_back("update"); }
  // Reading the back key here shows that a press is still visible in the late update, after the
  // earlier stages have run.
  void lateUpdate() override { g_order.push_back(Input::backKeyDown() ? "late+back" : "late"); }
};

TEST(MainLoopTest, StagesRunInTheFrameOrder) {
  test::Harness h;
  g_order.clear();
  h.loadScene("Loop", [](Node& root) { Node::create("stepper", &root)->addComponent<Stepper>(); });
  // Registered out of order on purpose: the stage decides, not the registration.
  MainLoop::addHook(MainLoop::Stage::Drawn, [] { g_order.push_back("drawn"); });
  MainLoop::addHook(MainLoop::Stage::Tweens, [] { g_order.push_back("tweens"); });
  MainLoop::addHook(MainLoop::Stage::Scheduler, [] { g_order.push_back("scheduler"); });
  MainLoop::addHook(MainLoop::Stage::Dispatcher, [] { g_order.push_back("dispatcher"); });
  MainLoop::addHook(MainLoop::Stage::HttpPump, [] { g_order.push_back("http"); });
  Dispatcher::main().post([] { g_order.push_back("posted"); });
  // This call has to run exactly one frame: the list is compared whole, so a second frame would
  // add entries and fail.
  h.back();
  std::vector<std::string> want = {"http",   "posted", "dispatcher", "scheduler",
                                   "update", "tweens", "late+back",  "drawn"};
  EXPECT_EQ(g_order, want);
}

TEST(MainLoopTest, IdleUnlessSomethingWaitsOrAsks) {
  test::Harness h;
  h.loadScene("Loop", [](Node& root) { Node::create("stepper", &root)->addComponent<Stepper>(); });
  h.step();
  EXPECT_LT(MainLoop::secondsToNextFrame(), 0) << "nothing pending: wait for events";

  auto* owner = h.get("stepper").getComponent<Stepper>();
  Routines::after(*owner, 2.0f, [] {});
  EXPECT_NEAR(MainLoop::secondsToNextFrame(), 2.0, 1e-6);
  // With 2.0 s to wait, one second of steps leaves about 1.0. The next 1.1 s pass the due time, so
  // the answer turns negative again.
  h.stepSeconds(1);
  EXPECT_NEAR(MainLoop::secondsToNextFrame(), 1.0, 0.02);
  h.stepSeconds(1.1);
  EXPECT_LT(MainLoop::secondsToNextFrame(), 0);

  MainLoop::addWakeSource([] { return 0.5; });
  EXPECT_DOUBLE_EQ(MainLoop::secondsToNextFrame(), 0.5);
  MainLoop::keepAwake();
  EXPECT_EQ(MainLoop::secondsToNextFrame(), 0);
  Input::pointerDown({10, 10});
  EXPECT_EQ(MainLoop::secondsToNextFrame(), 0) << "a queued event";
}

TEST(MainLoopTest, HookMayRemoveItselfAndAThrowingHookIsContained) {
  test::Harness h;
  int runs = 0;
  MainLoop::HookId id = 0;
  // Captured by reference because addHook returns the id only after the lambda is built; when the
  // hook runs, id holds the real value.
  id = MainLoop::addHook(MainLoop::Stage::Tweens, [&] {
    ++runs;
    MainLoop::removeHook(id);
  });
  MainLoop::addHook(MainLoop::Stage::Scheduler, [] { throw std::runtime_error("boom"); });
  h.step(3);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

class Thrower : public Component {
 public:
  void update() override { throw std::runtime_error("broken update"); }
};
class Counter : public Component {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

TEST(MainLoopTest, AThrowingComponentIsLoggedAndOthersStillUpdate) {
  test::Harness h;
  h.loadScene("Loop", [](Node& root) {
    Node::create("bad", &root)->addComponent<Thrower>();
    Node::create("good", &root)->addComponent<Counter>();
  });
  int errors = 0;
  // The comparison adds 1 for an error and 0 for other levels. The sink refers to a local, so it
  // is removed before the test ends.
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  h.step(2);
  log::setSink(nullptr);
  // One error for each of the two frames: a component that throws is still updated in the next
  // frame.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(h.get("good").getComponent<Counter>()->updates, 2);
}

}  // namespace
}  // namespace tf
