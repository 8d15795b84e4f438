// Lanes, pointer input, placement, the descent, the input lock and the timing of the chain.
#include "board_fixture.h"

namespace tf::test {
namespace {

using Grid = std::vector<std::vector<int>>;

TEST(BoardLayoutTest, LaneUnderAPoint) {
  struct Case {
    Vec2 p;
    int lane;
  } cases[] = {{{96.5f, 0}, 3},  {{96.4f, 0}, 2},  {{-482.5f, 0}, 0}, {{-482.6f, 0}, -1}, {{482.5f, 0}, -1},
               {{482.4f, 0}, 4}, {{0, -1000}, -1}, {{0, -999}, 2},    {{-386, 900}, 0}};
  for (const auto& c : cases) EXPECT_EQ(BoardLayout::laneAt(c.p), c.lane) << c.p.x << "," << c.p.y;
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(BoardLayout::laneX(i), -386.f + 193.f * i);
}

TEST(BoardLayoutTest, ScaleFactorOfTallScreens) {
  EXPECT_FLOAT_EQ(BoardLayout::scaleFactor(1.7777778f), 1.f);
  EXPECT_FLOAT_EQ(BoardLayout::scaleFactor(1.5f), 1.f);
  EXPECT_NEAR(BoardLayout::scaleFactor(2.1666667f), 0.9005f, 0.00005f);
}

TEST(BoardLayoutTest, EveryLandingCellLiesAheadOfTheDocks) {
  for (int lane = 0; lane < 5; ++lane) {
    EXPECT_LT(BoardLayout::cellCentre(6, lane).y, BoardLayout::dockPosition(lane).y);
    EXPECT_FLOAT_EQ(BoardLayout::cellCentre(0, lane).y, -579.f + 96.5f);
  }
}

TEST_F(BoardTest, LaneHighlightNeedsTwoFreeBoardRows) {
  struct HighlightView : TimedView {
    bool lit[5] = {};
    void setLaneHighlight(int lane, bool on) override { lit[lane] = on; }
  } lanes;
  board = std::make_unique<GameCoreRules>(hooks, lanes, random);
  fill({{1, 2, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 0, 0, 0, 0}});
  board->UpdateLaneHighlight(0, true);  // first free row 5
  EXPECT_FALSE(lanes.lit[0]);
  board->UpdateLaneHighlight(1, true);  // first free row 4
  EXPECT_TRUE(lanes.lit[1]);
  EXPECT_FALSE(lanes.lit[0]);
  board->UpdateLaneHighlight(-1, false);
  EXPECT_FALSE(lanes.lit[1]);
}

struct PlacementTimeCase {
  int filledRows;
  double seconds;
};

class PlacementTimeTable : public BoardTest, public ::testing::WithParamInterface<PlacementTimeCase> {};

TEST_P(PlacementTimeTable, TweenTimeByRowAndThenAPass) {
  const auto c = GetParam();
  Grid rows;
  for (int r = 0; r < c.filledRows; ++r) rows.push_back({r % 2 ? 3 : 2, 0, 0, 0, 0});
  hooks.holdDialogs = true;
  startGame(rows, c.filledRows == 6 ? 3 : 5);
  if (c.filledRows == 6) board->SetValue(board->cell(5, 0), 3);
  ASSERT_TRUE(place(0));
  const BlockState* placed = board->block(board->lastPlacedBlock());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->row, c.filledRows);
  EXPECT_NEAR(placed->position.duration, c.seconds, 1e-9);
  EXPECT_FALSE(board->inputsEnabled());
  // The evaluation pass runs when the tween ends.
  advance(c.seconds - 1e-4);
  EXPECT_TRUE(view.mergeTimes.empty());
  settle();
  if (c.filledRows == 6) {
    ASSERT_EQ(view.mergeTimes.size(), 1u);
    EXPECT_NEAR(view.mergeTimes[0], c.seconds, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PlacementTimeTable,
                         ::testing::Values(PlacementTimeCase{0, 0.175}, PlacementTimeCase{1, 0.14},
                                           PlacementTimeCase{2, 0.105}, PlacementTimeCase{5, 0.07},
                                           PlacementTimeCase{6, 0.07}));

TEST_F(BoardTest, OverflowRowTakesOnlyAnEqualBlock) {
  hooks.holdDialogs = true;
  const Grid full = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
                     {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {4, 0, 0, 0, 0}};
  startGame(full, 3);
  EXPECT_FALSE(board->isPlacementPossible(0));
  EXPECT_FALSE(place(0));
  EXPECT_EQ(board->cellExp(6, 0), 0);
  setCurrent(4);
  EXPECT_TRUE(board->isPlacementPossible(0));
  EXPECT_TRUE(place(0));
  EXPECT_EQ(board->cellExp(6, 0), 4);
}

TEST_F(BoardTest, ReleaseNeverLandsADifferentBlockInTheOverflowRow) {
  hooks.holdDialogs = true;
  const Grid rows = {{1, 5, 0, 0, 0}, {2, 6, 0, 0, 0}, {1, 5, 0, 0, 0}, {2, 6, 0, 0, 0}, {1, 5, 0, 0, 0}};
  startGame(rows, 3);
  // The block descends over lane 0 to its landing cell (row 5) while input is off, so it waits there.
  board->onMouseDrag({BoardLayout::laneX(0), 0});
  board->disableInputs();
  advance(3.5);
  ASSERT_FLOAT_EQ(board->blockPosition(board->newBlock()).y, BoardLayout::cellCentre(5, 0).y);
  // Lane 0 fills up meanwhile with a different top block.
  board->generateBlockAt(4, 5, 0);
  board->enableInputs();
  // Pressed and released over lane 1, whose landing cell is not ahead of the block: the active
  // lane 0 is chosen, and it may not take the block.
  board->onMouseDown({BoardLayout::laneX(1), 0});
  EXPECT_EQ(board->laneId(), 1);
  EXPECT_TRUE(board->isPlacementPossible(1));
  board->onMouseUp({BoardLayout::laneX(1), 0});
  EXPECT_EQ(board->cellExp(6, 0), 0);
  EXPECT_EQ(board->cellExp(5, 1), 0);
  EXPECT_EQ(exp(board->newBlock()), 3);
}

TEST_F(BoardTest, PressOverALaneWhoseLandingCellIsAboveTheBlockOnlyRecordsIt) {
  hooks.holdDialogs = true;
  startGame({{3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}, 5);
  advance(3.0);  // descending in lane 2, now below lane 0's landing cell (row 5)
  Vec2 before = board->blockPosition(board->newBlock());
  ASSERT_LT(before.y, BoardLayout::cellCentre(5, 0).y);
  board->onMouseDown({BoardLayout::laneX(0), 0});
  EXPECT_EQ(board->laneId(), 0);
  EXPECT_EQ(board->currentlyActiveLaneId(), 2);
  EXPECT_FLOAT_EQ(board->blockPosition(board->newBlock()).x, before.x);
  board->onMouseUp({BoardLayout::laneX(0), 0});
  EXPECT_EQ(board->cellExp(0, 2), 5);
  EXPECT_EQ(board->cellExp(5, 0), 0);
}

TEST_F(BoardTest, DragDuringACycleMovesTheWaitingBlockAndRecordsTheLane) {
  hooks.holdDialogs = true;
  startGame({{2, 0, 0, 0, 0}}, 2);
  ASSERT_TRUE(place(0));
  board->onMouseDrag({BoardLayout::laneX(4), 0});
  EXPECT_EQ(board->laneId(), 4);
  EXPECT_EQ(board->currentlyActiveLaneId(), 4);
  EXPECT_FLOAT_EQ(board->blockPosition(board->newBlock()).x, BoardLayout::laneX(4));
  board->onMouseDown({BoardLayout::laneX(3), 0});
  EXPECT_EQ(board->laneId(), 4) << "presses are ignored while input is off";
}

TEST_F(BoardTest, DescentArrivingWhileInputIsOffPlacesNothingUntilTheNextCompletion) {
  hooks.holdDialogs = true;
  startGame({}, 3);
  board->disableInputs();
  // Keep input off past the failsafe, as a running chain would.
  advance(3.5);
  board->disableInputs();
  advance(3.5);
  board->disableInputs();
  advance(1.0);  // the descent (0.25 s + 1469.5 / 192 s) has arrived
  ASSERT_TRUE(board->block(board->newBlock()));
  EXPECT_EQ(board->cellExp(0, 2), 0);
  EXPECT_FLOAT_EQ(board->blockPosition(board->newBlock()).y, BoardLayout::cellCentre(0, 2).y);
  board->EvaluateAndMerge();  // a completion: input on, descent again 0.25 s later
  EXPECT_TRUE(board->inputsEnabled());
  advance(0.26);
  EXPECT_EQ(board->cellExp(0, 2), 3);
}

// A completion starts the descent 0.25 s later. A press within that wait places the block, and
// the wait is over with it: the block drawn by the press stays at its dock while the new cycle
// runs (it used to start descending there, and could land in the old lane or by itself).
TEST_F(BoardTest, APressDuringTheDescentWaitLeavesTheNextBlockAtItsDock) {
  view.mergeTime = 0.48f;
  startGame({{2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}, 4);
  ASSERT_TRUE(place(1));  // within the 0.25-s wait of the starting completion; no merge
  settle();
  setCurrent(2);
  ASSERT_TRUE(place(0));  // 2 on 3: no merge either
  settle();
  setCurrent(4);
  ASSERT_TRUE(place(1));  // onto the 4 in lane 1: a merge chain of 0.48 + 0.16 s
  BlockRef drawn = board->newBlock();
  Vec2 drawnDock = board->blockPosition(drawn);
  advance(0.3);  // past the waits of the earlier completions
  ASSERT_TRUE(board->isCycleRunning());
  EXPECT_EQ(board->blockPosition(drawn), drawnDock);
  settle();
  EXPECT_EQ(board->blockPosition(drawn), drawnDock) << "the block waits at its dock for the whole cycle";
  EXPECT_EQ(board->cellExp(0, 1), 5);
  EXPECT_TRUE(board->newBlock() == drawn);
  // The wait of this cycle's own completion still starts the descent.
  advance(0.26);
  EXPECT_LT(board->blockPosition(drawn).y, drawnDock.y);
}

// The rule that makes timing matter: a completion starts the descent 0.25 s later, and when
// that completion opens the window dialog, its close runs a further chain (eliminations,
// 0.2 s, compaction, 0.16 s, a pass) in the same move. The descent goes on meanwhile, so
// where the block is at the end of the move depends on how long that chain takes.
TEST_F(BoardTest, TheDescentStartedByACompletionRunsOnThroughTheWindowChain) {
  startGame({{9, 1, 0, 0, 0}}, 9);
  setCurrent(9);
  ASSERT_TRUE(place(0));  // 9 + 9 = 10: a milestone and a window move to 2..7
  BlockRef drawn = board->newBlock();
  Vec2 dock = board->blockPosition(drawn);
  settle();  // the completion, both dialogs closed at once, then the window chain
  EXPECT_EQ(board->winMin(), 2);
  EXPECT_EQ(board->cellExp(0, 1), 0) << "the 1 was eliminated";
  ASSERT_EQ(hooks.dialogs.size(), 2u);
  double firstCompletion = hooks.dialogs[0].at;
  // The descent began 0.25 s after the first completion, before the chain ended.
  EXPECT_GT(board->now(), firstCompletion + 0.25);
  double descended = dock.y - board->blockPosition(drawn).y;
  EXPECT_NEAR(descended, (board->now() - firstCompletion - 0.25) * BoardLayout::descentSpeed, 0.5);
}

TEST_F(BoardTest, NoDescentInTutorialStateFinished) {
  hooks.setTutorialState(TutorialState::Finished);
  startGame({}, 3);
  Vec2 dock = board->blockPosition(board->newBlock());
  advance(20);
  EXPECT_EQ(board->blockPosition(board->newBlock()), dock);
  EXPECT_EQ(board->cellExp(0, 2), 0);
}

TEST_F(BoardTest, PowerUpTapIgnoresTheCurrentBlock) {
  struct TapHooks : RecordingHooks {
    std::vector<BlockRef> taps;
    void onPowerUpBlockClick(PowerUpType, BlockRef b) override { taps.push_back(b); }
  } taps;
  board = std::make_unique<GameCoreRules>(taps, view, random);
  fill({{4, 0, 0, 0, 0}});
  board->start();
  board->onPowerUpDestroyClick();
  board->onBlockClick(board->newBlock());
  EXPECT_TRUE(taps.taps.empty());
  board->onBlockClick(board->cell(0, 0));
  ASSERT_EQ(taps.taps.size(), 1u);
  EXPECT_EQ(taps.taps[0], board->cell(0, 0));
}

TEST_F(BoardTest, FailsafeGivesInputBackFourSecondsAfterTheLatestLock) {
  startGame({}, 3);
  board->disableInputs();
  advance(3.0);
  board->disableInputs();
  advance(3.9);
  EXPECT_FALSE(board->inputsEnabled());
  advance(0.11);
  EXPECT_TRUE(board->inputsEnabled());
}

TEST_F(BoardTest, TenPassChainCompletesOnceAndAcceptsNoPlacementMeanwhile) {
  hooks.holdDialogs = true;
  startGame({{7, 8, 0, 0, 0}, {6, 9, 0, 0, 0}, {5, 10, 0, 0, 0}, {4, 11, 0, 0, 0}, {3, 0, 0, 0, 0}, {2, 0, 0, 0, 0}},
            2);
  int enabledBefore = hooks.inputsEnabledEvents;
  ASSERT_TRUE(place(0));
  double placedAt = board->now();
  int rejected = 0;
  while (board->isCycleRunning()) {
    advance(0.25);
    if (board->isCycleRunning()) {
      EXPECT_FALSE(place(3)) << "at " << board->now();
      ++rejected;
    }
  }
  EXPECT_GT(board->now() - placedAt, 4.0);
  EXPECT_GT(rejected, 16);
  EXPECT_EQ(hooks.inputsEnabledEvents, enabledBefore + 1) << "one completion, and the failsafe never fired";
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_EQ(hooks.dialogs[0].kind, "milestone");
  EXPECT_EQ(hooks.dialogs[0].a, 12);
  EXPECT_EQ(hooks.dialogs[0].mergeCount, 10);
  EXPECT_TRUE(hooks.dialogs[0].isCombo);
  EXPECT_EQ(grid(2), (Grid{{12, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  EXPECT_EQ(board->winMin(), 4);
  EXPECT_EQ(board->winMax(), 9);
}

struct ChainTimingCase {
  float animation;
  double wait;  // max(0.36, animation)
};

class ChainTimingTable : public BoardTest, public ::testing::WithParamInterface<ChainTimingCase> {};

TEST_P(ChainTimingTable, StepsFollowThePlacementMergeWaitAndCompaction) {
  const auto c = GetParam();
  view.mergeTime = c.animation;
  hooks.holdDialogs = true;
  startGame({{0, 0, 2, 0, 0}, {0, 0, 3, 0, 0}}, 2);
  ASSERT_TRUE(place(1));  // row 0: a 0.175-s tween
  const double t0 = 0.175;
  advance(t0 + c.wait + 1e-6);
  // The lane of the merged block closes up with a 0.15-s move.
  const BlockState* moving = board->block(board->cell(0, 2));
  ASSERT_NE(moving, nullptr);
  EXPECT_NEAR(moving->position.start, t0 + c.wait, 1e-6);
  EXPECT_NEAR(moving->position.duration, 0.15, 1e-6);
  settle();
  ASSERT_EQ(view.mergeTimes.size(), 2u);
  EXPECT_NEAR(view.mergeTimes[0], t0, 1e-6);
  // The next pass starts 0.16 s after the compaction started.
  EXPECT_NEAR(view.mergeTimes[1], t0 + c.wait + 0.16, 1e-6);
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_NEAR(hooks.dialogs[0].at, t0 + 2 * (c.wait + 0.16), 1e-6);
  EXPECT_EQ(board->cellExp(0, 1), 4);
}

INSTANTIATE_TEST_SUITE_P(Animations, ChainTimingTable,
                         ::testing::Values(ChainTimingCase{0.36f, 0.36}, ChainTimingCase{0.2f, 0.36},
                                           ChainTimingCase{0.48f, 0.48}));

TEST_F(BoardTest, MergedBlocksOfSlowStylesReturnToThePoolAfterTheAnimation) {
  hooks.mergeStyle = 2;
  view.mergeTime = 0.48f;
  hooks.holdDialogs = true;
  startGame({{0, 0, 2, 0, 0}}, 2);
  BlockRef other = board->cell(0, 2);
  ASSERT_TRUE(place(1));
  advance(0.175);
  EXPECT_EQ(board->cellExp(0, 1), 3) << "the anchor's value changes at the merge in every style";
  EXPECT_EQ(board->cellExp(0, 2), 0) << "the cell empties at once";
  EXPECT_TRUE(board->block(other)) << "the block lives on for its animation";
  advance(0.48);
  EXPECT_FALSE(board->block(other));
}

TEST_F(BoardTest, APassWhoseMergesAllSkipDoesNotCount) {
  hooks.holdDialogs = true;
  startGame({{3, 3, 0, 0, 5}}, 2);
  double start = board->now();
  board->MergeAll({board->cell(0, 0)});  // the pass before: the two 3s merge into lane 0
  ASSERT_EQ(board->mergeCount(), 1);
  board->MergeAll({board->cell(0, 4)});  // a block without equal neighbours
  EXPECT_EQ(board->mergeCount(), 1);
  EXPECT_EQ(board->lastMergeAnchorBlocks(), (std::vector<BlockRef>{board->cell(0, 0)}));
  EXPECT_EQ(board->cellExp(0, 0), 4);
  ASSERT_EQ(hooks.gains.size(), 2u);
  EXPECT_EQ(hooks.gains[1], 0) << "a pass reports its sum even when it is nothing";
  // The chain still waits its 0.36 s, compacts and runs the next pass.
  EXPECT_TRUE(board->isCycleRunning());
  settle();
  EXPECT_NEAR(board->now() - start, 0.36 + 0.16, 1e-6);  // the merge before waits the view's float 0.36
}

}  // namespace
}  // namespace tf::test
