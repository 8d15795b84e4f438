#pragma once
// The board's rules over plain data: the 7 x 5 matrix of blocks, placement from pointer
// events given in the lanes' space, the chain cycle of merges and compactions, the value
// window and its eliminations, game over and the second chance, the drawing of new blocks,
// and the timing of every step on the board's own timeline. No window, no engine objects:
// GameCore draws it, tests and the replay driver drive it directly.
#include <gmpxx.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/rules/block_motion.h"
#include "board/rules/block_ref.h"
#include "board/rules/board_hooks.h"
#include "board/rules/board_layout.h"
#include "board/rules/board_settings.h"
#include "board/rules/board_state.h"
#include "board/rules/board_timeline.h"
#include "board/rules/board_view.h"
#include "board/rules/complexity_manager.h"
#include "board/rules/graph_helper.h"
#include "board/rules/random_source.h"
#include "board/rules/startup_merges_tracker.h"
#include "platform/math.h"

namespace tf {

enum class BlockRole { Free, Board, Current, Next, Leaving };

// One pooled block as the rules see it; positions are in the lanes' space.
struct BlockState {
  std::uint32_t gen = 0;
  BlockRole role = BlockRole::Free;
  int ValueExp = 0;
  int row = -1;
  int col = -1;
  bool raycast = false;
  bool hidden = false;
  int drawOrder = 0;
  BlockMotion<Vec2> position;
  BlockMotion<float> scale;
};

class GameCoreRules {
 public:
  static constexpr int kRows = BoardLayout::matrixRows;
  static constexpr int kCols = BoardLayout::boardCols;
  // The steps' lengths, in seconds.
  static constexpr double mergeWaitMin = 0.36;
  static constexpr double skippedMergeTime = 0.35;
  static constexpr double compactionMoveTime = 0.15;
  static constexpr double nextPassDelay = 0.16;
  static constexpr double eliminationTime = 0.25;
  static constexpr double eliminationCompletionDelay = 0.2;
  static constexpr double failsafeTime = 4.0;
  static constexpr double descentStartDelay = 0.25;
  static constexpr double scaleInTime = 0.3;
  static constexpr double hapticDelay = 0.1667;

  // The exponent cap, shown as the "∞" block.
  static constexpr int infinityExp = 608;

  GameCoreRules(BoardHooks& hooks, BoardView& view, RandomSource& random, const BoardSettings& settings = {});
  ~GameCoreRules();
  GameCoreRules(const GameCoreRules&) = delete;
  GameCoreRules& operator=(const GameCoreRules&) = delete;

  BoardTimeline& timeline() { return timeline_; }
  double now() const { return timeline_.now(); }
  // Moves the board's clock on, running every step that falls due.
  void advanceTo(double t) { timeline_.advanceTo(t); }

  // Blocks.
  const BlockState* block(BlockRef ref) const;
  BlockRef cell(int row, int col) const;
  int cellExp(int row, int col) const;  // 0 = empty
  const std::vector<BlockState>& blockSlots() const { return slots_; }
  BlockRef refOfSlot(int slot) const { return {slot, slots_[slot].gen}; }
  Vec2 blockPosition(BlockRef ref) const;
  float blockScale(BlockRef ref) const;
  // Gives a block a new value (the block's own SetValue).
  void SetValue(BlockRef ref, int exp) { setValue(ref, exp); }
  // A copy of the board's cells, waiting blocks, window and maximum.
  BoardState boardState() const;
  // The rectangle of a block's cell or position, in the lanes' space.
  Rect blockRect(BlockRef ref) const;

  // --- Life cycle and set-up ---
  // The board object's creation: a stored "DemoShown" makes the tutorial state Finished.
  void onCreate(bool demoShown);
  // The start of the board: the tutorial, a restored game or a new game, then a pass.
  void start();
  void setupGame();
  void startNewGame();

  // --- Pointer input, in the lanes' space ---
  void onMouseDown(Vec2 lanesPoint);
  void onMouseDrag(Vec2 lanesPoint);
  void onMouseUp(Vec2 lanesPoint);
  void onBlockClick(BlockRef block);
  static int GetLaneIdByMousePosition(Vec2 lanesPoint) { return BoardLayout::laneAt(lanesPoint); }

