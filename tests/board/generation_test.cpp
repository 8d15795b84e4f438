// Next-block generation: the weighted draw, the waiting pair of blocks, the tutorial and easy
// phase values, the board after the tutorial and the developer sequence.
#include <map>
#include <set>

#include "board_fixture.h"

namespace tf::test {
namespace {

// One draw, run either on the fresh weights (six times 100) or after an earlier draw has lowered
// one of them.
struct DrawCase {
  bool afterIndexTwo;  // the weights after a draw of index 2 (50 at offset 2, total 550)
  int r;
  int index;
};

class DrawTable : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTable, MapsRToAnIndex) {
  const auto c = GetParam();
  ScriptedRandom random;
  // The scripted 250 falls in 200..299 of the fresh weights and so picks index 2, which halves
  // that weight. The case's own r is then measured against the upper bounds 100, 200, 250, 350,
  // 450 and 550.
  if (c.afterIndexTwo) random.values.push_back(250);
  random.values.push_back(c.r);
  ComplexityManager draw(random);
  EXPECT_EQ(draw.totalWeight, 600);
  if (c.afterIndexTwo) {
    ASSERT_EQ(draw.getWeightedRandomIdx(), 2);
    EXPECT_EQ(draw.totalWeight, 550);
  }
  EXPECT_EQ(draw.getWeightedRandomIdx(), c.index) << "r = " << c.r;
}

// The values sit on both sides of the bounds, where an off-by-one would show. After index 2 was
// drawn, 249 is the last r that still gives index 2 and 250 the first that gives index 3.
INSTANTIATE_TEST_SUITE_P(Weights, DrawTable,
                         ::testing::Values(DrawCase{false, 0, 0}, DrawCase{false, 99, 0}, DrawCase{false, 100, 1},
                                           DrawCase{false, 250, 2}, DrawCase{false, 599, 5}, DrawCase{true, 199, 1},
                                           DrawCase{true, 200, 2}, DrawCase{true, 249, 2}, DrawCase{true, 250, 3},
                                           DrawCase{true, 349, 3}, DrawCase{true, 350, 4}, DrawCase{true, 549, 5}));

// A repeat has 50 of 550, or 1/11, and each other index 100 of 550, or 2/11. These shares hold
// only if a lowered weight returns to 100 at the next draw of a different index; otherwise the
// handicaps would pile up.
TEST(ComplexityManagerTest, OnlyTheLastOffsetIsHandicappedForTheNextDraw) {
  Mt19937Random random(20240611);
  ComplexityManager draw(random);
  constexpr int draws = 110000;
  std::map<std::pair<int, int>, int> pairs;
  std::map<int, int> fromCount;
  // The first draw is taken outside the loop because it has no predecessor and runs on the full
  // total of 600.
  int last = draw.getWeightedRandomIdx();
  for (int i = 0; i < draws; ++i) {
    int next = draw.getWeightedRandomIdx();
    ++pairs[{last, next}];
    ++fromCount[last];
    last = next;
  }
  int repeats = 0;
  for (int from = 0; from < 6; ++from) {
    for (int to = 0; to < 6; ++to) {
      // Each starting index gets about 18,000 samples, which puts the tolerance of 0.01 at more
      // than three standard deviations. The fixed seed keeps the outcome repeatable.
      double share = double(pairs[{from, to}]) / fromCount[from];
      EXPECT_NEAR(share, from == to ? 1.0 / 11 : 2.0 / 11, 0.01) << from << " -> " << to;
      if (from == to) repeats += pairs[{from, to}];
    }
  }
  EXPECT_NEAR(double(repeats) / draws, 1.0 / 11, 0.01);
}

TEST(ComplexityManagerTest, NoWeightFallsBackToIndexZero) {
  ScriptedRandom random;
  ComplexityManager draw(random);
  draw.blockProbabsDynamic.fill(0);
  // The total is a stored sum, so it has to be recomputed after the weights are changed by hand.
  draw.updatePiecesProbabs();
  EXPECT_EQ(draw.totalWeight, 0);
  EXPECT_EQ(draw.getWeightedRandomIdx(), 0);
  EXPECT_EQ(ComplexityManager::instance(), &draw);
}

// Swaps the fixture's board for one on a real generator with a fixed seed. The rules take the
// generator by reference, so it is created first, and hooks.board must be pointed at the new board
// each time one is built.
class SeededBoardTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    seeded = std::make_unique<Mt19937Random>(11);
    board = std::make_unique<GameCoreRules>(hooks, view, *seeded);
    hooks.board = board.get();
  }
  std::unique_ptr<Mt19937Random> seeded;
};

TEST_F(SeededBoardTest, DrawnValuesStayInTheWindow) {
  // Both windows span six exponents, one for each index of the draw, counted up from the lower
  // end. The smallest, the largest and the count of six together prove that no value in between is
  // missing.
  for (auto [lo, hi] : {std::pair{1, 6}, std::pair{5, 10}}) {
    setWindow(lo, hi);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(board->getNewBlockValueExponent());
    EXPECT_EQ(*seen.begin(), lo);
    EXPECT_EQ(*seen.rbegin(), hi);
    EXPECT_EQ(seen.size(), 6u);
  }
}

