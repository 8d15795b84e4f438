/*
 * Plays the swaying leaves, the frame-by-frame sprite animator and the touch burst in a loaded
 * game scene and checks them against a clock that moves only when a test steps it. The fixture
 * builds the harness, attaches the tweens and loads the scene, whose callback hands over the root
 * under which the tests create their effects. A test then triggers an effect, steps a known number
 * of frames or seconds and reads rotation, sprite, alpha or particle count. The steps add up, so
 * changing one shifts the moment of every later check in that test.
 */
#include <gtest/gtest.h>

#include "board/block_looks.h"
#include "board/leafs_animation_controller.h"
#include "board/sprite_anim_controller.h"
#include "board/touch_burst.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"

namespace tf::test {
namespace {

class AnimationEffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    h_->loadScene("Game", [this](Node& r) { root = &r; });
  }
  void TearDown() override { h_.reset(); }
  Harness& h() { return *h_; }

  Node* root = nullptr;
  std::unique_ptr<Harness> h_;
};

TEST_F(AnimationEffectsTest, LeavesSwayOnlyInTheJewelTheme) {
  LeafsAnimationController* leaves = LeafsAnimationController::create(root);
  // Rotations are compared with these starting values, since the leaves need not begin at zero.
  std::vector<float> start;
  for (Node* l : leaves->leafImagesRectList) start.push_back(l->localRotation());
  BlockLooks::selectTheme(705);
  leaves->checkAndRunLeafAnim();
  EXPECT_TRUE(leaves->leafPanel->activeSelf());
  h().stepSeconds(1.2 + 0.02);  // the first legs of the short leaves are done
  EXPECT_NEAR(leaves->leafImagesRectList[1]->localRotation(), start[1] - 5, 0.01f);
  EXPECT_NEAR(leaves->leafImagesRectList[4]->localRotation(), start[4] - 5, 0.01f);
  h().stepSeconds(0.2);  // leaf 0 ends its leg and turns the group down again
  EXPECT_NEAR(leaves->leafImagesRectList[0]->localRotation(), start[0] - 3, 0.1f);
  h().stepSeconds(1.4);
  // Leaf 0 turns 3 degrees per leg of about 1.4 s. At 1.42 s it is at start - 3, at 2.82 s at
  // start - 6, and at 4.22 s back at start - 3.
  EXPECT_NEAR(leaves->leafImagesRectList[0]->localRotation(), start[0] - 6, 0.1f);
  EXPECT_NEAR(leaves->leafImagesRectList[5]->localRotation(), start[5] - 8, 0.1f);
  h().stepSeconds(1.4);  // and up again
  EXPECT_NEAR(leaves->leafImagesRectList[0]->localRotation(), start[0] - 3, 0.1f);
  // Away from the Jewel theme the leaves freeze where they are and hide.
  h().stepSeconds(0.5);
  BlockLooks::selectTheme(701);
  leaves->checkAndRunLeafAnim();
  float frozen = leaves->leafImagesRectList[2]->localRotation();
  EXPECT_FALSE(leaves->leafPanel->activeSelf());
  h().stepSeconds(2);
  EXPECT_EQ(leaves->leafImagesRectList[2]->localRotation(), frozen);
}

TEST_F(AnimationEffectsTest, SpriteAnimatorRunsWhileItsTargetIsShown) {
  Node* target = Node::create("Target", root);
  Node* holder = Node::create("Anim", root);
  Image* img = holder->addComponent<Image>();
  auto* anim = holder->addComponent<SpriteAnimController>();
  anim->targetObj = target;
  anim->image = img;
  anim->sprites = {"f0", "f1", "f2", "f3"};
  // Returns how many frames pass before the animation starts. The cap of 600 frames, 10 s, turns
  // an animator that does not start into a failed check instead of an endless loop.
  auto framesUntilRunning = [&] {
    int frames = 0;
    while (!anim->isAnimRunning && frames < 600) {
      h().step();
      ++frames;
    }
    return frames;
  };
  // 3.5 s is 210 frames, and the tolerance of 0.02 s allows one frame either way.
  EXPECT_NEAR(framesUntilRunning() / 60.0, 3.5, 0.02);  // the start-up delay
  EXPECT_EQ(img->sprite(), "f0");
  h().step(2);  // one frame time (0.033334 s): the first step shows frame 0 again
  EXPECT_EQ(img->sprite(), "f0");
  h().step(2);
  EXPECT_EQ(img->sprite(), "f1");
  target->setActive(false);  // a hidden target holds the frames
  h().step(20);
  EXPECT_EQ(img->sprite(), "f1");
  EXPECT_TRUE(anim->isAnimRunning);
  target->setActive(true);
  h().step(6);
  EXPECT_EQ(img->sprite(), "f3");
  h().step(2);
  EXPECT_FALSE(anim->isAnimRunning);
  EXPECT_EQ(anim->index, 0);
  // It asks again after the repeat delay.
  EXPECT_NEAR(framesUntilRunning() / 60.0, 3.5, 0.05);
}

TEST_F(AnimationEffectsTest, TouchBurstFadesAndBurstsOnHits) {
  Destroy* burst = Destroy::create(root);
  Node* button = Node::create("Button", root);
  button->setSize({200, 200});
  button->setLocalPosition(Vec3{300, 0, 0});
  // The image gives the button something for the press to hit.
  button->addComponent<Image>();
  auto alive = [&] {
    int n = 0;
    burst->Particles->forEachParticle([&](const Particle&) { ++n; });
    return n;
  };
  h().step();
  h().press(Vec2{-300, 0});  // on nothing: the sprite fades, no burst
  h().step();
  EXPECT_GT(burst->sprite->alpha(), 0.9f);
  h().stepSeconds(0.3);
  // The fade loses about 1.0 of alpha per second: after 0.3 s and one frame some 0.68 is left,
  // within 0.06 of 0.7.
  EXPECT_NEAR(burst->sprite->alpha(), 0.7f, 0.06f);
  EXPECT_EQ(alive(), 0);
  // The first press has to end before the second one can count as a new touch.
  h().release(Vec2{-300, 0});
  h().step();
  h().press(Vec2{300, 0});
  h().step(2);
  EXPECT_GT(alive(), 0);
  h().stepSeconds(1.1);
  EXPECT_EQ(burst->sprite->alpha(), 0);
}

}  // namespace
}  // namespace tf::test
