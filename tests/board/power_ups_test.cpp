// The hammer, the swap and the undo on the board rules: what each changes on the board, when
// its price is charged, and what is refused.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "tests/board/board_fixture.h"

namespace tf::test {
namespace {

// Counts the charge callbacks instead of setting a flag, so a test can tell a second charge from
// the first and can see at which moment a charge arrives.
class ChargingHooks : public RecordingHooks {
 public:
  int destroyCharges = 0, swapCharges = 0, undoCharges = 0;
  void onPowerUpDestroyAvailed() override { ++destroyCharges; }
  void onPowerUpSwapAvailed() override { ++swapCharges; }
  void onPowerUpUndoAvailed() override { ++undoCharges; }
};

// The board here reports to charging, so these tests read their events there. The counters carry
// on when one test calls begin() more than once.
class PowerUpTest : public BoardTest {
 protected:
  // Builds a fresh board over the given rows, listed from row 0 with one column per lane, and
  // points the hooks and the view at it before start(). The last second outlasts the 0.25 s wait
  // before the descent, so the current block has normally left its dock when a test takes over.
  GameCoreRules& begin(const std::vector<std::vector<int>>& rows, int current) {
    board = std::make_unique<GameCoreRules>(charging, view, random, GameCore::boardSettings());
    charging.board = board.get();
    view.board = board.get();
    fill(rows);
    charging.startExp = current;
    board->start();
    settle();
    advance(1);
    return *board;
  }
  // Runs the clock until the open power-up has closed and its cycle completed.
  void finish() {
    // The cap of 100 rounds keeps a power-up that never closes from hanging the test; the caller's
    // own checks then fail. When nothing is open or running, no time passes.
    for (int i = 0; i < 100 && (board->isPowerUpActive() || board->isCycleRunning()); ++i) {
      advance(0.1);
      settle();
    }
  }
  ChargingHooks charging;
};

TEST_F(PowerUpTest, HammerDestroysTheTappedBlockAndTheLaneClosesUp) {
  // Lane 0 holds 2, 5, 2 from the bottom and lane 1 holds 4, 6. Taking out the 5 is what brings
  // the two 2s together, and the current 9 matches nothing.
  begin({{2, 4}, {5, 6}, {2}}, 9);
  const BoardState before = board->boardState();
  board->onPowerUpDestroyClick();
  ASSERT_TRUE(board->isPowerUpActive());
  EXPECT_EQ(board->activePowerUpType(), PowerUpType::Destroy);
  board->onBlockClick(board->newBlock());  // the current block cannot be picked
  EXPECT_TRUE(board->powerUpOverlay().picking);
  board->onBlockClick(board->cell(1, 0));
  EXPECT_FALSE(board->powerUpOverlay().picking);
  // This tap aims at the 4 in lane 1, which must still be there at the end.
  board->onBlockClick(board->cell(0, 1));  // one blow per opening
  // The extra 0.01 s steps just past the blow while the effect is still running, so the emptied
  // cell and the missing charge can be seen together.
  advance(GameCoreRules::hammerFlyTime + GameCoreRules::hammerStrikeTime + 0.01);
  EXPECT_EQ(board->cellExp(1, 0), 0) << "the cell empties at the blow";
  EXPECT_EQ(charging.destroyCharges, 0) << "charged only when the effect has ended";
  finish();
  EXPECT_EQ(charging.destroyCharges, 1);
  // The 2 above fell onto the 2 below and merged: the pass after the blow ran.
  EXPECT_EQ(board->cellExp(0, 0), 3);
  EXPECT_EQ(board->cellExp(1, 0), 0);
  EXPECT_EQ(board->cellExp(0, 1), 4);
  EXPECT_EQ(board->cellExp(1, 1), 6);
  EXPECT_EQ(board->boardState().currentExp, before.currentExp);
  EXPECT_FALSE(board->isPowerUpActive());
  EXPECT_EQ(board->activePowerUpType(), PowerUpType::None);
}

TEST_F(PowerUpTest, HammerClosedWithoutUseChargesNothingAndRunsAPass) {
  begin({{2, 4}}, 9);
  const BoardState before = board->boardState();
  board->onPowerUpDestroyClick();
  Vec2 held = board->blockPosition(board->newBlock());
  advance(2);
  EXPECT_EQ(board->blockPosition(board->newBlock()), held) << "the current block waits while the overlay is open";
  // The clock does not move between this reading and the next, so the completion has to come from
  // within onPowerUpBack() itself. The 2 and the 4 give the pass nothing to merge or wait for.
  int enabled = charging.inputsEnabledEvents;
  board->onPowerUpBack();
  EXPECT_GT(charging.inputsEnabledEvents, enabled) << "the pass completed at once";
  EXPECT_FALSE(board->isPowerUpActive());
  advance(1);
  EXPECT_NE(board->blockPosition(board->newBlock()), held) << "the descent goes on";
  EXPECT_EQ(charging.destroyCharges, 0);
  EXPECT_EQ(board->boardState().cells, before.cells);
}

TEST_F(PowerUpTest, TapsWhileInputIsOffAreIgnored) {
  begin({{2, 4}}, 9);
  board->onPowerUpDestroyClick();
  // No time passes before input is switched on again, so the failsafe plays no part. The refused
  // tap must not use up the opening: the same block is accepted afterwards.
  board->disableInputs();
  board->onBlockClick(board->cell(0, 0));
  EXPECT_TRUE(board->powerUpOverlay().picking);
  board->enableInputs();
  board->onBlockClick(board->cell(0, 0));
  EXPECT_FALSE(board->powerUpOverlay().picking);
}

TEST_F(PowerUpTest, SwapExchangesTwoBlocksAndTheMergesFollow) {
  // The 3 at row 1 of lane 0 and the 3 at row 0 of lane 1 touch only diagonally, so nothing merges
  // at the start. The swap brings the first one down to row 0, beside the other.
  begin({{2, 3}, {3}}, 9);
  BlockRef low = board->cell(0, 0);
  BlockRef high = board->cell(1, 0);
  board->onPowerUpSwapClick();
  board->onBlockClick(low);
  board->onBlockClick(low);  // the first pick cannot be the second
  EXPECT_EQ(board->powerUpOverlay().selectedBlocks.size(), 1u);
  board->onBlockClick(high);
  board->onBlockClick(board->cell(0, 1));  // a third tap is ignored
  ASSERT_EQ(board->powerUpOverlay().selectedBlocks, (std::vector<BlockRef>{low, high}));
  advance(GameCoreRules::swapBounceTime + 0.01);
  EXPECT_EQ(board->cell(0, 0), high);
  EXPECT_EQ(board->cell(1, 0), low);
  EXPECT_EQ(charging.swapCharges, 0);
  finish();
  EXPECT_EQ(charging.swapCharges, 1);
  // The 3 that came down merged with its neighbour into a 4; the 2 stays.
  std::multiset<int> left;
  // Collects values without their cells, so the check holds wherever the merged block and the 2
  // come to rest. Row 6, the overflow row, is included.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (board->cellExp(r, c)) left.insert(board->cellExp(r, c));
  EXPECT_EQ(left, (std::multiset<int>{2, 4}));
}

TEST_F(PowerUpTest, SwapClosedWithoutUseChargesNothing) {
  begin({{2, 3}}, 9);
  board->onPowerUpSwapClick();
  board->onBlockClick(board->cell(0, 0));
  board->onPowerUpBack();
  finish();
  EXPECT_EQ(charging.swapCharges, 0);
  EXPECT_EQ(board->cellExp(0, 0), 2);
  EXPECT_EQ(board->cellExp(0, 1), 3);
}

TEST_F(PowerUpTest, UndoReturnsTheLastPlacementToTheDock) {
  begin({{2, 4}}, 7);
  const BoardState before = board->boardState();
  // Lanes 2 and 4 are empty, so the 7 merges with nothing and its placement can still be taken
  // back.
  ASSERT_TRUE(place(3));
  EXPECT_FALSE(board->onPowerUpUndoClick()) << "refused while the placement's cycle runs";
  EXPECT_EQ(charging.undoCharges, 0);
  settle();
  ASSERT_EQ(board->cellExp(0, 3), 7);
  ASSERT_TRUE(board->onPowerUpUndoClick());
  EXPECT_EQ(charging.undoCharges, 1) << "charged when the undo starts";
  EXPECT_EQ(board->cellExp(0, 3), 0);
  EXPECT_FALSE(board->onPowerUpUndoClick()) << "one undo at a time";
  // The two steps, 0.05 s short of the move time and then 0.01 s beyond it, bracket the moment the
  // undo closes.
  advance(GameCoreRules::undoMoveTime - 0.05);
  EXPECT_TRUE(board->isPowerUpActive());
  advance(0.06);
  EXPECT_FALSE(board->isPowerUpActive());
  const BoardState after = board->boardState();
  EXPECT_EQ(after.currentExp, 7);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(board->blockPosition(board->newBlock()), BoardLayout::dockPosition(board->currentlyActiveLaneId()));
  EXPECT_FALSE(board->onPowerUpUndoClick()) << "only the last placement";
  EXPECT_EQ(charging.undoCharges, 1);
  // The block taken back plays on.
  advance(0.5);
  ASSERT_TRUE(place(4));
  settle();
  EXPECT_EQ(board->cellExp(0, 4), 7);
}

TEST_F(PowerUpTest, UndoAfterAMergedPlacementDoesNothing) {
  // The current 4 lands beside the 4 in lane 1 and becomes a 5. Either lane may keep it, so the
  // check adds both cells: 5 + 0.
  begin({{2, 4}}, 4);
  ASSERT_TRUE(place(2));
  settle();
  ASSERT_EQ(board->cellExp(0, 1) + board->cellExp(0, 2), 5);
  EXPECT_FALSE(board->onPowerUpUndoClick());
  EXPECT_EQ(charging.undoCharges, 0);
  EXPECT_FALSE(board->isPowerUpActive());
}

TEST_F(PowerUpTest, HammerAtGameOverClearsItWhenTheLaneHasRoom) {
  // Six full rows without equal neighbours leave nothing to merge, and the 20 equals no top block,
  // so the overflow row refuses it in every lane.
  begin({{1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10},
         {11, 12, 13, 14, 15},
         {1, 2, 3, 4, 5},
         {6, 7, 8, 9, 10},
         {11, 12, 13, 14, 15}},
        20);
  advance(30);
  settle();
  ASSERT_TRUE(board->gameOver());
  const int overs = charging.gameOvers;
  board->onPowerUpDestroyClick();
  // Lane c holds c+1, c+6, c+11 twice over. Without its row 2 block it closes up to c+1, c+6, c+1,
  // c+6, c+11, which frees row 5 and makes no equal neighbours.
  board->onBlockClick(board->cell(2, board->currentlyActiveLaneId()));
  finish();
  EXPECT_EQ(charging.destroyCharges, 1);
  EXPECT_FALSE(board->gameOver());
  EXPECT_EQ(charging.gameOvers, overs);
}

// A long game of random moves with the power-ups in between: after every completed cycle the
// board is one the rules can reach.
TEST_F(PowerUpTest, RandomSessionsWithPowerUpsStayReachable) {
  for (unsigned seed : {1u, 7u, 23u}) {
    charging.reeval = true;
    begin({}, 1);
    std::mt19937 rng(seed);
    int checked = 0;
    for (int step = 0; step < 400 && !board->gameOver(); ++step) {
      // 0 is the hammer, 1 the swap, 2 the undo and 3 to 9 a placement. A hammer or swap drawn
      // with too few blocks on the board becomes a placement too.
      int what = static_cast<int>(rng() % 10);
      std::vector<BlockRef> onBoard;
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
          if (!board->cell(r, c).isNone()) onBoard.push_back(board->cell(r, c));
      if (what == 0 && !onBoard.empty()) {
        board->onPowerUpDestroyClick();
        board->onBlockClick(onBoard[rng() % onBoard.size()]);
        // Closes in the same instant as the tap, one time in four, so leaving during an effect is
        // exercised as well.
        if (rng() % 4 == 0) board->onPowerUpBack();
      } else if (what == 1 && onBoard.size() >= 2) {
        board->onPowerUpSwapClick();
        board->onBlockClick(onBoard[rng() % onBoard.size()]);
        // Both draws can name the same block. The second tap is then ignored and the swap stays
        // open with one pick unless the next line closes it.
        board->onBlockClick(onBoard[rng() % onBoard.size()]);
        if (rng() % 4 == 0) board->onPowerUpBack();
      } else if (what == 2) {
        board->onPowerUpUndoClick();
      } else {
        place(static_cast<int>(rng() % 5));
      }
      finish();
      advance(0.3);
      // Gaps and equal neighbours are normal in the middle of a cycle, so only a board at rest is
      // checked.
      if (board->isCycleRunning() || board->isPowerUpActive()) continue;
      ++checked;
      for (int c = 0; c < 5; ++c) {
        for (int r = 1; r < 7; ++r) {
          ASSERT_FALSE(board->cellExp(r, c) != 0 && board->cellExp(r - 1, c) == 0)
              << "floating block at " << r << "," << c << " seed " << seed << " step " << step;
        }
        // Looking only up and to the right covers each pair once. Row 5 is compared with the
        // overflow row above it.
        for (int r = 0; r < 6; ++r) {
          int e = board->cellExp(r, c);
          if (e == 0) continue;
          ASSERT_NE(e, board->cellExp(r + 1, c)) << "equal neighbours at " << r << "," << c << " seed " << seed;
          if (c < 4) {
            ASSERT_NE(e, board->cellExp(r, c + 1)) << "equal neighbours at " << r << "," << c << " seed " << seed;
          }
        }
      }
    }
    // Keeps the test from passing on games that ended early or hardly ever came to rest.
    EXPECT_GT(checked, 50);
    EXPECT_GT(charging.destroyCharges + charging.swapCharges + charging.undoCharges, 10);
  }
}

}  // namespace
}  // namespace tf::test