TEST_F(SeededBoardTest, TheCurrentBlockTakesTheOldNextValue) {
  hooks.startExp = 3;
  board->start();
  EXPECT_EQ(exp(board->newBlock()), 3);
  EXPECT_EQ(exp(board->secondBlock()), 1) << "a new game's next block is winMin";
  for (int move = 0; move < 20; ++move) {
    // Read the waiting value before placing: the placement itself moves it to the current block
    // and draws a new one, even before the board has settled.
    int next = exp(board->secondBlock());
    ASSERT_TRUE(place(move % 5));
    EXPECT_EQ(exp(board->newBlock()), next);
    settle();
    // A finished game refuses presses, so another round would fail the assertion on place().
    if (board->gameOver()) break;
  }
}

// A starting block of 12 puts the window at 4..9 straight away, and the waiting block takes the
// new minimum, 4. The 1 and 2 already on the board lie below the window but stay, since no window
// dialog is queued whose closing would remove them.
TEST_F(BoardTest, StartingBlockTwelveMovesTheWindowWithoutEliminations) {
  hooks.holdDialogs = true;
  startGame({{1, 2, 0, 0, 0}}, 12);
  EXPECT_EQ(board->winMin(), 4);
  EXPECT_EQ(board->winMax(), 9);
  EXPECT_EQ(board->maxBlockExp(), 12);
  EXPECT_EQ(exp(board->newBlock()), 12);
  EXPECT_EQ(exp(board->secondBlock()), 4);
  EXPECT_TRUE(hooks.dialogs.empty());
  EXPECT_FALSE(board->expWinUpdateDialogPending());
  EXPECT_EQ(board->cellExp(0, 0), 1);
  EXPECT_EQ(board->cellExp(0, 1), 2);
}

class TutorialDrawTable : public BoardTest, public ::testing::WithParamInterface<std::pair<TutorialState, int>> {};

TEST_P(TutorialDrawTable, BothBlocksTakeTheStepValue) {
  auto [state, value] = GetParam();
  hooks.setTutorialState(state);
  make();
  board->start();
  EXPECT_EQ(exp(board->newBlock()), value);
  EXPECT_EQ(exp(board->secondBlock()), value);
  // Step0 starts with lane 1 active, the two later steps with lane 2.
  EXPECT_EQ(board->currentlyActiveLaneId(), state == TutorialState::Step0 ? 1 : 2);
  // The weighted draw ran anyway, so its weights moved on.
  EXPECT_NE(board->complexity().totalWeight, 600);
  // A further generation must not fall back to the weighted result while the step is unchanged.
  board->generateNewBlock();
  EXPECT_EQ(exp(board->newBlock()), value);
  EXPECT_EQ(exp(board->secondBlock()), value);
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialDrawTable,
                         ::testing::Values(std::pair{TutorialState::Step0, 1}, std::pair{TutorialState::Step1, 1},
                                           std::pair{TutorialState::Step2, 2}));

TEST_F(SeededBoardTest, EasyPhaseDrawsOnesAndTwosUntilTheWindowReachesSeven) {
  // The preference is written before the board is rebuilt, because boardSettings() is what carries
  // the unfinished phase into the new board.
  Prefs::setString(UIGlobals::startupMergesKey, StartupMergesTracker::inProgress);
  board = std::make_unique<GameCoreRules>(hooks, view, *seeded, GameCore::boardSettings());
  hooks.board = board.get();
  board->start();
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    board->generateNewBlock();
    seen.insert(exp(board->secondBlock()));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
  EXPECT_TRUE(board->startupMerges().isOn());

  // An upper end of 7 ends the phase at the next generation, and that same draw already uses the
  // whole window 2..7 instead of ones and twos.
  setWindow(2, 7);
  board->generateNewBlock();
  GameCore::storeStartupMerges(board->startupMerges());  // as the scene does every frame
  EXPECT_FALSE(Globals::isStartupMergesTrackerOn);
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey), StartupMergesTracker::done);
  EXPECT_EQ(hooks.events, (std::vector<std::string>{"StartupMergesDone+attr"}));
  int drawn = exp(board->secondBlock());
  EXPECT_GE(drawn, 2);
  EXPECT_LE(drawn, 7);
}

// The phase takes five counted cycles: four leave it on, the fifth ends it, and a sixth call
// leaves the count at 5. The tracker holds this state itself; storeStartupMerges() has to run
// before the globals and the preference show it.
TEST_F(BoardTest, EasyPhaseEndsAfterFiveCountedCyclesAndResumesAtZeroAfterARestart) {
  Prefs::setString(UIGlobals::startupMergesKey, StartupMergesTracker::inProgress);
  make();
  EXPECT_TRUE(board->startupMerges().isOn()) << "an unfinished phase resumes";
  // The preference only says that the phase is in progress, so the count of an earlier session is
  // lost and starts again at 0.
  EXPECT_EQ(board->startupMerges().count(), 0);
  auto& tracker = board->startupMerges();
  for (int i = 0; i < 4; ++i) tracker.trackStartupMerges();
  GameCore::storeStartupMerges(tracker);
  EXPECT_TRUE(Globals::isStartupMergesTrackerOn);
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey), StartupMergesTracker::inProgress);
  tracker.trackStartupMerges();
  GameCore::storeStartupMerges(tracker);
  EXPECT_FALSE(Globals::isStartupMergesTrackerOn);
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey), StartupMergesTracker::done);
  tracker.trackStartupMerges();
  GameCore::storeStartupMerges(tracker);
  EXPECT_EQ(Globals::startupMergesCount, 5) << "nothing is counted once the phase is over";
}

