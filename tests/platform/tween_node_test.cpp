/*
 * Exercises the tween helpers that act on scene nodes and UI elements: moves, scales, turns,
 * punches, Bezier paths and fades, and what happens when the node or component is destroyed
 * meanwhile. The fixture loads an empty scene and steps frames by hand, while the last test lets
 * the main loop drive the tweens. World and TweenManager are static and are reset around each
 * test. A frame defaults to a sixtieth of a second, so 30 of them finish a half-second tween.
 */
#include <gtest/gtest.h>

#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween_node.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

class TweenNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    World::reset();
    TweenManager::reset();
    World::registerScene("Game", 1, [](Node&) {});
    World::loadSceneNow("Game");
  }
  void TearDown() override {
    // Tweens are dropped first, while the nodes they point at still exist.
    TweenManager::reset();
    World::reset();
  }
  // One frame in the engine's order: updates, tweens, late update, clean-up of the destroyed.
  static void frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) {
      World::update();
      TweenManager::update(dt, dt);
      World::lateUpdate();
      World::endFrame();
    }
  }
};

void expectVec(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(TweenNodeTest, MovesScalesAndTurnsReachTheirEnds) {
  Node* parent = Node::create("parent");
  parent->setLocalPosition(Vec3{100, 50, 0});
  parent->setLocalScale(2);
  Node* a = Node::create("a", parent);
  Node* b = Node::create("b", parent);
  a->setLocalRotation(30);
  b->setLocalPosition(Vec3{7, 8, 0});
  b->setLocalRotation(30);

  tween::move(a, {300, 250, 0}, 0.5f);
  tween::moveLocalY(b, -20, 0.5f);
  tween::scale(b, 0.5f, 0.5f);
  tween::rotateBy(a, -360, 0.5f);
  tween::rotate(b, 90, 0.5f);
  frames(30);
  expectVec(a->worldPosition(), {300, 250, 0});
  // The parent sits at (100, 50) with scale 2 and no rotation, so the local position is (300 -
  // 100) / 2 = 100 and (250 - 50) / 2 = 100.
  expectVec(a->localPosition(), {100, 100, 0});
  expectVec(b->localPosition(), {7, -20, 0});  // the other axes are kept
  expectVec(b->localScale(), {0.5f, 0.5f, 0.5f});
  // rotateBy adds to the start angle and the result is not wrapped: 30 - 360 = -330. rotate, used
  // on b, takes the end angle itself.
  EXPECT_NEAR(a->localRotation(), -330, 1e-3f);
  EXPECT_NEAR(b->localRotation(), 90, 1e-3f);

  tween::moveX(b, 0, 0.5f);
  tween::moveLocalX(a, 10, 0.5f);
  tween::scale(a, Vec3{1.02f, 1.19f, 1}, 0.5f);
  frames(30);
  EXPECT_NEAR(b->worldPosition().x, 0, 1e-3f);
  // moveX changes world x only, so the local y of -20 remains and gives 50 + 2 * -20 = 10 in world
  // space.
  EXPECT_NEAR(b->worldPosition().y, 50 - 40, 1e-3f);
  expectVec(a->localPosition(), {10, 100, 0});
  expectVec(a->localScale(), {1.02f, 1.19f, 1});
}

TEST_F(TweenNodeTest, PunchesReturnToTheirStart) {
  Node* n = Node::create("n");
  n->setLocalPosition(Vec3{5, 5, 0});
  n->setLocalRotation(10);
  tween::punchScale(n, {0.2f, 0.2f, 0}, 1.4f);
  tween::punchRotation(n, -20, 0.6f);
  tween::punchPosition(n, {-30, 0, 0}, 0.5f);
  frames(2);  // near the first crest of each
  EXPECT_GT(n->localScale().x, 1.05f);
  EXPECT_LT(n->localRotation(), 0.f);
  EXPECT_LT(n->localPosition().x, -15.f);
  // 2 + 83 frames are about 1.417 s, just past the longest punch of 1.4 s, so all three have
  // ended.
  frames(83);
  expectVec(n->localScale(), {1, 1, 1});
  EXPECT_NEAR(n->localRotation(), 10, 1e-4f);
  expectVec(n->localPosition(), {5, 5, 0});
}

TEST_F(TweenNodeTest, BezierMoveInParentSpaceEndsAtThePathEnd) {
  Node* parent = Node::create("parent");
  parent->setLocalPosition(Vec3{1000, 0, 0});
  Node* n = Node::create("n", parent);
  BezierPath path({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}});
  // With true the path is read in the parent's space: its end at x = 100 becomes 1000 + 100 = 1100
  // in the world.
  tween::moveBezier(n, path, 0.5f, true);
  frames(15);
  // Halfway along this symmetric curve is its crest, at y = 0.75 * 100 = 75.
  EXPECT_GT(n->localPosition().y, 50.f);
  frames(15);
  expectVec(n->localPosition(), {100, 0, 0});
  expectVec(n->worldPosition(), {1100, 0, 0});
}

