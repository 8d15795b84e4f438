/*
 * Starts merge animations on blocks made by the fixture and checks the pooled visuals that play
 * them. The selected theme decides which of the controller's pools runMergeAnimation draws from,
 * so it is selected before the merge starts. A visual then goes from free to busy and, after
 * enough stepped frames, back to free at its parked position. The tests step time themselves, at
 * 60 frames a second, so the checks fall at known moments of an animation.
 */
#include <gtest/gtest.h>

#include "block_fixture.h"

namespace tf::test {
namespace {

using AnimationControllerTest = BlockFixture;

TEST_F(AnimationControllerTest, TailDirection) {
  struct Case {
    const char* name;
    int row, col;  // of the merging block; the anchor sits at (2, 2)
    float rotation;
    bool scaleX;  // doScaleX afterwards, starting from true
    bool scaleXFromFalse;
  };
  // Side lanes force doScaleX to true and a higher row forces it to false, whatever it was before;
  // a lower row leaves it as found, which is why each case is tried from both values.
  const Case cases[] = {
      {"lower lane", 2, 1, -90, true, true},
      {"higher lane", 2, 3, 90, true, true},
      {"same lane, higher row", 3, 2, -180, false, false},
      {"same lane, lower row", 1, 2, 0, true, false},
  };
  Block* anchor = makeBlock(2, 2, 5);
  // Makes sure the pool holds an object, so that front() is valid.
  controller->ensureFree(controller->others_mergeAnimObjs, 1);
  MergeAnim* anim = controller->others_mergeAnimObjs.objs.front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block* merging = makeBlock(c.row, c.col, 5);
    EXPECT_EQ(MergeAnim::tailRotation(2, 2, c.row, c.col), c.rotation);
    anim->doScaleX = true;
    anim->applyTailDirection(*anchor, *merging);
    EXPECT_EQ(anim->node()->localRotation(), c.rotation);
    EXPECT_EQ(anim->doScaleX, c.scaleX);
    anim->doScaleX = false;
    anim->applyTailDirection(*anchor, *merging);
    EXPECT_EQ(anim->doScaleX, c.scaleXFromFalse);
  }
}

TEST_F(AnimationControllerTest, PlainPoolGrowsToTheMergingCount) {
  BlockLooks::selectTheme(701);
  auto& pool = controller->others_mergeAnimObjs;
  // One object exists before the merge, so three merging blocks make the pool add two.
  EXPECT_EQ(controller->ensureFree(pool, 1), 1);
  Block* anchor = makeBlock(1, 2, 4);
  std::vector<Block*> merging = {makeBlock(1, 1, 4), makeBlock(1, 3, 4), makeBlock(0, 2, 4)};
  EXPECT_FLOAT_EQ(controller->runMergeAnimation(5, *anchor, merging), 0.36f);
  ASSERT_EQ(pool.objs.size(), 3u);
  EXPECT_EQ(AnimationController::freeCount(pool), 0);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    MergeAnim* m = pool.objs[i];
    EXPECT_EQ(m->node()->parent(), pool.parent);
    EXPECT_EQ(m->tailImage->sprite(), BlockLooks::blockMergeTailSprite());
    EXPECT_EQ(m->node()->localPosition().x, anchor->node()->localPosition().x);
    expectColour(m->tailImage->color(), BlockLooks::GetMergeTailColor(4));
  }
  // Objects are handed out in the order of the merging blocks: lane 1 is lower than the anchor's
  // lane 2, lane 3 is higher, and the last block shares the lane one row down.
  EXPECT_EQ(pool.objs[0]->node()->localRotation(), -90);
  EXPECT_EQ(pool.objs[1]->node()->localRotation(), 90);
  EXPECT_EQ(pool.objs[2]->node()->localRotation(), 0);
  // The tail slides to y 100 in 0.166667 s, then the visual is parked and free again.
  h().step(5);
  // Five frames are half of the slide: -65 + 165 * 0.5 = 17.5, with 2 units of tolerance.
  EXPECT_NEAR(pool.objs[0]->tailImage->node()->localPosition().y, -65 + 165 * 0.5f, 2);
  // Eleven frames in all make 0.183 s, just past the slide's end.
  h().step(6);
  for (MergeAnim* m : pool.objs) {
    EXPECT_TRUE(m->isFree);
    EXPECT_EQ(m->node()->localPosition().y, MergeAnim::parkedPosition.y);
  }
  // A second merge of three reuses them: pools never shrink and grow only when short.
  controller->runMergeAnimation(6, *anchor, merging);
  EXPECT_EQ(pool.objs.size(), 3u);
}

