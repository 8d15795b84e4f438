/*
 * Checks how routines, coroutines owned by a component, wait, resume and end. The tests start them
 * on an Owner in a small scene, move frames with the harness and then read the owner's log, so the
 * strings and their order show which code ran and when. Waits are tried in scaled time, in real
 * time, per frame and on a condition. The rest covers early endings: by id, by disabling or
 * destroying the owner, or from inside the routine's own callback.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/harness.h"

namespace tf {
namespace {

class Owner : public Component {
 public:
  std::vector<std::string> log;

  // The tag is taken by value because a coroutine copies its parameters into its frame; a
  // reference could dangle by the time the wait ends.
  Routine waitThen(float seconds, std::string tag) {
    co_await WaitSeconds{seconds};
    log.push_back(tag);
  }
  Routine waitRealtimeThen(float seconds, std::string tag) {
    co_await WaitSecondsRealtime{seconds};
    log.push_back(tag);
  }
  // It logs before it waits and has no end of its own, so it runs until something stops it.
  Routine ticker() {
    for (int i = 0;; ++i) {
      log.push_back("tick" + std::to_string(i));
      co_await WaitSeconds{1};
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.loadScene("Test", [](Node& root) { Node::create("owner", &root)->addComponent<Owner>(); });
    owner = h.get("owner").getComponent<Owner>();
  }
  test::Harness h;
  // Points into the scene that SetUp loads. Tests that load another scene fetch a fresh pointer.
  Owner* owner = nullptr;
};

TEST_F(RoutineTest, WaitsItsTimeThenGoesOn) {
  Routines::start(*owner, owner->waitThen(0.25f, "done"));
  // 14 frames are 14/60 = 0.233 s, just short of the wait.
  h.step(14);
  EXPECT_TRUE(owner->log.empty());
  h.step(1);  // 15 frames of 1/60 s make 0.25 s
  EXPECT_EQ(owner->log, std::vector<std::string>{"done"});
  EXPECT_EQ(Routines::count(), 0u);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  Routines::start(*owner, owner->ticker());
  EXPECT_EQ(owner->log, std::vector<std::string>{"tick0"});
  h.stepSeconds(2);
  EXPECT_EQ(owner->log, (std::vector<std::string>{"tick0", "tick1", "tick2"}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsOnly) {
  Routines::start(*owner, owner->waitThen(0.5f, "scaled"));
  Routines::start(*owner, owner->waitRealtimeThen(0.5f, "unscaled"));
  FrameTime::setTimeScale(0);
  h.stepSeconds(2);
  EXPECT_EQ(owner->log, std::vector<std::string>{"unscaled"});
  FrameTime::setTimeScale(1);
  // The scaled wait made no progress during the two frozen seconds, so it still needs its full 0.5
  // s.
  h.stepSeconds(0.5);
  EXPECT_EQ(owner->log, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(RoutineTest, OwnerDisabledOrDestroyedStopsItsRoutines) {
  struct Case {
    const char* name;
    std::function<void(Owner&)> act;
  };
  const std::vector<Case> cases = {
      {"component disabled", [](Owner& o) { o.setEnabled(false); }},
      {"node deactivated", [](Owner& o) { o.node()->setActive(false); }},
      {"parent deactivated", [](Owner& o) { o.node()->parent()->setActive(false); }},
      {"component destroyed", [](Owner& o) { o.destroy(); }},
      {"node destroyed", [](Owner& o) { o.node()->destroy(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.loadScene("Nest", [](Node& root) {
      Node* parent = Node::create("parent", &root);
      Node::create("owner", parent)->addComponent<Owner>();
    });
    Owner* o = h.get("owner").getComponent<Owner>();
    // Two of the cases destroy the component, so o may dangle after act; the handle tells whether
    // it can still be used.
    Handle<Owner> alive(o);
    RoutineId id = Routines::start(*o, o->ticker());
    ASSERT_TRUE(Routines::isRunning(id));
    c.act(*o);
    EXPECT_FALSE(Routines::isRunning(id));
    h.stepSeconds(3);
    EXPECT_EQ(Routines::count(), 0u);
    if (alive) {
      EXPECT_EQ(o->log.size(), 1u);
      // Enabled again, the old routine stays stopped.
      o->setEnabled(true);
      o->node()->setActive(true);
      o->node()->parent()->setActive(true);
      h.stepSeconds(2);
      EXPECT_EQ(o->log.size(), 1u);
    }
  }
}

TEST_F(RoutineTest, StartOnInactiveOwnerIsRefused) {
  owner->setEnabled(false);
  // A refused start gives id 0 instead of a routine id.
  EXPECT_EQ(Routines::start(*owner, owner->waitThen(0, "never")), 0u);
  h.step(3);
  EXPECT_TRUE(owner->log.empty());
}

TEST_F(RoutineTest, StopByIdAndDelayedCallbacks) {
  RoutineId kept = Routines::after(*owner, 0.5f, [&] { owner->log.push_back("kept"); });
  RoutineId dropped = Routines::after(*owner, 0.5f, [&] { owner->log.push_back("dropped"); });
  Routines::after(
      *owner, 0.2f, [&] { owner->log.push_back("realtime"); }, true);
  Routines::stop(dropped);
  EXPECT_TRUE(Routines::isRunning(kept));
  EXPECT_FALSE(Routines::isRunning(dropped));
  h.stepSeconds(1);
  EXPECT_EQ(owner->log, (std::vector<std::string>{"realtime", "kept"}));
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnerOrStopItself) {
  Routines::after(*owner, 0.1f, [&] { owner->node()->destroy(); });
  h.stepSeconds(0.5);
  EXPECT_EQ(h.find("owner"), nullptr);
  EXPECT_EQ(Routines::count(), 0u);

  h.loadScene("Again", [](Node& root) { Node::create("owner", &root)->addComponent<Owner>(); });
  Owner* o = h.get("owner").getComponent<Owner>();
  RoutineId self = 0;
  // self is captured by reference because it gets its value only when the after call returns.
  // Stopping the running routine does not cut its callback short, so "ran" is still logged.
  self = Routines::after(*o, 0.1f, [&] {
    Routines::stop(self);
    o->log.push_back("ran");
  });
  h.stepSeconds(0.5);
  EXPECT_EQ(o->log, std::vector<std::string>{"ran"});
}

TEST_F(RoutineTest, NextFrameAndWaitUntil) {
  bool flag = false;
  auto frames = [](Owner* o) -> Routine {
    co_await NextFrame{};
    o->log.push_back("frame");
  };
  // The pointers are parameters, not captures: parameters are copied into the coroutine frame,
  // while captures stay in the lambda object.
  auto until = [](Owner* o, bool* f) -> Routine {
    co_await WaitUntil{[f] { return *f; }};
    o->log.push_back("flag");
  };
  Routines::start(*owner, frames(owner));
  Routines::start(*owner, until(owner, &flag));
  EXPECT_TRUE(owner->log.empty());
  h.step();
  EXPECT_EQ(owner->log, std::vector<std::string>{"frame"});
  h.step(5);
  EXPECT_EQ(owner->log.size(), 1u);
  flag = true;
  h.step();
  EXPECT_EQ(owner->log, (std::vector<std::string>{"frame", "flag"}));
}

}  // namespace
}  // namespace tf
