/*
 * Checks the view that turns the rules' slot states into visible blocks. A test plays the part of
 * the rules: it passes a reference and a state to sync, starts merges through the view, steps the
 * clock and looks at the block found by blockOf. A reference pairs a slot number with a
 * generation, so a slot can be reused without old references finding its new block. While a merge
 * runs, the view keeps receiving the rules' state but lets the animation decide what is shown.
 */
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "board/block_board_view.h"

namespace tf::test {
namespace {

using Place = BlockSlotState::Place;

class BlockBoardViewTest : public BlockFixture {
 protected:
  // The base set-up comes first because the view is built on its layer and controller.
  void SetUp() override {
    BlockFixture::SetUp();
    view = std::make_unique<BlockBoardView>(layer, layer, controller);
  }
  // The view goes before the base drops the harness, so it does not outlive the scene it was built
  // on.
  void TearDown() override {
    view.reset();
    BlockFixture::TearDown();
  }
  // A settled block at a cell. Columns and rows are 193 units apart: (0, 2) lies at (0, -482.5)
  // and (1, 2) at (0, -289.5).
  static BlockSlotState onBoard(int row, int col, int exp) {
    BlockSlotState s;
    s.place = Place::Board;
    s.row = row;
    s.col = col;
    s.exp = exp;
    s.position = {193.f * col - 386, -482.5f + 193.f * row};
    s.raycast = true;
    return s;
  }
  std::unique_ptr<BlockBoardView> view;
};

TEST_F(BlockBoardViewTest, BlocksFollowTheirSlots) {
  BlockRef a{0, 1};
  view->sync(a, onBoard(0, 2, 3));
  Block* b = view->blockOf(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->node()->name(), "[0, 2]");
  EXPECT_EQ(b->valueText->text(), "8");
  EXPECT_EQ(view->refOf(*b), a);
  BlockSlotState moved = onBoard(1, 2, 5);
  moved.scale = 0.5f;
  view->sync(a, moved);
  EXPECT_EQ(b->row, 1);
  EXPECT_EQ(b->ValueExp, 5);
  EXPECT_FLOAT_EQ(b->node()->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(b->node()->localPosition().y, moved.position.y);
  // A stale reference names nothing; a freed slot parks its block, and its next use starts afresh.
  EXPECT_EQ(view->blockOf({0, 2}), nullptr);
  // A default state stands for a freed slot.
  view->sync(a, {});
  EXPECT_FALSE(b->node()->activeSelf());
  EXPECT_EQ(b->row, -1);
  EXPECT_EQ(view->blockOf(a), nullptr);
  // Same slot, next generation: the parked block object is used again and must show nothing of its
  // former value, so the text is 2 and not 32.
  view->sync({0, 2}, onBoard(3, 3, 1));
  EXPECT_EQ(view->blockOf({0, 2}), b);
  EXPECT_TRUE(b->node()->activeSelf());
  EXPECT_EQ(b->valueText->text(), "2");
}

// The rules hold the new value from the moment of the merge; the block shows it at its own time.
TEST_F(BlockBoardViewTest, AMergeShowsTheNewValueInItsOwnTime) {
  struct Case {
    int theme;
    float length;
    // Frames during which the block must still show exponent 3 although sync already reports 4.
    // Zero skips the check, as the plain style of 701 sets the new value when the merge starts.
    int framesOldValueShows;
  };
  for (Case c : {Case{701, 0.36f, 0}, Case{702, 0.4f, 11}, Case{705, 0.48f, 9}}) {
    SCOPED_TRACE(c.theme);
    BlockLooks::selectTheme(c.theme);
    // The theme number makes the generation differ in each round (711, 712, 715), so slots 0 and 1
    // can be reused without matching an earlier reference.
    BlockRef anchor{0, 10u + static_cast<std::uint32_t>(c.theme)}, other{1, 10u + static_cast<std::uint32_t>(c.theme)};
    view->sync(anchor, onBoard(0, 1, 3));
    view->sync(other, onBoard(0, 2, 3));
    EXPECT_FLOAT_EQ(view->runMergeAnimation(4, anchor, {other}), c.length);
    BlockSlotState leaving = onBoard(-1, -1, 3);
    leaving.place = Place::Leaving;
    for (int f = 0; f < c.framesOldValueShows; ++f) {
      view->sync(anchor, onBoard(0, 1, 4));
      view->sync(other, leaving);
      h().step();
      EXPECT_EQ(view->blockOf(anchor)->ValueExp, 3) << f;
    }
    // Longer than the longest merge here, 0.48 s, so the next sync meets a finished animation.
    h().stepSeconds(0.55);
    view->sync(anchor, onBoard(0, 1, 4));
    EXPECT_EQ(view->blockOf(anchor)->ValueExp, 4);
    EXPECT_EQ(view->blockOf(anchor)->valueText->text(), "16");
    EXPECT_EQ(view->blockOf(anchor)->valueText->alpha(), 1);
    view->sync(anchor, {});
    view->sync(other, {});
    // Lets leftover effects run out before the next theme is selected.
    h().stepSeconds(1.2);
  }
}

TEST_F(BlockBoardViewTest, MergedAwayBlocksStayWithTheirAnimationUntilFreed) {
  BlockLooks::selectTheme(705);
  BlockRef anchor{0, 1}, other{1, 1};
  view->sync(anchor, onBoard(0, 1, 3));
  view->sync(other, onBoard(0, 2, 3));
  view->runMergeAnimation(4, anchor, {other});
  // With row and column -1 the helper yields the position (-579, -675.5). The block must ignore it
  // and follow its animation; otherwise the range check on x below would fail.
  BlockSlotState leaving = onBoard(-1, -1, 3);
  leaving.place = Place::Leaving;
  Block* b = view->blockOf(other);
  // 12 frames are 0.2 s, well inside the 0.48 s merge, so the block is between its own column at x
  // = 0 and the anchor's at x = -193.
  for (int f = 0; f < 12; ++f) {
    view->sync(other, leaving);
    h().step();
  }
  EXPECT_TRUE(b->node()->activeSelf());
  EXPECT_LT(b->node()->localPosition().x, 0.f);  // sliding toward the anchor in lane 1
  EXPECT_GT(b->node()->localPosition().x, -193.f);
}

TEST_F(BlockBoardViewTest, AThemeChangeReskinsTheShownBlocks) {
  BlockRef a{0, 1};
  view->sync(a, onBoard(0, 0, 4));
  BlockLooks::selectTheme(702);
  view->UpdateBlocksUI();
  // The expected look is asked for after the switch, so it is that of 702, and the block must have
  // it without another sync.
  expectColour(view->blockOf(a)->valueText->color(), BlockLooks::GetBlockTextColor(4));
  EXPECT_EQ(view->blockOf(a)->bgImage->sprite(), BlockLooks::getBlockSprite(0, 4));
}

// A theme picked while a plain merge slides: its tail parks, and the merged block ends in the
// new theme's look instead of the one it started with.
TEST_F(BlockBoardViewTest, AThemeChangeDuringAMergeEndsInTheNewLook) {
  for (int theme : {702, 704, 705}) {
    SCOPED_TRACE(theme);
    BlockLooks::selectTheme(701);
    BlockRef anchor{0, 20u + static_cast<std::uint32_t>(theme)}, other{1, 20u + static_cast<std::uint32_t>(theme)};
    view->sync(anchor, onBoard(0, 1, 3));
    view->sync(other, onBoard(0, 2, 3));
    view->runMergeAnimation(4, anchor, {other});
    // The merged-away slot is freed at once. In the plain style its block is already invisible and
    // separate tail objects show the slide, so those must finish without it.
    view->sync(other, {});
    // Four frames, about 0.07 s, leave the 0.36 s merge clearly unfinished when the theme changes.
    h().step(4);
    BlockLooks::selectTheme(theme);
    view->UpdateBlocksUI();
    h().stepSeconds(0.6);
    view->sync(anchor, onBoard(0, 1, 4));
    Block* b = view->blockOf(anchor);
    const BlockLook look = BlockLooks::GetBlockTheme(4);
    EXPECT_EQ(b->bgImage->sprite(), BlockLooks::getBlockSprite(look.bgSpriteId, 4));
    expectColour(b->bgImage->color(), look.bgColor);
    expectColour(b->valueText->color(), BlockLooks::GetBlockTextColor(4));
    for (MergeAnim* m : controller->others_mergeAnimObjs.objs) {
      EXPECT_TRUE(m->isFree);
      EXPECT_EQ(m->node()->localPosition().y, MergeAnim::parkedPosition.y);
    }
    view->sync(anchor, {});
  }
}

TEST_F(BlockBoardViewTest, StarsAndSoundsReachTheBlocks) {
  std::vector<BlockSfx> played;
  BlockLooks::setSfxPlayer([&](BlockSfx s) { played.push_back(s); });
  BlockRef a{0, 1};
  view->sync(a, onBoard(0, 0, 9));
  view->setupStarsOnMergeComp(a, true);
  EXPECT_TRUE(view->blockOf(a)->isStarAnimRunning);
  view->stopStarsAnimOnBlocks(a);
  EXPECT_FALSE(view->blockOf(a)->isStarAnimRunning);
  view->setupStarsOnMergeComp({0, 9}, true);  // stale: nothing
  view->placementSound();
  // Comparing the whole list also proves that the star calls played no sound.
  EXPECT_EQ(played, std::vector<BlockSfx>{BlockSfx::BlockPlaced});
}

}  // namespace
}  // namespace tf::test