  // --- Lanes and placement ---
  int getFirstFreeRowInColumn(int colIdx) const;
  Vec2 getBlockTargetPosition(int row, int col) const { return BoardLayout::cellCentre(row, col); }
  void UpdateLaneHighlight(int lane, bool isDrag);
  bool isPlacementPossible(int colIdx) const;
  void placeBlock(int colIdx);
  void animateCurrentActiveBlock();
  void StartAnimation();

  // --- Input lock ---
  void disableInputs();
  void enableInputs();
  // A chain cycle still has steps to run.
  bool isCycleRunning() const { return timeline_.pendingChainSteps() > 0 || evaluating_ > 0; }

  // --- Pausing the current block ---
  void pauseAnimationOfCurrentActiveBlock();
  void resumeAnimationOfCurrentActiveBlock();
  void pauseCurrentActiveBlockOnPowerUpClick();
  void resumeCurrentActiveBlockOnPowerUpClick();
  void resetNewBlockPositionOnPushDialog();

  // --- Pool ---
  BlockRef getBlockFromPool();
  void returnBlockToPool(BlockRef block);
  void generateBlockAt(int exp, int row, int col);

  // --- Power-ups ---
  // The open overlay as its scene components draw it.
  struct PowerUpOverlay {
    PowerUpType type = PowerUpType::None;  // Destroy or Swap while an overlay is open
    bool picking = false;                  // taps on board blocks are taken
    Vec2 strikeAt{};                       // the hammered block's position, kept past its end
    int strikeExp = 0;                     // and its value
    std::vector<BlockRef> selectedBlocks;  // the swap's picks
  };
  // The steps' lengths, in seconds (whole frames where the animation counts frames).
  static constexpr double hammerFlyTime = 0.75;
  static constexpr double hammerStrikeTime = 0.2 + 0.15 + 0.2 + 0.3;
  static constexpr double hammerWhitenTime = 0.5;
  static constexpr double smashClipTime = 0.5;
  static constexpr double swapBounceTime = 16 / 60.0;
  static constexpr double swapMoveTime = 40 / 60.0;
  static constexpr double undoMoveTime = 0.6;
  static constexpr float undoDropDistance = 2 * BoardLayout::descentSpeed;

  const PowerUpOverlay& powerUpOverlay() const { return overlay_; }
  // Opens the hammer or the swap overlay (the current block's tweens pause first).
  void onPowerUpDestroyClick();
  void onPowerUpSwapClick();
  // Takes back the last placement; false (nothing charged) when it cannot.
  bool onPowerUpUndoClick();
  // The overlay's back button: closes it as not used.
  void onPowerUpBack();
  void onPowerUpDestroyClosed(bool isPowerUpUsed, BlockRef removedBlock);
  void onPowerUpSwapClosed(bool isPowerUpUsed, const std::vector<BlockRef>& swappedBlocks);
  // An undo is on its way back to the dock.
  bool isUndoRunning() const { return undoRunning_; }

  // --- Merge engine and game rules ---
  void EvaluateAndMerge();
  void EnqueueChangedBlock(BlockRef block);
  std::vector<BlockRef> getSameExpAdjacentBlocks(BlockRef block) const;
  bool isAdjacent(BlockRef a, BlockRef b) const;
  void MergeAll(const std::vector<BlockRef>& mergeableBlocks);
  double Merge(BlockRef block, mpz_class& score);
  BlockRef getAnchorBlock(BlockRef block, std::vector<BlockRef>& mergingBlocks) const;
  static mpz_class getMergeScore(int anchorExp, int mergingBlocksCount);
  void OnMergeAnimationComp();
  void MoveAffectedBlocks();
  void ShiftColUp(int colIdx);
  void OnMoveAllComp();
  bool IsPostMergeReEvalNeeded();
  void onMergeCycleCompletion();
  bool isGameOver() const;
  void updateMaxBlockExp(int exp);
  void checkAndShowStarsOnMaxBlock(BlockRef block);
  void updateStarsOnBlocks();
  void showWinUpdateDialogIfPending();
  void onMilestoneDialogPop(bool isDoubleUpAvailed);
  void onMilestoneDialogNA();
  void onDoubleUpOfferAvailed();
  void onWinExpWinPop();
  void removeEliminatedBlocks(int eliminatedExp, std::function<void()> onCompletion);
  void onEliminationCompletion();
  void onSecondChanceAvailed();
  // The next goal after exponent x: x + 1, or -1 (the "∞" block) from 607 on.
  static int nextGoalExp(int x) { return x < 607 ? x + 1 : -1; }

