// The merge engine: neighbours, anchors, scores, caps, window moves, eliminations and game over.
#include "board/rules/saved_game.h"
#include "board_fixture.h"

namespace tf::test {
namespace {

using Grid = std::vector<std::vector<int>>;

struct MergeCase {
  const char* name;
  Grid before;  // rows from row 0 up
  int current;
  int lane;
  Grid after;  // rows 0..6 (missing rows are empty)
  mpz_class score;
};

Grid padded(Grid g) {
  g.resize(7, std::vector<int>(5, 0));
  return g;
}

class MergeTable : public BoardTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTable, PlacementSettlesToTheExpectedBoard) {
  const MergeCase& c = GetParam();
  hooks.holdDialogs = true;
  startGame(c.before, c.current);
  ASSERT_TRUE(place(c.lane));
  settle();
  EXPECT_EQ(grid(), padded(c.after));
  EXPECT_EQ(hooks.score(), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MergeTable,
    ::testing::Values(
        // Row 6 merges into the equal row-5 block, which is the anchor; row 6 is empty again.
        MergeCase{
            "OverflowMergesIntoRowFive",
            {{5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {2, 0, 0, 0, 0}},
            2,
            0,
            {{5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {3, 0, 0, 0, 0}},
            8},
        // Side by side: the placed block keeps its cell, the lane of the other one closes up.
        MergeCase{"SideBySideChangedBlockIsAnchor", {{0, 0, 2, 0, 0}, {0, 0, 5, 0, 0}}, 2, 1, {{0, 3, 5, 0, 0}}, 8},
        // The only equal neighbour below takes the placed block.
        MergeCase{"MergesDownIntoTheBlockBelow", {{0, 0, 0, 2, 0}}, 2, 3, {{0, 0, 0, 3, 0}}, 8},
        // The neighbour with more equal neighbours is the centre and takes all three (+3).
        MergeCase{"NeighbourWithMoreNeighboursTakesTheGroup", {{4, 4, 4, 0, 0}}, 4, 1, {{0, 7, 0, 0, 0}}, 128},
        // The lane that closed up brings an equal block next to the anchor: a chain of two passes.
        MergeCase{"ChainAfterCompaction", {{0, 0, 2, 0, 0}, {0, 0, 3, 0, 0}}, 2, 1, {{0, 4, 0, 0, 0}}, 8 + 16}));

TEST_F(BoardTest, ThreeInfinityBlocksScoreTwoToThe611AndStayCapped) {
  hooks.holdDialogs = true;
  startGame({{608, 608, 608, 0, 0}}, 608);
  ASSERT_TRUE(place(1));
  settle();
  EXPECT_EQ(board->cellExp(0, 1), 608);
  EXPECT_EQ(board->cellExp(0, 0), 0);
  EXPECT_EQ(board->cellExp(0, 2), 0);
  EXPECT_EQ(hooks.score(), pow2(611));
  EXPECT_EQ(board->maxBlockExp(), 608);
}

TEST_F(BoardTest, MergeReachingTheCurrentMaximumIsAMilestoneAgain) {
  hooks.holdDialogs = true;
  startGame({{2, 0, 0, 0, 0}, {0, 0, 0, 0, 3}}, 2);
  board->updateMaxBlockExp(3);
  ASSERT_TRUE(place(0));
  settle();
  ASSERT_FALSE(hooks.dialogs.empty());
  EXPECT_EQ(hooks.dialogs[0].kind, "milestone");
  EXPECT_EQ(hooks.dialogs[0].a, 3);
  EXPECT_EQ(hooks.dialogs[0].b, 4);
  EXPECT_EQ(hooks.dialogs[0].mergeCount, 1);
}

TEST(NextGoal, AfterTheLastValuesComesInfinity) {
  EXPECT_EQ(GameCoreRules::nextGoalExp(605), 606);
  EXPECT_EQ(GameCoreRules::nextGoalExp(606), 607);
  EXPECT_EQ(GameCoreRules::nextGoalExp(607), -1);
  EXPECT_EQ(GameCoreRules::nextGoalExp(608), -1);
}

TEST_F(BoardTest, WindowMovesAtTenAndEliminatesAfterItsDialogCloses) {
  hooks.holdDialogs = true;
  startGame({{9, 1, 0, 0, 1}, {0, 4, 0, 0, 0}}, 9);
  ASSERT_EQ(exp(board->secondBlock()), 1);
  ASSERT_TRUE(place(0));
  settle();
  EXPECT_EQ(board->winMin(), 2);
  EXPECT_EQ(board->winMax(), 7);
  // The milestone dialog comes first; the window dialog waits behind it.
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_EQ(hooks.dialogs[0].kind, "milestone");
  EXPECT_EQ(board->cellExp(0, 1), 1);
  board->onMilestoneDialogPop(false);
  ASSERT_EQ(hooks.dialogs.size(), 2u);
  EXPECT_EQ(hooks.dialogs[1].kind, "window");
  EXPECT_EQ(hooks.dialogs[1].a, 1);
  EXPECT_EQ(hooks.dialogs[1].b, 7);
  EXPECT_EQ(board->cellExp(0, 1), 1) << "nothing is removed while the dialog is open";

  double closedAt = board->now();
  board->onWinExpWinPop();
  EXPECT_EQ(board->cellExp(0, 1), 0);
  EXPECT_EQ(board->cellExp(0, 4), 0);
  EXPECT_FALSE(board->inputsEnabled());
  // The waiting block of exponent 1 becomes winMin + 1.
  EXPECT_EQ(exp(board->secondBlock()), 3);
  // 0.2 s later the lanes close up (0.15-s moves) and a pass runs 0.16 s after that.
  advance(0.19);
  EXPECT_EQ(board->cellExp(1, 1), 4);
  advance(0.02);
  EXPECT_EQ(board->cellExp(0, 1), 4);
  EXPECT_EQ(board->cellExp(1, 1), 0);
  settle();
  EXPECT_NEAR(board->now() - closedAt, 0.2 + 0.16, 1e-6);
  EXPECT_TRUE(board->inputsEnabled());
}

TEST_F(BoardTest, WindowDialogWithNothingBelowTheWindowStillCompactsAndRunsAPass) {
  hooks.holdDialogs = true;
  startGame({{5, 6, 0, 0, 0}}, 5);
  setWindow(2, 7);
  settle();
  int enabledBefore = hooks.inputsEnabledEvents;
  board->onWinExpWinPop();
  EXPECT_TRUE(board->inputsEnabled()) << "nothing was removed";
  advance(0.2);
  EXPECT_FALSE(board->inputsEnabled());
  settle();
  EXPECT_TRUE(board->inputsEnabled());
  EXPECT_EQ(hooks.inputsEnabledEvents, enabledBefore + 1);
}

struct GameOverCase {
  const char* name;
  Grid board;
  int current;
  int laneId;
  int activeLane;
  bool over;
};

class GameOverTable : public BoardTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverTable, OnlyTheLatestLaneDecides) {
  const GameOverCase& c = GetParam();
  make();
  fill(c.board);
  board->generateNewBlock_2(c.current);
  dragOver(c.laneId);
  board->setActiveLane(c.activeLane);
  EXPECT_EQ(board->isGameOver(), c.over);
}

const Grid kFullLaneTwoTopped3 = {{1, 0, 1, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 1, 0, 0},
                                  {0, 0, 2, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 3, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Rules, GameOverTable,
    ::testing::Values(GameOverCase{"FullLaneEqualTopIsNotOver", kFullLaneTwoTopped3, 3, 2, 2, false},
                      GameOverCase{"FullLaneDifferentTopIsOver", kFullLaneTwoTopped3, 4, 2, 2, true},
                      GameOverCase{"OtherLanesDoNotMatter", kFullLaneTwoTopped3, 4, 1, 2, false},
                      GameOverCase{"NoLaneUsesTheActiveLane", kFullLaneTwoTopped3, 4, -1, 2, true},
                      GameOverCase{"NoLaneAtAllIsNotOver", kFullLaneTwoTopped3, 4, -1, -1, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BoardTest, GameOverAtCompletionCallsTheControllerAndStopsPresses) {
  hooks.holdDialogs = true;
  startGame({{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}, 3);
  ASSERT_TRUE(place(0));  // row 5 takes the 3; the next block (1) differs
  settle();
  EXPECT_TRUE(board->gameOver());
  EXPECT_EQ(hooks.gameOvers, 1);
  EXPECT_TRUE(board->inputsEnabled());
  EXPECT_FALSE(place(1));
}

TEST_F(BoardTest, SecondChanceRemovesTheFifteenLowestInRowMajorOrder) {
  hooks.holdDialogs = true;
  // Lane 0 is full with a top unlike the current block: the start's pass ends the game.
  startGame({{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {2, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {7}, {8}}, 5);
  ASSERT_TRUE(board->gameOver());
  board->onSecondChanceAvailed();
  EXPECT_FALSE(board->gameOver());
  EXPECT_FALSE(board->inputsEnabled());
  // Nineteen 1s: the first fifteen in row-major order go (rows 0 and 1, row 2 after its 2,
  // row 3 lane 0); the 2, the 1s of row 3, lanes 1..4, and the 7 and 8 stay.
  EXPECT_EQ(
      grid(6),
      (Grid{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {7, 0, 0, 0, 0}, {8, 0, 0, 0, 0}}));
  // They close up from row 0, where the 1s merge into the middle one.
  settle();
  EXPECT_EQ(grid(4), (Grid{{2, 0, 3, 0, 1}, {7, 0, 0, 0, 0}, {8, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
  EXPECT_TRUE(board->inputsEnabled());
}

TEST_F(BoardTest, SecondChanceOnASmallBoardRemovesEverything) {
  hooks.holdDialogs = true;
  startGame({{3, 4, 5, 6, 7}, {8, 9, 10, 11, 0}}, 2);
  board->onSecondChanceAvailed();
  advance(0.24);
  EXPECT_EQ(board->cellExp(0, 0), 0) << "cells empty at once";
  settle();
  EXPECT_EQ(grid(2), (Grid{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
}

TEST_F(BoardTest, StartPassOnAQuietBoardCompletesACycle) {
  startGame({{1, 2, 3, 4, 5}}, 2);
  EXPECT_TRUE(board->inputsEnabled());
  EXPECT_FALSE(board->gameOver());
  EXPECT_FALSE(board->isCycleRunning());
  // The descent routine starts 0.25 s after the completion.
  Vec2 atDock = board->blockPosition(board->newBlock());
  advance(0.3);
  EXPECT_LT(board->blockPosition(board->newBlock()).y, atDock.y);
}

TEST_F(BoardTest, WithoutReEvaluationACycleEndsAtTheFirstQuietPass) {
  hooks.holdDialogs = true;
  startGame({{0, 0, 0, 0, 0}}, 1);
  // Two equal neighbours nobody queued: only the re-evaluation would find them.
  board->generateBlockAt(6, 0, 3);
  board->generateBlockAt(6, 0, 4);
  ASSERT_TRUE(place(0));  // 1 next to nothing
  settle();
  EXPECT_EQ(board->cellExp(0, 3), 6);
  EXPECT_EQ(board->cellExp(0, 4), 6);
}

TEST_F(BoardTest, ReEvaluationFindsUnqueuedPairsAfterAMerge) {
  hooks.holdDialogs = true;
  hooks.reeval = true;
  startGame({{2, 0, 0, 6, 6}}, 2);
  ASSERT_TRUE(place(0));  // merges down: the cycle had a merge, so the safety net looks
  settle();
  EXPECT_EQ(board->cellExp(0, 0), 3);
  EXPECT_EQ(board->cellExp(0, 3), 7);
  EXPECT_EQ(board->cellExp(0, 4), 0);
  EXPECT_NE(std::find(hooks.events.begin(), hooks.events.end(), "PM_ReEval_Needed"), hooks.events.end());
  EXPECT_TRUE(board->recursiveEvalDoneOnce()) << "the toggle persists across cycles";
}

struct StarView : TimedView {
  int marks = 0;
  void setupStarsOnMergeComp(BlockRef, bool) override { ++marks; }
};

// Sparkle marks of a merge up to exp: the anchor's own one, plus those of the maximum rule.
int sparkleMarksOfMergeTo(int exp) {
  Globals::resetAll();
  RecordingHooks hooks;
  hooks.holdDialogs = true;
  StarView view;
  ScriptedRandom random;
  GameCoreRules board(hooks, view, random);
  board.generateBlockAt(exp - 1, 0, 0);
  hooks.startExp = exp - 1;
  board.start();
  view.marks = 0;
  board.onMouseDown({BoardLayout::laneX(0), 0});
  board.onMouseUp({BoardLayout::laneX(0), 0});
  while (board.isCycleRunning()) board.advanceTo(*board.timeline().nextTime());
  return view.marks;
}

TEST_F(BoardTest, NoSparklesFromTheMaximumWhileItIsEightOrLess) {
  EXPECT_EQ(sparkleMarksOfMergeTo(8), 1);
  // At 9: the new maximum marks its block, and so does the completion's check of the anchor.
  EXPECT_EQ(sparkleMarksOfMergeTo(9), 3);
}

TEST(GraphHelperTest, LabelsGroupsOfTwoOrMoreAndConsumesTheInput) {
  BoardGrid m{};
  m[0] = {1, 1, 2, 3, 3};
  m[1] = {4, 1, 2, 5, 0};
  BoardGrid labels{};
  EXPECT_EQ(GraphHelper::labelConnectedComponents(m, labels), 3);
  EXPECT_EQ(labels[0], (std::array<int, 5>{1, 1, 2, 3, 3}));
  EXPECT_EQ(labels[1], (std::array<int, 5>{0, 1, 2, 0, 0}));
  for (auto& row : m)
    for (int v : row) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(BoardTest, MergesBelowTheMaximumAreReportedAsMerges) {
  hooks.holdDialogs = true;
  startGame({{2, 0, 0, 0, 9}}, 2);
  board->updateMaxBlockExp(9);
  ASSERT_TRUE(place(0));
  settle();
  ASSERT_EQ(hooks.dialogs.size(), 1u);
  EXPECT_EQ(hooks.dialogs[0].kind, "merges");
  EXPECT_EQ(hooks.dialogs[0].mergeCount, 1);
  EXPECT_FALSE(hooks.dialogs[0].isCombo);
  EXPECT_EQ(board->mergeCount(), 0);
}

TEST_F(BoardTest, DoubleUpShrinksGrowsAndScoresAtOnce) {
  hooks.holdDialogs = true;
  startGame({{9, 0, 10, 0, 0}}, 9);
  ASSERT_TRUE(place(0));
  settle();
  ASSERT_EQ(hooks.dialogs.back().kind, "milestone");
  EXPECT_EQ(board->cellExp(0, 0), 10);
  hooks.gains.clear();
  board->onMilestoneDialogPop(true);
  EXPECT_FALSE(board->inputsEnabled());
  ASSERT_EQ(hooks.gains.size(), 1u);
  EXPECT_EQ(hooks.gains[0], pow2(11));
  EXPECT_EQ(board->maxBlockExp(), 11);
  EXPECT_EQ(board->winMax(), 8) << "the window rule applies to the doubled value";
  EXPECT_TRUE(board->expWinUpdateDialogPending());
  advance(0.49);
  EXPECT_EQ(board->cellExp(0, 0), 10);
  advance(0.02);
  EXPECT_EQ(board->cellExp(0, 0), 11);
  settle();
  EXPECT_NEAR(board->now(), 0.14 + 0.36 + 0.16 + 0.5 + 0.65, 1e-6);  // placed in row 1
  EXPECT_TRUE(board->inputsEnabled());
}

TEST_F(BoardTest, TapToContinuePausesTheDescentUntilTheGameHasStarted) {
  startGame({}, 3);
  advance(1.0);
  Vec2 before = board->blockPosition(board->newBlock());
  board->pauseAnimationOfCurrentActiveBlock();
  EXPECT_TRUE(board->tapToContinue());
  advance(2.0);
  EXPECT_EQ(board->blockPosition(board->newBlock()), before);
  board->resumeAnimationOfCurrentActiveBlock();
  EXPECT_FALSE(board->tapToContinue());
  advance(0.5);
  EXPECT_LT(board->blockPosition(board->newBlock()).y, before.y);
}

TEST_F(BoardTest, ARestoredGameStartsHeldAndResumesOnlyAfterItsTap) {
  make();
  BoardState stored;
  stored.cells[0] = 4;
  stored.currentExp = 3;
  stored.nextExp = 2;
  stored.maxBlockExp = 4;
  board->setSavedGameLoader([&] {
    board->restoreBoard(stored);
    return true;
  });
  board->start();
  settle();
  EXPECT_EQ(board->boardState(), stored);
  EXPECT_TRUE(board->tapToContinue());
  EXPECT_FALSE(board->isGameStarted());
  board->resumeAnimationOfCurrentActiveBlock();
  EXPECT_TRUE(board->tapToContinue()) << "nothing resumes before the game has started";
  board->continueAfterTap();
  EXPECT_TRUE(board->isGameStarted());
  EXPECT_TRUE(board->inputsEnabled());
  board->resumeAnimationOfCurrentActiveBlock();
  EXPECT_FALSE(board->tapToContinue());
}

TEST_F(BoardTest, NoTapToContinueOnceTheGameIsOver) {
  startGame({{1}, {2}, {1}, {2}, {1}, {2}}, 3);  // lane 0 full, topped by a 2
  ASSERT_TRUE(board->gameOver());
  board->pauseAnimationOfCurrentActiveBlock();
  EXPECT_FALSE(board->tapToContinue()) << "no pause once the game is over";
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The board's state as a value: a copy taken before a move stays as it was, and the saved
// game written from it is the record of the board.
TEST_F(BoardTest, BoardStateIsACopyThatSavesAsTheRecord) {
  startGame({{2, 3}, {4}}, 2);
  BoardState before = board->boardState();
  EXPECT_EQ(before.cell(0, 0), 2);
  EXPECT_EQ(before.cell(1, 0), 4);
  EXPECT_EQ(before.currentExp, 2);
  EXPECT_EQ(before.winMax, 6);
  BoardState copy = before;
  ASSERT_TRUE(place(1));  // 2 onto the 3: no merge
  settle();
  EXPECT_EQ(copy, before);
  EXPECT_NE(board->boardState(), before);
  EXPECT_EQ(board->boardState().cell(1, 1), 2);

  SavedGame g = SavedGame::of(before, 7.5);
  EXPECT_EQ(g.blocksList, std::vector<int>(before.cells.begin(), before.cells.end()));
  EXPECT_EQ(g.newBlockExp, 2);
  EXPECT_EQ(g.winMin, 1);
  EXPECT_EQ(g.time, 7.5);
  EXPECT_EQ(g.board(), before);

  // Put back, the copy is the board again: the placed block and the drawn next block are gone.
  board->restoreBoard(before);
  settle();
  EXPECT_EQ(board->boardState(), before);
  EXPECT_EQ(board->cellExp(1, 1), 0);
  EXPECT_TRUE(board->inputsEnabled());
}

}  // namespace
}  // namespace tf::test
