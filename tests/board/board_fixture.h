#pragma once
// A board on plain rules with recording hooks, driven by lane presses and by the board's clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/prefs.h"

namespace tf::test {

// Hands out scripted values, then zeros.
class ScriptedRandom : public RandomSource {
 public:
  std::vector<int> values;
  size_t next = 0;
  int below(int n) override {
    int v = next < values.size() ? values[next++] : 0;
    return v < n ? v : n - 1;
  }
};

struct Dialog {
  std::string kind;  // "milestone" or "window"
  int a = 0, b = 0, mergeCount = 0;
  bool isCombo = false;
  double at = 0;
};

class RecordingHooks : public BoardHooks {
 public:
  int startExp = 1;
  bool reeval = false;
  bool holdDialogs = false;  // record dialogs and leave them open
  int mergeStyle = 0;
  std::vector<mpz_class> gains;
  std::vector<double> gainTimes;
  std::vector<Dialog> dialogs;
  std::vector<std::string> events;
  int inputsEnabledEvents = 0;
  int gameOvers = 0;
  GameCoreRules* board = nullptr;

  mpz_class score() const {
    mpz_class s = 0;
    for (auto& g : gains) s += g;
    return s;
  }
  void updateUserProgress(const mpz_class& added) override {
    gains.push_back(added);
    gainTimes.push_back(board ? board->now() : 0);
  }
  void OnGameOver(GameCoreRules&) override { ++gameOvers; }
  void onNewGameStart(GameCoreRules& b) override { b.onNewBlockSelectionAtStartup(startExp); }
  void OnMilestoneAchieved(GameCoreRules& b, int x, int g, int count, bool combo, Rect r) override {
    dialogs.push_back({"milestone", x, g, count, combo, b.now()});
    if (!holdDialogs) BoardHooks::OnMilestoneAchieved(b, x, g, count, combo, r);
  }
  void OnExpWindowUpdate(GameCoreRules& b, int eliminated, int unlocked) override {
    dialogs.push_back({"window", eliminated, unlocked, 0, false, b.now()});
    if (!holdDialogs) BoardHooks::OnExpWindowUpdate(b, eliminated, unlocked);
  }
  void OnMergeCompletion(GameCoreRules& b, int count, bool combo, Rect) override {
    dialogs.push_back({"merges", 0, 0, count, combo, b.now()});
  }
  bool isFeatureAvailable(int f) override { return f == 610 && reeval; }
  void publishInputsEvent(bool enabled) override {
    if (enabled) ++inputsEnabledEvents;
  }
  void logAnalyticsEvent(const std::string& name, bool attribution) override {
    events.push_back(name + (attribution ? "+attr" : ""));
  }
  int mergeAnimIndex() const override { return mergeStyle; }
};

class TimedView : public BoardView {
 public:
  float mergeTime = 0.36f;
  std::vector<double> mergeTimes;
  GameCoreRules* board = nullptr;
  float runMergeAnimation(int, BlockRef, const std::vector<BlockRef>&) override {
    mergeTimes.push_back(board ? board->now() : 0);
    return mergeTime;
  }
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals::resetAll();
    Prefs::openInMemory();
    Prefs::setString(UIGlobals::startupMergesKey, StartupMergesTracker::done);
  }

  GameCoreRules& make() {
    board = std::make_unique<GameCoreRules>(hooks, view, random, GameCore::boardSettings());
    hooks.board = board.get();
    view.board = board.get();
    return *board;
  }
  // Rows from row 0 up; 0 = empty.
  void fill(const std::vector<std::vector<int>>& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] > 0) board->generateBlockAt(rows[r][c], static_cast<int>(r), static_cast<int>(c));
  }
  // A new game with this board and starting block, settled.
  GameCoreRules& startGame(const std::vector<std::vector<int>>& rows, int current) {
    make();
    fill(rows);
    hooks.startExp = current;
    board->start();
    settle();
    return *board;
  }
  void setCurrent(int exp) { board->SetValue(board->newBlock(), exp); }
  // The window moved to lo..hi, as a restored game of this board would have it: blocks below
  // the window leave in a chain of their own.
  void setWindow(int lo, int hi) {
    BoardState s = board->boardState();
    s.winMin = lo;
    s.winMax = hi;
    board->restoreBoard(s);
  }
  // A drag over a lane (-1: off the lanes), which the board records as the latest lane.
  void dragOver(int lane) { board->onMouseDrag({lane >= 0 ? BoardLayout::laneX(lane) : 10000.f, 0}); }
  // Press and release over the centre of a lane; true when a block was placed.
  bool place(int lane) {
    Vec2 p{BoardLayout::laneX(lane), 0};
    BlockRef before = board->newBlock();
    board->onMouseDown(p);
    board->onMouseUp(p);
    return !(board->newBlock() == before);
  }
  // Runs the clock until the chain cycle has no step left.
  void settle() {
    for (int i = 0; i < 10000 && board->isCycleRunning(); ++i) {
      auto t = board->timeline().nextTime();
      if (!t) break;
      board->advanceTo(*t);
    }
  }
  void advance(double seconds) { board->advanceTo(board->now() + seconds); }
  std::vector<std::vector<int>> grid(int rows = 7) const {
    std::vector<std::vector<int>> g(rows, std::vector<int>(5));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 5; ++c) g[r][c] = board->cellExp(r, c);
    return g;
  }
  int exp(BlockRef b) const {
    auto* s = board->block(b);
    return s ? s->ValueExp : 0;
  }
  static mpz_class pow2(int e) {
    mpz_class v = 1;
    mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), e);
    return v;
  }

  RecordingHooks hooks;
  TimedView view;
  ScriptedRandom random;
  std::unique_ptr<GameCoreRules> board;
};

}  // namespace tf::test