TEST_F(BoardTest, TutorialEndPreparesTheBoard) {
  hooks.setTutorialState(TutorialState::Step2);
  make();
  board->start();
  board->generateBlockAt(2, 0, 2);
  // The handle is kept to tell the two blocks apart. The tutorial's end puts a new block of
  // exponent 1 in this cell at once, while the old 2 lives on outside the grid until its shrink is
  // over, within 0.25 s.
  BlockRef old = board->cell(0, 2);
  hooks.setTutorialState(TutorialState::Phase1Finished);
  board->startupMerges().onTutorialEnd();
  GameCore::storeStartupMerges(board->startupMerges());
  EXPECT_TRUE(Globals::isStartupMergesTrackerOn);
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey), StartupMergesTracker::inProgress);
  EXPECT_EQ(board->cellExp(0, 0), 1);
  EXPECT_EQ(board->cellExp(0, 2), 1);
  EXPECT_EQ(board->cellExp(0, 4), 1);
  EXPECT_NE(board->cell(0, 2), old);
  EXPECT_EQ(exp(board->newBlock()), 1);
  EXPECT_TRUE(board->block(old)) << "the old block shrinks away";
  advance(0.25);
  EXPECT_FALSE(board->block(old));
  EXPECT_FALSE(board->inputsEnabled()) << "its end runs the compaction and a pass";
  settle();
  EXPECT_TRUE(board->inputsEnabled());
}

struct DevCase {
  const char* text;
  std::vector<int> sequence;
  int current, next;
};

class DevSequenceTable : public BoardTest, public ::testing::WithParamInterface<DevCase> {};

// Entries count only if they are whole numbers from 1 to 608: in " 9 , 608,609" the spaces are
// ignored, 608 stays and 609 is dropped. A list with one entry supplies both waiting blocks, so
// "-3,700,4" gives 4 and 4.
TEST_P(DevSequenceTable, KeepsOnlyExponentsAndRemakesTheBlocks) {
  const auto& c = GetParam();
  UIGlobals::isDeveloperUser = true;
  hooks.holdDialogs = true;
  startGame({{3, 4, 0, 0, 0}}, 2);
  // The change runs in stages. Both waiting blocks vanish at once, the board is empty one second
  // later, and the new pair exists after two seconds. Input stays off until then, because a press
  // in between would have no block to place.
  board->onNewDevBlockExpsEntered(c.text);
  EXPECT_EQ(board->devNewBlockExps(), c.sequence);
  EXPECT_FALSE(board->block(board->newBlock()));
  EXPECT_FALSE(board->block(board->secondBlock()));
  EXPECT_FALSE(place(2));
  advance(1.0);
  EXPECT_EQ(board->cellExp(0, 0), 0);
  EXPECT_FALSE(board->inputsEnabled()) << "the board's blocks are gone, and input stays off";
  EXPECT_FALSE(place(2)) << "no block to place while they are re-made";
  advance(1.0);
  EXPECT_EQ(exp(board->newBlock()), c.current);
  EXPECT_EQ(exp(board->secondBlock()), c.next);
  EXPECT_TRUE(board->inputsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Texts, DevSequenceTable,
                         ::testing::Values(DevCase{"5,x,0,7", {5, 7}, 5, 7}, DevCase{"-3,700,4", {4}, 4, 4},
                                           DevCase{"", {}, 1, 1}, DevCase{" 9 , 608,609", {9, 608}, 9, 608}));

TEST_F(BoardTest, DeveloperSequenceCyclesThroughDrawnBlocks) {
  UIGlobals::isDeveloperUser = true;
  make();
  board->setDevBlockExps(GameCoreRules::parseDevBlockExps("5,x,0,7"));
  std::vector<int> drawn;
  for (int i = 0; i < 5; ++i) drawn.push_back(board->getNewBlockValueExponent());
  // Reading wraps around at the end of the list, so two entries give 5, 7, 5, 7, 5.
  EXPECT_EQ(drawn, (std::vector<int>{5, 7, 5, 7, 5}));
  // The stored sequence is left in place; the flag alone decides whether it is used, and without
  // it the draw returns to the window 1..6.
  board->setDeveloper(false);  // the flag decided again, as the scene passes it on
  int e = board->getNewBlockValueExponent();
  EXPECT_TRUE(e >= 1 && e <= 6) << "other players keep the weighted draw";
}

}  // namespace
}  // namespace tf::test
