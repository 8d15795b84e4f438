// The small pointing-hand hint: exactly two gestures, and none once it is hidden.
#include <gtest/gtest.h>

#include "platform/node.h"
#include "platform/tween.h"
#include "support/harness.h"
#include "ui/hand_move_controller.h"

namespace tf::test {
namespace {

class HandMoveControllerTest : public ::testing::Test {
 protected:
  // The distance between the two points matters: Start at (300, -300) lies far outside the
  // half-unit tolerance around Target at (-200, 100), so a hand waiting at the start is not taken
  // for an arrival.
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    harness->loadScene("Hint", [this](Node& root) {
      Node* start = Node::create("Start", &root);
      start->setLocalPosition(Vec2{300, -300});
      Node* target = Node::create("Target", &root);
      target->setLocalPosition(Vec2{-200, 100});
      Node* hand = Node::create("HandImage", &root);
      Node* circle = Node::create("Circle", &root);
      hint = root.addComponent<HandMoveController>();
      hint->handImage = hand;
      hint->circleImage = circle;
      hint->startPosRef = start;
      hint->targetObject = target;
    });
    harness->step();
  }
  // Arrivals of the visible hand at the target over `seconds`.
  int arrivals(double seconds) {
    int n = 0;
    bool there = false;
    for (double t = 0; t < seconds; t += Harness::kFrame) {
      harness->step();
      Vec3 p = harness->position("HandImage");
      bool now = harness->active("HandImage") && std::abs(p.x + 200) < 0.5f && std::abs(p.y - 100) < 0.5f;
      // Counts only the frame on which the hand enters the target area. A hand resting there for
      // many frames adds one, and it has to leave or be hidden before it can count again.
      n += now && !there;
      there = now;
    }
    return n;
  }
  std::unique_ptr<Harness> harness;
  HandMoveController* hint = nullptr;
};

TEST_F(HandMoveControllerTest, ShowsTwoGesturesThenHides) {
  hint->showHand();
  // showHand only starts the sequence: both images are still inactive when it returns, and the
  // hand appears in a later frame.
  EXPECT_FALSE(harness->active("HandImage"));
  EXPECT_FALSE(harness->active("Circle"));
  EXPECT_EQ(arrivals(12), 2);
  EXPECT_FALSE(harness->active("HandImage"));
}

TEST_F(HandMoveControllerTest, StopsAtOnceWhenHidden) {
  hint->showHand();
  harness->stepSeconds(1.4);  // mid-move
  ASSERT_TRUE(harness->active("HandImage"));
  hint->hideHand();
  EXPECT_FALSE(harness->active("HandImage"));
  // Eight further seconds without an arrival show that neither the interrupted move nor a second
  // gesture carries on.
  EXPECT_EQ(arrivals(8), 0);
  EXPECT_FALSE(harness->active("HandImage"));
}

}  // namespace
}  // namespace tf::test