TEST_F(AnimationControllerTest, WoodFramesShowTheMergingValueAndSquashIt) {
  BlockLooks::selectTheme(702);
  Block* anchor = makeBlock(1, 2, 4);
  Block* merging = makeBlock(1, 1, 4);
  controller->runMergeAnimation(5, *anchor, {merging});
  auto& pool = controller->wood_mergeAnimObjs;
  ASSERT_EQ(pool.objs.size(), 1u);
  MergeAnim* m = pool.objs.front();
  EXPECT_FALSE(m->isFree);
  EXPECT_FALSE(m->doScaleX);  // the wood style always squashes vertically
  EXPECT_EQ(m->valueText->text(), BlockLooks::valueText(4));
  EXPECT_EQ(m->node()->localRotation(), -90);
  EXPECT_EQ(m->valueText->node()->worldRotation(), 0);  // upright
  auto frames = BlockLooks::woodAnimSprites();
  // Guards frames[2] and the step count below, which subtracts 6.
  ASSERT_GE(frames.size(), 6u);
  float y0 = m->valueText->node()->localPosition().y;
  // Frame i shows after i + 1 steps of 0.0166667 s: within the (i + 2)th frame of 1/60 s.
  h().step(4);
  EXPECT_EQ(m->tailImage->sprite(), frames[2]);
  EXPECT_FLOAT_EQ(m->valueText->node()->localScale().y, 0.7f);
  // The offsets of frames 0, 1 and 2 add up, so the text sits 15 above where it started.
  EXPECT_FLOAT_EQ(m->valueText->node()->localPosition().y, y0 + 0 + 5 + 10);
  h().step(3);  // frame 5: the text is gone
  EXPECT_EQ(m->valueText->text(), "");
  // Seven steps have reached frame 5, leaving size - 6 frames, and two extra steps let the last
  // one end. With 10 frames that is 6 more steps.
  h().step(static_cast<int>(frames.size()) - 6 + 2);
  EXPECT_TRUE(m->isFree);
  EXPECT_EQ(m->node()->localPosition().y, MergeAnim::parkedPosition.y);
}

TEST_F(AnimationControllerTest, JewelUsesOneBurstWhateverTheCountAndStaysBusyFor1200ms) {
  BlockLooks::selectTheme(705);
  Block* anchor = makeBlock(1, 2, 4);
  std::vector<Block*> merging = {makeBlock(1, 1, 4), makeBlock(1, 3, 4), makeBlock(2, 2, 4)};
  EXPECT_FLOAT_EQ(controller->runMergeAnimation(5, *anchor, merging), 0.48f);
  auto& pool = controller->jewel_mergeAnimObjs;
  ASSERT_EQ(pool.objs.size(), 1u);
  MergeAnim* m = pool.objs.front();
  EXPECT_FALSE(m->isFree);
  // The single burst takes its x from the first merging block, in lane 1, not from the anchor.
  EXPECT_EQ(m->node()->localPosition().x, merging[0]->node()->localPosition().x);
  Color c1 = BlockLooks::GetMergeTailColor(4);
  expectColour(m->jewelParticles->settings().color.min, c1);
  expectColour(m->smokeParticles->settings().colorOverLifetime.colors.back().color, BlockLooks::GetMergeTailColor(5));
  h().step(2);
  int alive = 0;
  m->jewelParticles->forEachParticle([&](const Particle&) { ++alive; });
  EXPECT_GT(alive, 0);
  // The merged blocks slide onto the anchor while they fade.
  h().stepSeconds(0.36);
  for (Block* b : merging) {
    EXPECT_NEAR(b->node()->localPosition().x, anchor->node()->localPosition().x, 0.5f);
    EXPECT_NEAR(b->node()->localPosition().y, anchor->node()->localPosition().y, 0.5f);
    EXPECT_NEAR(b->valueText->alpha(), 0, 0.01f);
  }
  // Subtracting the two spans already stepped puts the clock at 1.15 s, just short of the 1.2 s
  // release.
  h().stepSeconds(1.15 - 0.36 - 2.0 / 60);
  EXPECT_FALSE(m->isFree);
  // A merge during the busy time takes a second object.
  controller->runMergeAnimation(6, *anchor, {merging[0]});
  EXPECT_EQ(pool.objs.size(), 2u);
  // At 1.25 s the first object is released, while the second has been busy for only 0.1 s.
  h().stepSeconds(0.1);
  EXPECT_TRUE(m->isFree);
  EXPECT_EQ(m->node()->localPosition().y, MergeAnim::parkedPosition.y);
}

}  // namespace
}  // namespace tf::test
