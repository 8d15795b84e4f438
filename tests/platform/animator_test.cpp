/*
 * Drives an Animator through hand-stepped frames and checks what its states write, when they
 * finish and what their callbacks may do. The fixture builds a one-node scene on the global World
 * and FrameTime, and frames() advances both by fixed steps, so expected times are plain sums.
 * Tracks and callbacks write to locals of the test, which the assertions then read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tf {
namespace {

class AnimatorTest : public testing::Test {
 protected:
  void SetUp() override {
    // World and FrameTime are static, so state from an earlier test is cleared first; the scene
    // has to be registered before it is loaded.
    World::reset();
    FrameTime::reset();
    World::registerScene("Game", 1, [](Node&) {});
    World::loadSceneNow("Game");
    node = Node::create("smash");
    animator = node->addComponent<Animator>();
  }
  void TearDown() override {
    World::reset();
    FrameTime::reset();
  }
  static void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      FrameTime::beginFrame(dt);
      World::update();
      World::lateUpdate();
      World::endFrame();
    }
  }
  Node* node = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, KeyframesBlendOrStepAndTheClipCompletesOnce) {
  float scale = 0, frame = -1;
  AnimState grow;
  grow.duration = 1;
  grow.tracks.push_back({{{0, 1}, {0.5f, 2}, {1, 1}}, false, [&](float v) { scale = v; }});
  // This track steps: at 0.25 + 0.125 = 0.375 s it still shows the key of 0.25 s, where a blend
  // would give 1.5.
  grow.tracks.push_back({{{0, 0}, {0.25f, 1}, {0.5f, 2}, {0.75f, 3}}, true, [&](float v) { frame = v; }});
  animator->addState("StartSmash", grow);
  int done = 0;
  ASSERT_TRUE(animator->play("StartSmash", [&] { ++done; }));
  EXPECT_EQ(scale, 1);  // the first pose is shown at once
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(scale, 1.5f);
  frames(1, 0.125f);
  EXPECT_FLOAT_EQ(frame, 1);  // held until the next key
  frames(1, 0.625f);
  EXPECT_FLOAT_EQ(scale, 1);
  EXPECT_FLOAT_EQ(frame, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(animator->isPlaying());
  frames(10, 0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(animator->play("Missing"));
}

TEST_F(AnimatorTest, LoopsCountedOrEndlessWithAFrameCallback) {
  std::vector<float> times;
  AnimState blink;
  blink.duration = 0.5f;
  blink.loops = 3;
  blink.onFrame = [&](float t) { times.push_back(t); };
  animator->addState("blink", blink);
  // The same local is reused with endless loops; "blink" must keep its own three.
  blink.loops = -1;
  animator->addState("idle", blink);

  int done = 0;
  animator->play("blink", [&] { ++done; });
  // Five frames make 1.25 s: two whole loops and 0.25 s of the third. The sixth reaches 1.5 s,
  // where the last callback gets the full 0.5 and not a wrapped 0.
  frames(5, 0.25f);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
  frames(1, 0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(times.back(), 0.5f);

  animator->play("idle", [&] { ++done; });
  frames(40, 0.25f);
  EXPECT_TRUE(animator->isPlaying());
  // Ends "idle" without calling its completion callback, so done stays at 1.
  animator->stop();
  frames(2, 0.25f);
  EXPECT_EQ(done, 1);
}

TEST_F(AnimatorTest, CallbacksMayChainStatesOrDestroyTheNode) {
  AnimState a, b;
  a.duration = 0.5f;
  b.duration = 0.5f;
  std::vector<std::string> seen;
  b.onFrame = [&](float t) {
    seen.push_back("b");
    if (t > 0.2f) node->destroy();
  };
  animator->addState("a", a);
  animator->addState("b", b);
  // Runs while the animator is still finishing "a", so the new state must survive the end of that
  // step.
  animator->play("a", [&] { animator->play("b"); });
  frames(2, 0.25f);
  EXPECT_EQ(animator->currentState(), "b");
  frames(5, 0.25f);  // b destroys the node on its second frame; nothing runs after
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace tf