  // --- Next-block generation ---
  void generateNewBlock();
  void generateNewBlock_2(int exp);
  void generateSecondBlock(int exp);
  int getNewBlockValueExponent();
  bool getNewDevBlockExp(int& exp);
  void onNewBlockSelectionAtStartup(int exp);
  void generatePreLoadedBlocks();
  void onNewDevBlockExpsEntered(const std::string& expString);
  // The developer sequence of a text: integer pieces 1..608, everything else dropped.
  static std::vector<int> parseDevBlockExps(const std::string& expString);
  // Whether drawn blocks follow the developer sequence (the developer flag of the player).
  bool isDeveloperUser() const { return settings_.developer; }
  // The settings the scene gave; the vibration switch and the developer flag may change in play.
  const BoardSettings& settings() const { return settings_; }
  void setVibrate(bool on) { settings_.vibrate = on; }
  void setDeveloper(bool on) { settings_.developer = on; }

  // The draw and the easy phase of this board.
  ComplexityManager& complexity() { return complexity_; }
  StartupMergesTracker& startupMerges() { return startupMerges_; }
  BoardHooks& hooks() { return hooks_; }
  BoardView& view() { return view_; }
  TutorialState tutorialState() const { return hooks_.tutorialState(); }
  bool tutorialRuns() const { return static_cast<int>(tutorialState()) < 10; }

  // --- What the board holds ---
  BlockRef newBlock() const { return newBlock_; }        // the current block, at its dock or descending
  BlockRef secondBlock() const { return secondBlock_; }  // the next block
  BlockRef lastPlacedBlock() const { return lastPlacedBlock_; }
  int winMin() const { return winMin_; }  // the window of values drawn
  int winMax() const { return winMax_; }
  int maxBlockExp() const { return maxBlockExp_; }
  bool gameOver() const { return gameOver_; }  // as decided at the end of the last cycle
  bool inputsEnabled() const { return inputsEnabled_; }
  bool isGameStarted() const { return isGameStarted_; }
  // A new game waits for its starting block to be chosen.
  bool waitingForNewBlockSelection() const { return waitingForNewBlockSelection_; }
  // The current block is held until a tap.
  bool tapToContinue() const { return tapToContinue_; }
  bool isPowerUpActive() const { return isPowerUpActive_; }
  PowerUpType activePowerUpType() const { return activePowerUpType_; }
  // The lane of the latest press or drag (-1: none) and the lane the current block is in.
  int laneId() const { return laneId_; }
  int currentlyActiveLaneId() const { return currentlyActiveLaneId_; }
  // The running cycle's passes with merges, and the anchors of the latest of them.
  int mergeCount() const { return mergeCount_; }
  const std::vector<BlockRef>& lastMergeAnchorBlocks() const { return lastMergeAnchorBlocks_; }
  bool expWinUpdateDialogPending() const { return expWinUpdateDialogPending_; }
  // The re-evaluation of the last quiet pass ran once (it alternates, cycle over cycle).
  bool recursiveEvalDoneOnce() const { return recursiveEvalDoneOnce_; }
  const std::vector<int>& devNewBlockExps() const { return devNewBlockExps_; }

  // --- What the game around the board sets ---
  // Maps rectangles of the lanes' space to the canvas for the hooks (identity when unset).
  void setLanesToWorld(std::function<Rect(Rect)> map) { lanesToWorld_ = std::move(map); }
  // Restores a stored game at the start; true when one was restored (unset: never). A board
  // that may restore one starts held until a tap.
  void setSavedGameLoader(std::function<bool()> loader) { savedGameLoader_ = std::move(loader); }
  // Builds the board of a state: any blocks there were go, the cells, the waiting blocks (none
  // for a 0), the window and the maximum are put back, and blocks below the window leave in a
  // chain that compacts and runs a pass.
  void restoreBoard(const BoardState& state);
  // The tap that lets a restored game go on: the game has started and input is on.
  void continueAfterTap();
  // Moves the current block's lane (the tutorial's next step).
  void setActiveLane(int lane) { currentlyActiveLaneId_ = lane; }
  // The developer sequence drawn from, from its start.
  void setDevBlockExps(std::vector<int> exps);