TEST_F(TweenNodeTest, NodeDestroyedInsideATweenCallbackIsSafe) {
  Node* n = Node::create("n");
  Node* child = Node::create("child", n);
  int completions = 0;
  tween::scale(child, 2, 1).onComplete([&] { ++completions; });
  tween::move(n, {10, 0, 0}, 0.1f).onComplete([&] {
    ++completions;
    n->destroy();             // takes the child and its tweens with it
    tween::rotate(n, 45, 1);  // a tween on a dead node never runs
  });
  frames(120);  // the nodes' memory is gone after the first end of frame
  // Only the move completes. The child's one-second scale would also have ended within these two
  // seconds, so a count of 1 shows that it was dropped without its completion.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(TweenManager::activeCount(), 0u);
}

TEST_F(TweenNodeTest, CancelOfANodeStopsItsTweensOnly) {
  Node* a = Node::create("a");
  Node* b = Node::create("b");
  tween::moveLocalX(a, 100, 1);
  tween::moveLocalX(b, 100, 1);
  frames(30);
  TweenManager::cancel(a);
  frames(30);
  // The cancel leaves a at its halfway value instead of sending it back or on to the end.
  EXPECT_NEAR(a->localPosition().x, 50, 1e-2f);
  EXPECT_NEAR(b->localPosition().x, 100, 1e-4f);
}

TEST_F(TweenNodeTest, FadesOfImagesTextsAndGroups) {
  Node* panel = Node::create("panel");
  // Images and texts fade through their shared Graphic base; two texts stand in for both here.
  auto* group = panel->addComponent<CanvasGroup>();
  auto* tinted = Node::create("tint", panel)->addComponent<Text>();
  auto* label = Node::create("label", panel)->addComponent<Text>();
  tinted->setColor({1, 1, 1, 1});
  label->setColor({0, 0, 0, 0.5f});
  tween::alpha(group, 0, 0.5f);
  tween::color(tinted, Color{1, 0, 0, 0.5f}, 0.5f);
  tween::alpha(label, 1, 0.5f);
  frames(15);
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-3f);
  // Halfway, each channel is the mean of its two ends: green from 1 to 0 gives 0.5, alpha from 1
  // to 0.5 gives 0.75, and the label's alpha from 0.5 to 1 gives 0.75 as well.
  EXPECT_NEAR(tinted->color().g, 0.5f, 1e-3f);
  EXPECT_NEAR(tinted->color().a, 0.75f, 1e-3f);
  EXPECT_NEAR(label->alpha(), 0.75f, 1e-3f);
  frames(15);
  EXPECT_NEAR(group->alpha(), 0, 1e-4f);
  EXPECT_EQ(tinted->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_NEAR(label->alpha(), 1, 1e-4f);
  EXPECT_EQ(label->color().r, 0);  // an alpha fade keeps the colour
}

TEST_F(TweenNodeTest, FadesBelongToTheElementsNodeAndSurviveTheElementGoingAlone) {
  Node* panel = Node::create("panel");
  auto* tinted = panel->addComponent<Text>();
  tween::alpha(tinted, 0, 1);
  // The fade is filed under the node, not the component, so a query or cancel by node finds it.
  EXPECT_TRUE(TweenManager::isTweening(panel));
  frames(10);
  tinted->destroy();  // the component goes, its node stays: the fade must not touch it
  // 70 frames in all carry the fade past its one-second end, so an update that still reached the
  // destroyed Text would show up here.
  frames(60);
  TweenManager::cancel(panel);
  EXPECT_FALSE(TweenManager::isTweening(panel));
}

TEST_F(TweenNodeTest, MainLoopRunsTweensAndStaysAwakeOnlyWhileTheyRun) {
  MainLoop::reset();
  TweenManager::attachToMainLoop();
  Node* n = Node::create("n");
  tween::moveLocalX(n, 60, 0.5f);
  // A running tween wants the next frame at once, hence 0; the negative value at the end means
  // that nothing is waiting for a frame.
  EXPECT_EQ(MainLoop::secondsToNextFrame(), 0);
  for (int i = 0; i < 15; ++i) MainLoop::frame(1.0 / 60);
  EXPECT_NEAR(n->localPosition().x, 30, 1e-3f);
  for (int i = 0; i < 15; ++i) MainLoop::frame(1.0 / 60);
  EXPECT_NEAR(n->localPosition().x, 60, 1e-4f);
  EXPECT_LT(MainLoop::secondsToNextFrame(), 0);
  MainLoop::reset();
}

}  // namespace
}  // namespace tf
