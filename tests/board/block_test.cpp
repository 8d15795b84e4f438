/*
 * Checks a single block: its look for a value, its merge animation in several themes, moves,
 * removal, stars and pointer input. Most tests make blocks through the fixture, start something on
 * the block or the controller, and step the clock to frames where the expected state can be worked
 * out. One step is 1/60 s, so a tween that lasts slightly longer than a whole number of frames
 * finishes one step later. The theme, sound player, pool return, input sink and user profile are
 * shared by all blocks, so a test sets those it depends on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "block_fixture.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/input.h"

namespace tf::test {
namespace {

using BlockTest = BlockFixture;

TEST_F(BlockTest, LooksByExponent) {
  struct Case {
    int exp;
    bool infinity;
  };
  // 607 and 608 sit on either side of the switch from a number to the infinity image.
  for (Case c : {Case{1, false}, Case{11, false}, Case{607, false}, Case{608, true}}) {
    SCOPED_TRACE(c.exp);
    Block* b = makeBlock(0, 0, c.exp);
    EXPECT_EQ(b->valueText->text(), BlockLooks::valueText(c.exp));
    expectColour(b->bgImage->color(), BlockLooks::GetBlockTheme(c.exp).bgColor);
    if (c.infinity) {
      // The string is still set for an infinity block, but it is transparent and the image is what
      // shows.
      EXPECT_EQ(b->valueText->text(), "∞");
      EXPECT_EQ(b->valueText->alpha(), 0);
      expectColour(b->InfinityImg->color(), BlockLooks::GetInfinityColor(608));
    } else {
      EXPECT_NE(b->valueText->text(), "∞");
      EXPECT_EQ(b->InfinityImg->alpha(), 0);
      expectColour(b->valueText->color(), BlockLooks::GetBlockTextColor(c.exp));
    }
  }
  EXPECT_EQ(makeBlock(0, 0, 1)->valueText->text(), "2");
}

TEST_F(BlockTest, HiddenUpdateKeepsTheOldTints) {
  Block* b = makeBlock(2, 3, 3);
  Color oldBg = b->bgImage->color();
  // The second argument asks for a hidden update: value, text and stored theme change at once,
  // while the background keeps its tint and the text turns transparent, so that an animation can
  // bring in the new look.
  b->SetValue(4, true);
  expectColour(b->bgImage->color(), oldBg);
  EXPECT_EQ(b->ValueExp, 4);
  EXPECT_EQ(b->Value, 16);
  EXPECT_EQ(b->valueText->text(), BlockLooks::valueText(4));
  EXPECT_EQ(b->valueText->alpha(), 0);
  EXPECT_EQ(b->InfinityImg->alpha(), 0);
  EXPECT_EQ(b->blockTheme, BlockLooks::GetBlockTheme(4));
}

TEST_F(BlockTest, CellNamesTheObjectAndDeInitParksIt) {
  Block* b = makeBlock(2, 3, 5);
  EXPECT_EQ(b->node()->name(), "[2, 3]");
  b->DeInit();
  EXPECT_EQ(b->node()->name(), "[-1, -1]");
  EXPECT_EQ(b->row, -1);
  EXPECT_EQ(b->col, -1);
  EXPECT_EQ(b->ValueExp, 0);
  // A parked block has the value 0, not 2 to the power 0, so it cannot pass for a block of value
  // 1.
  EXPECT_EQ(b->Value, 0);
  EXPECT_EQ(b->valueText->text(), "");
  EXPECT_EQ(b->bgImage->alpha(), 0);
}

// Merge lengths and the anchor's own timeline, per theme.
TEST_F(BlockTest, MergeLengthPerTheme) {
  struct Case {
    int theme;
    float length;
  };
  for (Case c : {Case{701, 0.36f}, Case{702, 0.4f}, Case{703, 0.36f}, Case{704, 0.36f}, Case{705, 0.48f}}) {
    SCOPED_TRACE(c.theme);
    BlockLooks::selectTheme(c.theme);
    Block* anchor = makeBlock(0, 1, 3);
    Block* other = makeBlock(0, 2, 3);
    EXPECT_FLOAT_EQ(controller->runMergeAnimation(4, *anchor, {other}), c.length);
    // Longer than any of the merges, so one theme's tweens are over before the next is selected.
    h().stepSeconds(1.3);
  }
}

TEST_F(BlockTest, PlainStyleTimeline) {
  BlockLooks::selectTheme(701);
  Block* anchor = makeBlock(0, 1, 3);
  Block* other = makeBlock(1, 1, 3);
  int done = 0;
  controller->runMergeAnimation(4, *anchor, {other}, [&] { ++done; });
  // In this style the text changes at once but starts out transparent, which is why the probes
  // follow its alpha.
  EXPECT_EQ(anchor->valueText->text(), BlockLooks::valueText(4));
  EXPECT_EQ(anchor->bgImage->sprite(), BlockLooks::blockMergeSprite());
  EXPECT_EQ(other->bgImage->alpha(), 0);
  // The expected state at one frame, counted from the start of the merge. At frame 13 the text has
  // had 6 of its 12 frames, hence 0.5, and the swell 5 of its 6: 1 + 0.17 * sin(75 degrees) =
  // 1.1642. At frame 17 the shrink is half done: 1.17 - 0.17 * sin(45 degrees) = 1.0498.
  struct Probe {
    int frame;
    float textAlpha;
    float scale;
  };
  // Text fades in over 12 frames after 7; the punch starts after 8 frames and swells for 6
  // (ease-out-sine), then shrinks back for 6.
  const Probe probes[] = {
      {7, 0, 1}, {8, 1.f / 12, 1}, {13, 0.5f, 1.1642f}, {14, 7.f / 12, 1.17f}, {17, 10.f / 12, 1.0498f}, {19, 1, 1.0f}};
  int frame = 0;
  for (const Probe& p : probes) {
    // Probe frames are absolute, so just the difference is stepped; they have to stay in rising
    // order.
    h().step(p.frame - frame);
    frame = p.frame;
    SCOPED_TRACE(frame);
    EXPECT_NEAR(anchor->valueText->alpha(), p.textAlpha, 0.02f);
    EXPECT_NEAR(anchor->body->localScale().x, p.scale, 0.02f);
    EXPECT_EQ(done, 0);
  }
  // Frame 20 is at 0.33333 s, a hair before the end of the cross-fade, so completion falls on
  // frame 21.
  h().step(2);  // the tint cross-fade ends at 0.33334 s
  EXPECT_EQ(done, 1);
  EXPECT_EQ(anchor->bgImage->sprite(), BlockLooks::getBlockSprite(0, 4));
  expectColour(anchor->bgImage->color(), BlockLooks::GetBlockTheme(4).bgColor);
  expectColour(anchor->valueText->color(), BlockLooks::GetBlockTextColor(4));
  EXPECT_FLOAT_EQ(anchor->body->localScale().x, 1);
}

TEST_F(BlockTest, PlainStyleCrossFadesFromTheOldTint) {
  BlockLooks::selectTheme(701);
  Block* anchor = makeBlock(0, 1, 3);
  Block* other = makeBlock(0, 0, 3);
  Color oldBg = anchor->bgImage->color();
  Color newBg = BlockLooks::GetBlockTheme(4).bgColor;
  controller->runMergeAnimation(4, *anchor, {other});
  // Ten frames are half of the 0.33334 s cross-fade, so each channel should be near the mean of
  // the old and new tints.
  h().step(10);
  Color mid = anchor->bgImage->color();
  EXPECT_NEAR(mid.r, (oldBg.r + newBg.r) / 2, 0.06f);
  EXPECT_NEAR(mid.g, (oldBg.g + newBg.g) / 2, 0.06f);
  EXPECT_NEAR(mid.b, (oldBg.b + newBg.b) / 2, 0.06f);
}

TEST_F(BlockTest, WoodStyleShowsTheNewValueAtTwelveFrames) {
  BlockLooks::selectTheme(702);
  Block* anchor = makeBlock(0, 1, 3);
  Block* other = makeBlock(0, 2, 3);
  int done = 0;
  controller->runMergeAnimation(4, *anchor, {other}, [&] { ++done; });
  // Unlike the plain style, the old value stays on the block while its text fades out.
  EXPECT_EQ(anchor->ValueExp, 3);
  EXPECT_EQ(other->bgImage->alpha(), 0);
  h().step(11);
  EXPECT_EQ(anchor->ValueExp, 3);
  EXPECT_EQ(anchor->valueText->text(), BlockLooks::valueText(3));
  EXPECT_LT(anchor->valueText->alpha(), 0.3f);
  // 12 frames of 0.016667 s end within the 13th frame of 1/60 s.
  h().step(2);
  EXPECT_EQ(anchor->ValueExp, 4);
  EXPECT_EQ(anchor->valueText->text(), BlockLooks::valueText(4));
  EXPECT_FLOAT_EQ(anchor->valueText->alpha(), BlockLooks::GetBlockTextColor(4).a);
  h().step(3);  // 10 frames of wait and 6 of swell
  EXPECT_NEAR(anchor->body->localScale().x, 1.17f, 0.02f);
  EXPECT_EQ(done, 0);
  // This reaches frame 21, or 0.35 s. The completion callback thus comes before the 0.4 s that the
  // controller returns as the merge length.
  h().step(5);
  EXPECT_EQ(done, 1);
}

TEST_F(BlockTest, JewelStyleTimeline) {
  BlockLooks::selectTheme(705);
  Block* anchor = makeBlock(0, 1, 3);
  Block* other = makeBlock(0, 2, 3);
  int done = 0;
  EXPECT_FLOAT_EQ(controller->runMergeAnimation(4, *anchor, {other}, [&] { ++done; }), 0.48f);
  h().step(9);  // 0.15 s
  EXPECT_EQ(anchor->ValueExp, 3);
  // Fits a linear fall from 1 to 0.2 over 0.16 s: at 0.15 s a sixteenth of the way is left, which
  // gives 0.25.
  EXPECT_NEAR(anchor->bgImage->alpha(), 0.2f + 0.8f / 16, 0.06f);
  h().step(1);  // 0.1667 s
  EXPECT_EQ(anchor->ValueExp, 4);
  expectColour(anchor->bgImage->color(), {1, 1, 1, 1});
  // The merging block slides onto the anchor and fades away.
  h().step(12);
  EXPECT_NEAR(other->node()->localPosition().x, anchor->node()->localPosition().x, 1);
  EXPECT_NEAR(other->bgImage->alpha(), 0, 0.01f);
  h().step(6);  // 0.4667 s
  EXPECT_EQ(done, 0);
  // Frame 28 is still short of the 0.48 s length and frame 29 is past it, so the callback runs
  // exactly there.
  h().step(1);  // 0.4833 s
  EXPECT_EQ(done, 1);
  h().stepSeconds(0.2);
  EXPECT_FLOAT_EQ(anchor->body->localScale().x, 1);
}

TEST_F(BlockTest, MoveFinishesTheRunningTweensFirst) {
  BlockLooks::selectTheme(701);
  Block* anchor = makeBlock(0, 1, 3);
  Block* other = makeBlock(0, 2, 3);
  int done = 0;
  controller->runMergeAnimation(4, *anchor, {other}, [&] { ++done; });
  h().step(3);
  // Moving in the middle of a merge completes the running tweens at once, callback included, so
  // code waiting for the merge is not left hanging.
  anchor->move(Vec3{0, 100, 0}, false);
  EXPECT_EQ(done, 1);
  h().stepSeconds(anchor->moveAnimTime + 0.02);
  EXPECT_NEAR(anchor->node()->localPosition().y, 100, 0.01f);
  anchor->move(Vec3{5, 6, 0}, true);
  // The immediate form sets the position in the call itself; no step is needed.
  EXPECT_EQ(anchor->node()->localPosition().x, 5);
}

TEST_F(BlockTest, PlaceMovesWithTheSound) {
  std::vector<BlockSfx> played;
  BlockLooks::setSfxPlayer([&](BlockSfx s) { played.push_back(s); });
  Block* b = makeBlock(0, 0, 2);
  b->place(Vec3{10, 20, 0}, 0.2f);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], BlockSfx::BlockPlaced);
  h().stepSeconds(0.1);
  float y = b->node()->localPosition().y;
  // The block starts at -482.5, so halfway is -231.25. After half the time ease-out-sine has
  // covered about 71 percent, which puts it near -127.
  EXPECT_GT(y, (-482.5f + 20) / 2);  // past halfway: ease-out-sine
  EXPECT_LT(y, 20);
  h().stepSeconds(0.12);
  EXPECT_NEAR(b->node()->localPosition().y, 20, 0.01f);
}

TEST_F(BlockTest, EliminateStopsStarsAndReturnsToThePoolBeforeItsCompletion) {
  Block* b = makeBlock(1, 1, 608);
  b->setupStarsOnInit();
  EXPECT_TRUE(b->isStarAnimRunning);
  int returned = 0;
  // Takes the place of the pool and counts the blocks handed back to it.
  Block::setPoolReturn([&](Block& blk) {
    ++returned;
    blk.node()->setActive(false);
  });
  bool sawParked = false;
  // The callback inspects the block when it runs: by then it must have been returned once and have
  // lost its cell and value. Code in such a callback therefore can't read the old value from the
  // block.
  b->eliminate([&] { sawParked = returned == 1 && b->row == -1 && b->col == -1 && b->ValueExp == 0; });
  EXPECT_FALSE(b->isStarAnimRunning);
  // Elimination takes the stars away at once, unlike the timed stop after a combo, which shrinks
  // them.
  EXPECT_EQ(b->stars[0]->localScale().x, 0);
  // After 8 frames, 0.13 s, the block is still visible; after 16, 0.27 s, it has been parked.
  h().step(8);
  EXPECT_GT(b->node()->localScale().x, 0.f);
  h().step(8);
  EXPECT_TRUE(sawParked);
}

TEST_F(BlockTest, StarRules) {
  auto profile = std::make_shared<UserProfile>();
  // The player's best exponent, with which the merged block is compared.
  profile->exp = 12;
  Globals::userProfile = profile;
  struct Case {
    const char* name;
    int exp;
    bool isCombo;
    bool twinkles;
    // A combo below the best twinkles for 3 s. A block at or above the best keeps twinkling, combo
    // or not.
    bool stopsAfter3s;
  };
  const Case cases[] = {
      {"plain merge below best", 8, false, false, false},
      {"combo below best", 8, true, true, true},
      {"best block without combo", 12, false, true, false},
      {"best block in a combo", 13, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block* b = makeBlock(0, 0, c.exp);
    b->setupStarsOnMergeComp(c.isCombo);
    EXPECT_EQ(b->isStarAnimRunning, c.twinkles);
    h().stepSeconds(3.05);
    EXPECT_EQ(b->isStarAnimRunning, c.twinkles && !c.stopsAfter3s);
    if (c.stopsAfter3s) {
      // At 3.05 s the shrink has run for about 0.05 s: the running flag is already off while the
      // stars can still be seen.
      EXPECT_GT(b->stars[0]->localScale().x, 0.f);  // the stop shrinks over 0.33 s
      h().stepSeconds(0.35);
      EXPECT_EQ(b->stars[0]->localScale().x, 0.f);
    }
    // Stopping must also be harmless for a block whose stars are not running, as in the first
    // case.
    b->stopStarsAnimOnBlocks();
    EXPECT_FALSE(b->isStarAnimRunning);
  }
  // Without a profile the best is 0: only combos twinkle, and only for 3 s.
  Globals::userProfile = nullptr;
  Block* b = makeBlock(0, 0, 20);
  b->setupStarsOnMergeComp(false);
  // Exponent 20 is above a best of 0, yet without a profile it doesn't count as a best block.
  EXPECT_FALSE(b->isStarAnimRunning);
  b->setupStarsOnMergeComp(true);
  // A nonzero id means that the delayed stop has been scheduled.
  EXPECT_NE(b->delayedStopStarsAnimId, 0u);
}

TEST_F(BlockTest, PointerEventsGoToTheBoard) {
  // Records the order of the events and the position of the press, and stands in for the board.
  struct Sink : BlockInputSink {
    std::vector<std::string> seen;
    Block* clicked = nullptr;
    void onMouseDown(Vec2 at) override {
      seen.push_back("down");
      where = at;
    }
    void onMouseDrag(Vec2) override { seen.push_back("drag"); }
    void onMouseUp(Vec2) override { seen.push_back("up"); }
    Vec2 where{};
    void onBlockClick(Block& b) override {
      seen.push_back("click");
      clicked = &b;
    }
  } sink;
  Block::setInputSink(&sink);
  Block* b = makeBlock(2, 2, 4);
  h().step();
  // The centre of cell (2, 2): x is 193 * 2 - 386 = 0 and y is -482.5 + 193 * 2 = -96.5.
  h().tap(Vec2{0, -482.5f + 386});
  // The click follows the release, and a tap without movement sends no drag.
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(sink.clicked, b);
  EXPECT_NEAR(sink.where.y, -482.5f + 386, 1);
  // With raycasts off the block gets no pointer events, so the same tap must leave the list empty.
  b->setRaycast(false);
  sink.seen.clear();
  h().tap(Vec2{0, -482.5f + 386});
  EXPECT_TRUE(sink.seen.empty());
  // The sink is a local object behind a shared pointer, so it has to be taken out before the test
  // returns.
  Block::setInputSink(nullptr);
}

}  // namespace
}  // namespace tf::test