 private:
  // The state, with the names the game's design gives it.
  std::array<std::array<BlockRef, kCols>, kRows> blockMatrix_{};
  BlockRef newBlock_;
  BlockRef secondBlock_;
  BlockRef lastPlacedBlock_;
  int currentlyActiveLaneId_ = -1;
  int laneId_ = 0;
  bool inputsEnabled_ = true;
  bool isPowerUpActive_ = false;
  PowerUpType activePowerUpType_ = PowerUpType::None;
  bool tapToContinue_ = false;
  bool isGameStarted_ = false;
  bool waitingForNewBlockSelection_ = false;
  Vec2 targetPos_{};
  std::function<Rect(Rect)> lanesToWorld_;
  std::function<bool()> savedGameLoader_;
  int winMin_ = 1;
  int winMax_ = 6;
  int maxBlockExp_ = 1;
  BlockRef mileStoneBlock_;
  std::deque<BlockRef> changedBlocksQueue_;
  std::vector<BlockRef> lastMergeAnchorBlocks_;
  int mergeCount_ = 0;
  int totalMergedBlocks_ = 0;
  bool isCombo_ = false;
  bool milestoneDialogPending_ = false;
  bool expWinUpdateDialogPending_ = false;
  bool recursiveEvalDoneOnce_ = false;
  bool isCrownPendingOnMaxBlock_ = false;
  bool gameOver_ = false;
  BoardGrid expMatrix_{};
  BoardGrid labelMatrix_{};
  std::vector<int> devNewBlockExps_;
  int devExpIdx_ = 0;

  BlockState* mut(BlockRef ref);
  void openOverlay(PowerUpType type);
  void hammerUse(BlockRef b);
  void swapPick(BlockRef b);
  void swapExchange();
  void bounce(BlockRef b, std::function<void()> onComp);
  void closeOverlay(bool used);
  // Owner of the overlays' and the undo's own steps.
  static constexpr BoardTimeline::Owner powerUpOwner = BoardTimeline::Owner{2} << 32;
  PowerUpOverlay overlay_;
  bool undoRunning_ = false;
  bool onBoardInItsCell(BlockRef ref) const;
  BoardTimeline::Owner ownerOf(BlockRef ref) const;
  // Owner of the waits of StartAnimation: a block's owner never has a zero low half (slot + 1).
  static constexpr BoardTimeline::Owner descentStartOwner = BoardTimeline::Owner{1} << 32;
  void cancelTweens(BlockRef ref);
  void initBlock(BlockRef ref, int row, int col, int exp);
  void setValue(BlockRef ref, int exp);
  void UpdateRowCol(BlockRef ref, int row, int col);
  void eliminate(BlockRef ref, std::function<void()> onComp);
  void drawOnTop(BlockRef ref);
  void switchLanesToward(int lane);
  // Pointer-up and the descent's arrival.
  void release();
  void pauseTweens(BlockRef ref);
  void resumeTweens(BlockRef ref);
  Rect lastAnchorRect() const;
  void applyWindowRule(int e);
  void restartFailsafe();
  void chainStep(double delay, std::function<void()> fn);

  BoardHooks& hooks_;
  BoardView& view_;
  BoardSettings settings_;
  BoardTimeline timeline_;
  ComplexityManager complexity_;
  StartupMergesTracker startupMerges_;
  std::vector<BlockState> slots_;
  std::vector<int> freeSlots_;
  int drawCounter_ = 0;
  int evaluating_ = 0;
  BoardTimeline::Id failsafeId_ = 0;
  bool blocksRemakePending_ = false;
  bool hasPointer_ = false;
  Vec2 lastPointer_{};
};

}  // namespace tf
