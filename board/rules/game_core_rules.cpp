/*
 * Runs a turn as a chain of timed steps over a model that is changed at once, while tweens catch
 * up. A release puts the current block into its cell and queues it; EvaluateAndMerge turns the
 * queue into merge centres, MergeAll applies them, and after the longest animation
 * MoveAffectedBlocks closes the gaps and queues what moved for the next pass. A pass without
 * merges ends the cycle in onMergeCycleCompletion, which settles game over, dialogs and input.
 * Blocks are named by slot and generation, so a step that outlives its block finds null and not
 * the slot's next user.
 */
#include "board/rules/game_core_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tf {

namespace {

template <class T>
void addUnique(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool isLane(int lane) { return lane >= 0 && lane < BoardLayout::boardCols; }

}  // namespace

GameCoreRules::GameCoreRules(BoardHooks& hooks, BoardView& view, RandomSource& random, const BoardSettings& settings)
    : hooks_(hooks),
      view_(view),
      settings_(settings),
      complexity_(random, settings.developer, settings.developerWeights),
      startupMerges_(*this, random, settings.startupMergesOn, settings.startupMergesCount,
                     settings.startupMergesMaxLimit) {}

GameCoreRules::~GameCoreRules() { timeline_.clear(); }

// ---------------------------------------------------------------- blocks

const BlockState* GameCoreRules::block(BlockRef ref) const {
  if (ref.slot < 0 || ref.slot >= static_cast<int>(slots_.size())) return nullptr;
  const BlockState& s = slots_[ref.slot];
  // Returning a block raises the slot's generation, so a reference kept from before fails here
  // even when the slot is in use again.
  return s.gen == ref.gen && s.role != BlockRole::Free ? &s : nullptr;
}

BlockState* GameCoreRules::mut(BlockRef ref) { return const_cast<BlockState*>(block(ref)); }

BlockRef GameCoreRules::cell(int row, int col) const {
  if (row < 0 || row >= kRows || !isLane(col)) return {};
  BlockRef ref = blockMatrix_[row][col];
  return block(ref) ? ref : BlockRef{};
}

int GameCoreRules::cellExp(int row, int col) const {
  const BlockState* s = block(cell(row, col));
  return s ? s->ValueExp : 0;
}

BoardState GameCoreRules::boardState() const {
  BoardState s;
  for (int row = 0; row < kRows; ++row) {
    for (int lane = 0; lane < kCols; ++lane) s.cells[row * kCols + lane] = cellExp(row, lane);
  }
  const BlockState* current = block(newBlock_);
  const BlockState* next = block(secondBlock_);
  s.currentExp = current ? current->ValueExp : 0;
  s.nextExp = next ? next->ValueExp : 0;
  s.winMin = winMin_;
  s.winMax = winMax_;
  s.maxBlockExp = maxBlockExp_;
  return s;
}

Vec2 GameCoreRules::blockPosition(BlockRef ref) const {
  const BlockState* s = block(ref);
  return s ? s->position.at(now()) : Vec2{};
}

float GameCoreRules::blockScale(BlockRef ref) const {
  const BlockState* s = block(ref);
  return s ? s->scale.at(now()) : 0.f;
}

Rect GameCoreRules::blockRect(BlockRef ref) const {
  const BlockState* s = block(ref);
  if (!s) return {};
  // A block with a cell reports the cell's centre even while its tween is still on the way, so the
  // rectangle matches the model; waiting blocks have no cell and report where they are now.
  Vec2 c = s->row >= 0 && s->col >= 0 ? BoardLayout::cellCentre(s->row, s->col) : s->position.at(now());
  constexpr float half = BoardLayout::blockSize / 2;
  return {c.x - half, c.y - half, BoardLayout::blockSize, BoardLayout::blockSize};
}

bool GameCoreRules::onBoardInItsCell(BlockRef ref) const {
  const BlockState* s = block(ref);
  return s && s->row >= 0 && s->row < kRows && isLane(s->col) && blockMatrix_[s->row][s->col] == ref;
}

// Generation in the high half, slot + 1 in the low half: slot 3 of generation 2 gives (2 << 32) |
// 4. The + 1 keeps slot 0 of generation 0 from becoming 0, which the timeline reads as no owner.
BoardTimeline::Owner GameCoreRules::ownerOf(BlockRef ref) const {
  return ref.slot < 0 ? 0
                      : (static_cast<BoardTimeline::Owner>(ref.gen) << 32) | static_cast<std::uint32_t>(ref.slot + 1);
}

// Drops the block's own timed steps together with its motion, so a descent that is cut short
// cannot still call release later. Position and scale stay at the values they have now.
void GameCoreRules::cancelTweens(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
  timeline_.cancelOwner(ownerOf(ref));
  s->position.freeze(now());
  s->scale.freeze(now());
}

void GameCoreRules::initBlock(BlockRef ref, int row, int col, int exp) {
  BlockState* s = mut(ref);
  if (!s) return;
  s->row = row;
  s->col = col;
  s->ValueExp = exp;
  s->hidden = false;
}

void GameCoreRules::setValue(BlockRef ref, int exp) {
  if (BlockState* s = mut(ref)) s->ValueExp = exp;
}

void GameCoreRules::UpdateRowCol(BlockRef ref, int row, int col) {
  if (BlockState* s = mut(ref)) {
    s->row = row;
    s->col = col;
  }
}

void GameCoreRules::drawOnTop(BlockRef ref) {
  if (BlockState* s = mut(ref)) s->drawOrder = ++drawCounter_;
}

// Shrinks the block and then returns it to the pool. The cell is not emptied here: callers that
// want the lane to close up meanwhile clear it themselves. A given onComp makes the end a chain
// step, so the cycle counts as running until then.
void GameCoreRules::eliminate(BlockRef ref, std::function<void()> onComp) {
  BlockState* s = mut(ref);
  if (!s) return;
  view_.stopStarsAnimOnBlocks(ref);
  cancelTweens(ref);
  s->role = BlockRole::Leaving;
  s->scale.tween(now(), 0.f, eliminationTime, Ease::InBack);
  // The shrink's end carries the chain on, so it is not one of the block's own tweens.
  auto kind = onComp ? BoardTimeline::Kind::Chain : BoardTimeline::Kind::Plain;
  // The capture moves onComp away, which is why kind had to be chosen before it.
  auto finish = [this, ref, onComp = std::move(onComp)] {
    returnBlockToPool(ref);
    if (onComp) onComp();
  };
  timeline_.after(eliminationTime, std::move(finish), kind);
}

// ---------------------------------------------------------------- pool

BlockRef GameCoreRules::getBlockFromPool() {
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  BlockState& s = slots_[slot];
  std::uint32_t gen = s.gen;
  s = BlockState{};
  s.gen = gen;
  // A role other than Free is needed at once, because block() and mut() treat a free slot as no
  // block; the caller then sets the real role.
  s.role = BlockRole::Leaving;
  s.drawOrder = ++drawCounter_;
  return {slot, gen};
}

// Safe to call with an empty or stale reference, which does nothing. The steps the block owns go
// with it, so none of them can act on the slot's next block.
void GameCoreRules::returnBlockToPool(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
  timeline_.cancelOwner(ownerOf(ref));
  // The cell is emptied only if it still names this block; after a compaction another block may
  // stand there and must stay.
  if (s->row >= 0 && s->row < kRows && isLane(s->col) && blockMatrix_[s->row][s->col] == ref)
    blockMatrix_[s->row][s->col] = {};
  // The generation has to survive the reset and go up by one, as that is what makes old references
  // stale.
  std::uint32_t gen = s->gen + 1;
  *s = BlockState{};
  s->gen = gen;
  freeSlots_.push_back(ref.slot);
}

// Expects an empty cell: a block already standing there would lose its place without going back to
// the pool.
void GameCoreRules::generateBlockAt(int exp, int row, int col) {
  if (row < 0 || row >= kRows || !isLane(col)) return;
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Board;
  s->scale.set(1);
  initBlock(b, row, col, exp);
  s->position.set(BoardLayout::cellCentre(row, col));
  blockMatrix_[row][col] = b;
}

// ---------------------------------------------------------------- life cycle

void GameCoreRules::onCreate(bool demoShown) {
  if (demoShown) hooks_.setTutorialState(TutorialState::Finished);
}

// The matrix is made empty with the board object; cells filled before the start stay.
void GameCoreRules::setupGame() {
  changedBlocksQueue_.clear();
  lastMergeAnchorBlocks_.clear();
}

void GameCoreRules::start() {
  currentlyActiveLaneId_ = tutorialState() == TutorialState::Step0 ? 1 : 2;
  disableInputs();
  setupGame();
  if (tutorialRuns()) {
    isGameStarted_ = true;
    hooks_.tutorialSetup();
    generateNewBlock();
  } else {
    // A board that may restore a game starts held until a tap, whether one was stored or not.
    if (savedGameLoader_) tapToContinue_ = true;
    if (savedGameLoader_ && savedGameLoader_()) {
      hooks_.onSavedGameLoaded(*this);
    } else {
      startNewGame();
    }
  }
  // The first pass works off whatever was queued during the setup. With an empty queue it goes
  // straight to the completion, which turns input on and schedules the descent.
  EvaluateAndMerge();
}

void GameCoreRules::restoreBoard(const BoardState& state) {
  for (int row = 0; row < kRows; ++row) {
    for (int lane = 0; lane < kCols; ++lane) returnBlockToPool(cell(row, lane));
  }
  returnBlockToPool(newBlock_);
  newBlock_ = {};
  for (int i = 0; i < BoardState::cellCount; ++i) {
    const int e = state.cells[i];
    if (e == 0) continue;
    // Index 17 is row 3, lane 2.
    const int row = i / kCols, lane = i % kCols;
    generateBlockAt(e, row, lane);
    BlockRef b = cell(row, lane);
    EnqueueChangedBlock(b);
    if (e == infinityExp) view_.setupStarsOnInit(b);
    checkAndShowStarsOnMaxBlock(b);
  }
  if (state.currentExp != 0) generateNewBlock_2(state.currentExp);
  winMin_ = state.winMin;
  winMax_ = state.winMax;
  if (state.nextExp != 0) {
    generateSecondBlock(state.nextExp);
  } else {
    returnBlockToPool(secondBlock_);
    secondBlock_ = {};
  }
  // Comes after the blocks are made, because making a waiting block can raise the maximum; the
  // stored value has the last word and the stars are then judged by it.
  updateMaxBlockExp(state.maxBlockExp);
  // With winMin_ = 1 this removes nothing, but the completion still runs, and it closes gaps in
  // the lanes and evaluates the restored blocks queued above.
  removeEliminatedBlocks(winMin_ - 1, [this] { onEliminationCompletion(); });
}

void GameCoreRules::continueAfterTap() {
  isGameStarted_ = true;
  enableInputs();
}

void GameCoreRules::startNewGame() {
  currentlyActiveLaneId_ = 2;
  winMin_ = 1;
  winMax_ = 6;
  updateMaxBlockExp(1);
  mileStoneBlock_ = {};
  // Holds the descent back until onNewBlockSelectionAtStartup clears it.
  waitingForNewBlockSelection_ = true;
  hooks_.onNewGameStart(*this);
  isGameStarted_ = true;
}

// ---------------------------------------------------------------- input

void GameCoreRules::switchLanesToward(int lane) {
  if (!block(newBlock_)) return;
  Vec2 target = BoardLayout::cellCentre(getFirstFreeRowInColumn(lane), lane);
  Vec2 pos = blockPosition(newBlock_);
  // The switch needs a first free cell with a smaller y than the block has now. Once the block has
  // reached that level, the lane is refused and the block keeps the one it is in. Callers have
  // already ruled out full lanes.
  if (!(target.y < pos.y)) return;
  currentlyActiveLaneId_ = lane;
  UpdateLaneHighlight(lane, true);
  cancelTweens(newBlock_);
  mut(newBlock_)->position.set({target.x, pos.y});
  // cancelTweens has just dropped the old descent and its release, so both are set up again here
  // for the new lane's distance.
  animateCurrentActiveBlock();
}

void GameCoreRules::onMouseDown(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  if (!inputsEnabled_ || isPowerUpActive_ || gameOver_) return;
  laneId_ = GetLaneIdByMousePosition(p);
  if (laneId_ == -1 || getFirstFreeRowInColumn(laneId_) == -1) return;
  switchLanesToward(laneId_);
  if (tutorialRuns()) {
    if (hooks_.isLaneValidForTutorialStep(laneId_)) {
      hooks_.onValidLaneMouseDown();
    } else {
      laneId_ = -1;
    }
  }
}

void GameCoreRules::onMouseDrag(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  if (gameOver_) return;
  laneId_ = GetLaneIdByMousePosition(p);
  // Within the block's own lane there is nothing to restart; doing so on every drag event would
  // needlessly rebuild the descent.
  if (laneId_ >= 0 && laneId_ == currentlyActiveLaneId_) return;
  if (laneId_ == -1 || getFirstFreeRowInColumn(laneId_) == -1) return;
  switchLanesToward(laneId_);
  if (tutorialRuns() && !hooks_.isLaneValidForTutorialStep(laneId_)) laneId_ = -1;
}

void GameCoreRules::onMouseUp(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  release();
}

// Called both by the pointer going up and by the end of the descent. Two lanes are in play:
// laneId_ is where the pointer was, currentlyActiveLaneId_ is where the block is.
void GameCoreRules::release() {
  targetPos_ = {};
  if (tutorialRuns() && !hooks_.isLaneValidForTutorialStep(laneId_)) {
    laneId_ = -1;
    hooks_.onInvalidLaneMouseUp();
  }
  UpdateLaneHighlight(-1, false);
  // A placement also waits for the running chain cycle, whatever the failsafe did to input.
  if (!inputsEnabled_ || laneId_ < 0 || isPowerUpActive_ || !block(newBlock_) || isCycleRunning()) return;
  if (isPlacementPossible(laneId_)) {
    int chosen = currentlyActiveLaneId_;
    Vec2 target = BoardLayout::cellCentre(getFirstFreeRowInColumn(laneId_), laneId_);
    Vec2 pos = blockPosition(newBlock_);
    // The pointer's lane wins while the block has not yet reached that lane's free cell. Otherwise
    // the block stays in the lane it is descending in, which is checked on its own below.
    if (target.y < pos.y) {
      UpdateLaneHighlight(laneId_, false);
      cancelTweens(newBlock_);
      mut(newBlock_)->position.set({BoardLayout::laneX(laneId_), pos.y});
      chosen = laneId_;
    }
    if (isPlacementPossible(chosen)) {
      disableInputs();
      // Placing must come before generating: placeBlock reads newBlock_ and clears it, and
      // generateNewBlock then stores the next one there.
      placeBlock(chosen);
      if (tutorialRuns()) hooks_.onBlockPlacement();
      generateNewBlock();
    }
  }
  if (!block(lastPlacedBlock_)) laneId_ = hasPointer_ ? GetLaneIdByMousePosition(lastPointer_) : -1;
}

// ---------------------------------------------------------------- lanes and placement

int GameCoreRules::getFirstFreeRowInColumn(int colIdx) const {
  if (!isLane(colIdx)) return -1;
  for (int row = 0; row < kRows; ++row) {
    if (cell(row, colIdx).isNone()) return row;
  }
  return -1;
}

void GameCoreRules::UpdateLaneHighlight(int lane, bool) {
  for (int i = 0; i < kCols; ++i) {
    int free = getFirstFreeRowInColumn(i);
    // Lane -1 matches no index and so turns all highlights off. A lane whose first free row is 5
    // or 6 stays unlit even if a block can still go there.
    view_.setLaneHighlight(i, i == lane && free >= 0 && free <= 4);
  }
}

// Rows 0 to 5 take any block. Row 6 is an overflow row that takes one only when the block in row 5
// has the same exponent, so that the two can merge: above a 4 in row 5, a 4 may be placed and a 3
// may not.
bool GameCoreRules::isPlacementPossible(int colIdx) const {
  int row = getFirstFreeRowInColumn(colIdx);
  if (row >= 0 && row <= 5) return true;
  if (row != 6) return false;
  const BlockState* top = block(cell(5, colIdx));
  const BlockState* current = block(newBlock_);
  return top && current && top->ValueExp == current->ValueExp;
}

void GameCoreRules::placeBlock(int colIdx) {
  int row = getFirstFreeRowInColumn(colIdx);
  BlockState* s = mut(newBlock_);
  if (!s || row < 0) return;
  BlockRef b = newBlock_;
  cancelTweens(b);
  timeline_.cancelOwner(descentStartOwner);
  s->raycast = false;
  s->role = BlockRole::Board;
  UpdateRowCol(b, row, colIdx);
  // The cell is taken now, before the move is seen, so that the next block's free row is already
  // right.
  blockMatrix_[row][colIdx] = b;
  // Longer for the rows further away: row 0 takes 5 x 0.035 = 0.175 s, while rows 3 to 6 all take
  // the minimum of 0.07 s.
  double t = std::max(5 - row, 2) * 0.035;
  view_.placementSound();
  s->scale.set(1);
  s->position.tween(now(), BoardLayout::cellCentre(row, colIdx), t, Ease::OutSine);
  EnqueueChangedBlock(b);
  lastPlacedBlock_ = b;
  newBlock_ = {};
  hooks_.resetMergeSoundIndex();
  // A chain step, so the cycle counts as running from the placement on and release refuses another
  // block until it ends.
  chainStep(t, [this] { EvaluateAndMerge(); });
}

void GameCoreRules::animateCurrentActiveBlock() {
  // An open power-up holds the block; the pass after it starts the descent again.
  if (tapToContinue_ || isPowerUpActive_ || tutorialState() != TutorialState::Phase1Finished) return;
  int row = getFirstFreeRowInColumn(currentlyActiveLaneId_);
  if (row < 0) return;  // no lane, or a full one: nowhere to descend to
  targetPos_ = {0, BoardLayout::cellCentre(row, currentlyActiveLaneId_).y};
  BlockState* s = mut(newBlock_);
  if (!s) return;
  Vec2 pos = s->position.at(now());
  double distance = std::abs(targetPos_.y - pos.y);
  if (waitingForNewBlockSelection_) return;
  cancelTweens(newBlock_);
  s->scale.set(1);
  // The speed is constant, so a switch to a lane with a nearer free cell shortens the time and not
  // the pace.
  double seconds = distance / BoardLayout::descentSpeed;
  s->position.tween(now(), {pos.x, targetPos_.y}, seconds, Ease::Linear);
  // Owned by the block, so pausing or cancelling its motion does the same to the release at its
  // end.
  timeline_.after(
      seconds, [this] { release(); }, BoardTimeline::Kind::Plain, ownerOf(newBlock_));
}

// The wait belongs to the cycle that completed: a placement before it ends cancels it, so the
// block drawn by that placement stays at its dock while its own cycle runs.
void GameCoreRules::StartAnimation() {
  timeline_.after(
      descentStartDelay, [this] { animateCurrentActiveBlock(); }, BoardTimeline::Kind::Plain, descentStartOwner);
}

// ---------------------------------------------------------------- input lock

void GameCoreRules::restartFailsafe() {
  // At most one failsafe is pending. Each pass and each compaction starts the wait anew, so it
  // runs out only when the chain has gone quiet for the full time with input still off.
  if (failsafeId_) timeline_.cancel(failsafeId_);
  failsafeId_ = timeline_.after(failsafeTime, [this] {
    failsafeId_ = 0;
    if (!inputsEnabled_) enableInputs();
  });
}

void GameCoreRules::disableInputs() {
  inputsEnabled_ = false;
  hooks_.publishInputsEvent(false);
  restartFailsafe();
}

void GameCoreRules::enableInputs() {
  inputsEnabled_ = true;
  hooks_.publishInputsEvent(true);
}

void GameCoreRules::chainStep(double delay, std::function<void()> fn) {
  timeline_.after(delay, std::move(fn), BoardTimeline::Kind::Chain);
}

// ---------------------------------------------------------------- pausing the current block

void GameCoreRules::pauseTweens(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
  // The timed steps and the tweens keep separate time, so both are paused; otherwise the release
  // would come while the block stood still halfway.
  timeline_.pauseOwner(ownerOf(ref));
  s->position.pause(now());
  s->scale.pause(now());
}

void GameCoreRules::resumeTweens(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
  timeline_.resumeOwner(ownerOf(ref));
  s->position.resume(now());
  s->scale.resume(now());
}

void GameCoreRules::pauseAnimationOfCurrentActiveBlock() {
  if (gameOver_) return;
  tapToContinue_ = true;
  view_.showTapToContinuePanel(true);
  pauseTweens(newBlock_);
}

void GameCoreRules::resumeAnimationOfCurrentActiveBlock() {
  if (!isGameStarted_) return;
  tapToContinue_ = false;
  view_.showTapToContinuePanel(false);
  if (!waitingForNewBlockSelection_) resumeTweens(newBlock_);
}

void GameCoreRules::pauseCurrentActiveBlockOnPowerUpClick() { pauseTweens(newBlock_); }

void GameCoreRules::resumeCurrentActiveBlockOnPowerUpClick() { resumeTweens(newBlock_); }

void GameCoreRules::resetNewBlockPositionOnPushDialog() {
  if (BlockState* s = mut(newBlock_)) {
    // This also drops the pending release; the block waits at the dock of lane 2 until something
    // starts the descent again.
    cancelTweens(newBlock_);
    s->position.set(BoardLayout::dockPosition(2));
  }
}

// ---------------------------------------------------------------- merge engine

void GameCoreRules::EnqueueChangedBlock(BlockRef b) {
  if (!block(b)) return;
  // A block that both merged and moved is queued once, at its first place in the queue, since the
  // order decides which centre merges first.
  if (std::find(changedBlocksQueue_.begin(), changedBlocksQueue_.end(), b) != changedBlocksQueue_.end()) return;
  changedBlocksQueue_.push_back(b);
}

bool GameCoreRules::isAdjacent(BlockRef a, BlockRef b) const {
  const BlockState* x = block(a);
  const BlockState* y = block(b);
  if (!x || !y) return false;
  return (x->row == y->row && std::abs(x->col - y->col) == 1) || (x->col == y->col && std::abs(x->row - y->row) == 1);
}

std::vector<BlockRef> GameCoreRules::getSameExpAdjacentBlocks(BlockRef b) const {
  std::vector<BlockRef> out;
  // A block that has left its cell has no neighbours.
  if (!onBoardInItsCell(b)) return out;
  const BlockState& s = *block(b);
  const int around[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  for (auto& d : around) {
    int r = s.row + d[0], c = s.col + d[1];
    if (r < 0 || r >= BoardLayout::boardRows || !isLane(c)) continue;
    BlockRef n = cell(r, c);
    if (n.isNone() || n == b) continue;
    if (isAdjacent(b, n) && block(n)->ValueExp == s.ValueExp) out.push_back(n);
  }
  return out;
}

// One pass of the chain. Queued blocks with equal neighbours become centres and go to MergeAll,
// whose steps lead back here; with no centre the cycle is over. The values and cells are read as
// they stand now, so blocks must be queued after they were changed or moved, or before a later
// pass.
void GameCoreRules::EvaluateAndMerge() {
  restartFailsafe();
  ++evaluating_;
  std::vector<BlockRef> centres;
  while (!changedBlocksQueue_.empty()) {
    BlockRef b = changedBlocksQueue_.front();
    changedBlocksQueue_.pop_front();
    std::vector<BlockRef> n = getSameExpAdjacentBlocks(b);
    if (n.empty()) continue;
    for (BlockRef other : n) {
      // A neighbour that touches more equals goes ahead of the block itself. In a row of 3, 3, 3
      // with the left one changed, the left has one neighbour and the middle has two, so the
      // middle is listed first and takes both. The left is then gone from its cell and its own
      // merge is skipped.
      if (getSameExpAdjacentBlocks(other).size() > n.size()) {
        addUnique(centres, other);
        break;
      }
    }
    addUnique(centres, b);
  }
  if (!centres.empty()) {
    // A placed block that takes part as a centre can no longer be taken back by an undo.
    if (std::find(centres.begin(), centres.end(), lastPlacedBlock_) != centres.end()) lastPlacedBlock_ = {};
    MergeAll(centres);
    --evaluating_;
    return;
  }
  if (mergeCount_ > 0 && IsPostMergeReEvalNeeded()) {
    // The flag allows one extra pass. If the scan still reports work after a pass that merged
    // nothing, the flag is cleared and the cycle completes, so this cannot recurse without end.
    if (recursiveEvalDoneOnce_) {
      recursiveEvalDoneOnce_ = false;
    } else {
      recursiveEvalDoneOnce_ = true;
      --evaluating_;
      EvaluateAndMerge();
      return;
    }
  }
  // Counts the blocks absorbed over all passes of the cycle, without the anchors: two passes that
  // absorb two each make 4 and a combo, a single pass with three does not. It is set before the
  // completion, which hands it to the hooks.
  isCombo_ = totalMergedBlocks_ > 3;
  totalMergedBlocks_ = 0;
  onMergeCycleCompletion();
  // Reset after the completion, which still reads the count.
  mergeCount_ = 0;
  if (!lastMergeAnchorBlocks_.empty()) {
    std::vector<BlockRef> anchors;
    // Emptied before the loop, so the next cycle starts without this one's anchors.
    anchors.swap(lastMergeAnchorBlocks_);
    for (BlockRef a : anchors) {
      if (block(a)) view_.setupStarsOnMergeComp(a, isCombo_);
      checkAndShowStarsOnMaxBlock(a);
    }
  } else if (isCrownPendingOnMaxBlock_) {
    isCrownPendingOnMaxBlock_ = false;
    checkAndShowStarsOnMaxBlock(lastPlacedBlock_);
  }
  --evaluating_;
}

void GameCoreRules::MergeAll(const std::vector<BlockRef>& mergeableBlocks) {
  mpz_class score = 0;
  // A pass counts only when one of its merges happened; otherwise the anchors of the
  // previous pass stay the ones reported.
  std::vector<BlockRef> previousAnchors;
  previousAnchors.swap(lastMergeAnchorBlocks_);
  double wait = mergeWaitMin;
  // Each merge changes the model at once, so a later centre may already have been absorbed and
  // return the short skipped time. The pass waits for the longest of them, and never less than
  // mergeWaitMin.
  for (BlockRef b : mergeableBlocks) wait = std::max(wait, Merge(b, score));
  if (lastMergeAnchorBlocks_.empty()) {
    lastMergeAnchorBlocks_.swap(previousAnchors);
  } else {
    ++mergeCount_;
  }
  hooks_.playBlockMergeSfx();
  if (settings_.vibrate) timeline_.after(hapticDelay, [this] { hooks_.hapticPulse(); });
  chainStep(wait, [this] { OnMergeAnimationComp(); });
  hooks_.updateUserProgress(score);
}

// A lone neighbour one row before the block becomes the anchor, and the block takes its place in
// the list. A block placed in row 3 on an equal one in row 2 thus leaves the result in row 2 and
// opens no gap. With a neighbour to the side, or with several, the block itself is the anchor.
BlockRef GameCoreRules::getAnchorBlock(BlockRef b, std::vector<BlockRef>& mergingBlocks) const {
  if (mergingBlocks.size() == 1 && block(mergingBlocks[0])->row == block(b)->row - 1) {
    BlockRef anchor = mergingBlocks[0];
    mergingBlocks[0] = b;
    return anchor;
  }
  return b;
}

// Two to the power of the exponent the merge leads to, before the cap: exponent 3 absorbing 2
// blocks scores 2^5 = 32. A big integer is used so that high exponents do not overflow.
mpz_class GameCoreRules::getMergeScore(int anchorExp, int mergingBlocksCount) {
  mpz_class score = 1;
  mpz_mul_2exp(score.get_mpz_t(), score.get_mpz_t(), static_cast<mp_bitcnt_t>(anchorExp + mergingBlocksCount));
  return score;
}

// Keeps the window six values wide, to match the draw's offsets 0 to 5, with its top three below
// the new exponent. From 1..6, exponent 9 changes nothing, as 6 < 6 fails, and exponent 10 gives
// 2..7. The removal of the values below it waits for the dialog.
void GameCoreRules::applyWindowRule(int e) {
  if (winMax_ < e - 3) {
    winMin_ = e - 8;
    winMax_ = e - 3;
    expWinUpdateDialogPending_ = true;
  }
}

double GameCoreRules::Merge(BlockRef b, mpz_class& score) {
  if (!onBoardInItsCell(b)) return skippedMergeTime;
  std::vector<BlockRef> merging = getSameExpAdjacentBlocks(b);
  if (merging.empty()) return skippedMergeTime;
  totalMergedBlocks_ += static_cast<int>(merging.size());
  BlockRef anchor = getAnchorBlock(b, merging);
  int e0 = block(anchor)->ValueExp;
  int n = static_cast<int>(merging.size());
  score += getMergeScore(e0, n);
  lastMergeAnchorBlocks_.push_back(anchor);
  drawOnTop(anchor);
  // Each absorbed block adds one: an anchor of 4 with three equals becomes 7.
  int e = std::min(e0 + n, infinityExp);
  // The model takes the new value now, whatever the animation shows meanwhile.
  setValue(anchor, e);
  applyWindowRule(e);
  // Equal counts as well, so a second block at the current maximum also becomes the milestone.
  if (e >= maxBlockExp_) {
    updateMaxBlockExp(e);
    mileStoneBlock_ = anchor;
    milestoneDialogPending_ = true;
  }
  // Called before the cells are cleared, while the merging blocks still have their rows and lanes
  // for the view to read.
  double d = view_.runMergeAnimation(e, anchor, merging);
  bool atOnce = hooks_.mergeAnimIndex() == 0;
  for (BlockRef m : merging) {
    BlockState* s = mut(m);
    if (!s) continue;
    // Emptied at once, so that later merges of this pass no longer find the block. The slot itself
    // stays valid until the animation ends, unless the animation index asks for an immediate
    // return.
    blockMatrix_[s->row][s->col] = {};
    s->row = s->col = -1;
    s->hidden = true;
    s->role = BlockRole::Leaving;
    if (atOnce) {
      returnBlockToPool(m);
    } else {
      timeline_.after(
          d, [this, m] { returnBlockToPool(m); }, BoardTimeline::Kind::Plain, ownerOf(m));
    }
  }
  // The new value may match other neighbours, which the next pass finds out.
  EnqueueChangedBlock(anchor);
  return d;
}

void GameCoreRules::OnMergeAnimationComp() { MoveAffectedBlocks(); }

void GameCoreRules::MoveAffectedBlocks() {
  restartFailsafe();
  for (int lane = 0; lane < kCols; ++lane) {
    for (int row = 1; row < kRows; ++row) {
      if (!cell(row, lane).isNone() && cell(row - 1, lane).isNone()) {
        ShiftColUp(lane);
        // One call closes every gap in the lane, so the search for gaps in it can stop.
        break;
      }
    }
  }
  // Runs even when nothing moved, because the anchors queued by the merges still need their pass.
  chainStep(nextPassDelay, [this] { OnMoveAllComp(); });
}

// Collects the lane's blocks in order and writes them back from row 0. With rows 0, 2 and 3
// filled, the last two move to rows 1 and 2 and are queued; the block in row 0 keeps its tween and
// is not.
void GameCoreRules::ShiftColUp(int colIdx) {
  std::vector<BlockRef> blocks;
  for (int row = 0; row < kRows; ++row) {
    BlockRef b = cell(row, colIdx);
    if (!b.isNone()) blocks.push_back(b);
    blockMatrix_[row][colIdx] = {};
  }
  for (int row = 0; row < static_cast<int>(blocks.size()); ++row) {
    BlockRef b = blocks[row];
    blockMatrix_[row][colIdx] = b;
    BlockState* s = mut(b);
    if (s->row == row) continue;
    UpdateRowCol(b, row, colIdx);
    s->position.tween(now(), BoardLayout::cellCentre(row, colIdx), compactionMoveTime, Ease::OutSine);
    EnqueueChangedBlock(b);
  }
}

void GameCoreRules::OnMoveAllComp() { EvaluateAndMerge(); }

bool GameCoreRules::IsPostMergeReEvalNeeded() {
  constexpr int uploadConnMatrix = 610;
  if (!hooks_.isFeatureAvailable(uploadConnMatrix)) return false;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      expMatrix_[r][c] = cellExp(r, c);
      labelMatrix_[r][c] = 0;
    }
  }
  if (GraphHelper::labelConnectedComponents(expMatrix_, labelMatrix_) <= 0) return false;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      // Queued here so that the extra pass in EvaluateAndMerge has something to look at; without
      // this its queue would be empty.
      if (labelMatrix_[r][c] > 0) EnqueueChangedBlock(cell(r, c));
    }
  }
  hooks_.logAnalyticsEvent("PM_ReEval_Needed", false);
  return true;
}

Rect GameCoreRules::lastAnchorRect() const {
  // The latest anchor comes first; the milestone block stands in when the list is empty. If that
  // is gone too, the rectangle is empty.
  Rect r = blockRect(lastMergeAnchorBlocks_.empty() ? mileStoneBlock_ : lastMergeAnchorBlocks_.back());
  return lanesToWorld_ ? lanesToWorld_(r) : r;
}

// Ends a cycle with at most one report, the milestone before the window change before the plain
// merge. A window change hidden by a milestone stays pending and is shown when the milestone
// dialog is closed or not available.
void GameCoreRules::onMergeCycleCompletion() {
  gameOver_ = isGameOver();
  if (gameOver_) {
    hooks_.OnGameOver(*this);
  } else {
    if (tapToContinue_) resumeAnimationOfCurrentActiveBlock();
    StartAnimation();
    if (milestoneDialogPending_) {
      milestoneDialogPending_ = false;
      const BlockState* m = block(mileStoneBlock_);
      int x = m ? m->ValueExp : maxBlockExp_;
      hooks_.OnMilestoneAchieved(*this, x, nextGoalExp(x), mergeCount_, isCombo_, lastAnchorRect());
    } else if (expWinUpdateDialogPending_) {
      showWinUpdateDialogIfPending();
    } else if (mergeCount_ > 0) {
      hooks_.OnMergeCompletion(*this, mergeCount_, isCombo_, lastAnchorRect());
      mergeCount_ = 0;
    }
  }
  // While the waiting blocks are re-made for a developer sequence, input waits for them.
  if (!blocksRemakePending_) enableInputs();
}

bool GameCoreRules::isGameOver() const {
  // Without a recorded lane the lane of the current block decides; without either, play goes on.
  int lane = isLane(laneId_) ? laneId_ : currentlyActiveLaneId_;
  if (!isLane(lane)) return false;
  int row = getFirstFreeRowInColumn(lane);
  // The same rule as for a placement: room up to row 5, or an equal block in row 5. A 4 waiting
  // below a lane with six blocks that ends in 5 finishes the game; one that ends in 4 does not.
  if (row >= 0 && row <= 5) return false;
  const BlockState* top = block(cell(5, lane));
  const BlockState* current = block(newBlock_);
  return !(top && current && top->ValueExp == current->ValueExp);
}

void GameCoreRules::updateMaxBlockExp(int exp) {
  maxBlockExp_ = exp;
  hooks_.onMaxBlockExpUpdate(exp);
  // The whole board is gone over, since blocks that were the maximum until now have to lose their
  // stars.
  updateStarsOnBlocks();
}

void GameCoreRules::updateStarsOnBlocks() {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) checkAndShowStarsOnMaxBlock(cell(r, c));
  }
}

void GameCoreRules::checkAndShowStarsOnMaxBlock(BlockRef b) {
  const BlockState* s = block(b);
  if (!s) return;
  // No stars until the maximum has reached 9.
  if (s->ValueExp >= maxBlockExp_ && maxBlockExp_ > 8) {
    view_.setupStarsOnMergeComp(b, false);
  } else {
    view_.stopStarsAnimOnBlocks(b);
  }
}

void GameCoreRules::showWinUpdateDialogIfPending() {
  if (!expWinUpdateDialogPending_) return;
  expWinUpdateDialogPending_ = false;
  // The first number is the highest exponent that will be removed: for a window of 2..7 the hook
  // gets 1 and 7.
  hooks_.OnExpWindowUpdate(*this, winMin_ - 1, winMax_);
}

void GameCoreRules::onMilestoneDialogPop(bool isDoubleUpAvailed) {
  if (isDoubleUpAvailed) {
    onDoubleUpOfferAvailed();
  } else {
    showWinUpdateDialogIfPending();
  }
}

void GameCoreRules::onMilestoneDialogNA() { showWinUpdateDialogIfPending(); }

void GameCoreRules::onDoubleUpOfferAvailed() {
  BlockRef ms = mileStoneBlock_;
  const BlockState* s = block(ms);
  if (!s) return;
  disableInputs();
  int e = std::min(s->ValueExp + 1, infinityExp);
  applyWindowRule(e);
  // The block still holds its old value when the stars are updated here, so they are checked again
  // once the new value is set.
  if (e >= maxBlockExp_) updateMaxBlockExp(e);
  EnqueueChangedBlock(ms);
  cancelTweens(ms);
  mut(ms)->scale.tween(now(), 0.f, 0.5, Ease::InBack);
  // The value changes while the block is shrunk to nothing, and the pass waits until it has grown
  // back. If the block is gone by then, the chain still carries on to the pass. A pending window
  // change is shown when that cycle completes.
  chainStep(0.5, [this, ms, e] {
    if (BlockState* b = mut(ms)) {
      setValue(ms, e);
      checkAndShowStarsOnMaxBlock(ms);
      b->scale.tween(now(), 1.f, 0.65, Ease::OutBack);
    }
    chainStep(0.65, [this] { EvaluateAndMerge(); });
  });
  // No blocks are absorbed, so the score is just 2^e.
  hooks_.updateUserProgress(getMergeScore(e, 0));
}

void GameCoreRules::onWinExpWinPop() {
  removeEliminatedBlocks(winMin_ - 1, [this] { onEliminationCompletion(); });
  if (block(mileStoneBlock_)) view_.setupStarsOnNewBlockOpen(mileStoneBlock_);
}

void GameCoreRules::removeEliminatedBlocks(int eliminatedExp, std::function<void()> onCompletion) {
  int count = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      BlockRef b = cell(r, c);
      if (b.isNone() || block(b)->ValueExp > eliminatedExp) continue;
      if (lastPlacedBlock_ == b) lastPlacedBlock_ = {};
      eliminate(b, nullptr);
      // Emptied while the block is still shrinking. Its return to the pool then finds the cell no
      // longer its own and leaves alone whatever has moved in.
      blockMatrix_[r][c] = {};
      ++count;
    }
  }
  for (BlockRef waiting : {newBlock_, secondBlock_}) {
    const BlockState* s = block(waiting);
    // Waiting blocks are not removed but given a value inside the window: at 2..7, a waiting 1
    // turns into a 3.
    if (s && s->ValueExp <= eliminatedExp) initBlock(waiting, -1, -1, winMin_ + 1);
  }
  if (count > 0) disableInputs();
  // Follows after a fixed delay even if nothing was removed, so callers can rely on the completion
  // to go on.
  if (onCompletion) chainStep(eliminationCompletionDelay, std::move(onCompletion));
}

void GameCoreRules::onEliminationCompletion() {
  disableInputs();
  MoveAffectedBlocks();
}

void GameCoreRules::onSecondChanceAvailed() {
  gameOver_ = false;
  disableInputs();
  std::vector<BlockRef> blocks;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (BlockRef b = cell(r, c); !b.isNone()) blocks.push_back(b);
    }
  }
  // Lowest values first; the stable sort leaves equals in board order, row by row, so the choice
  // is repeatable.
  std::stable_sort(blocks.begin(), blocks.end(),
                   [this](BlockRef a, BlockRef b) { return block(a)->ValueExp < block(b)->ValueExp; });
  constexpr size_t removed = 15;
  for (size_t i = 0; i < blocks.size() && i < removed; ++i) {
    BlockRef b = blocks[i];
    if (lastPlacedBlock_ == b) lastPlacedBlock_ = {};
    const BlockState* s = block(b);
    blockMatrix_[s->row][s->col] = {};
    // Only the first block carries the completion, so the compaction starts once. The other
    // shrinks end at the same time, and their cells are already empty.
    eliminate(b, i == 0 ? std::function<void()>([this] { onEliminationCompletion(); }) : nullptr);
  }
}

// ---------------------------------------------------------------- next-block generation

bool GameCoreRules::getNewDevBlockExp(int& exp) {
  if (devNewBlockExps_.empty()) return false;
  // The sequence starts over at its end, so a list of 2, 5 gives 2, 5, 2, 5.
  if (devExpIdx_ >= static_cast<int>(devNewBlockExps_.size())) devExpIdx_ = 0;
  exp = devNewBlockExps_[devExpIdx_++];
  return true;
}

int GameCoreRules::getNewBlockValueExponent() {
  int exp;
  if (isDeveloperUser() && getNewDevBlockExp(exp)) return exp;
  return winMin_ + complexity_.getWeightedRandomIdx();
}

void GameCoreRules::generateNewBlock() {
  // Drawn before the overrides below, so it moves the weighted draw, or the developer sequence, on
  // even when the result is replaced. Moving this call would change which blocks a given seed
  // yields.
  int e = getNewBlockValueExponent();
  if (tutorialRuns()) {
    e = hooks_.tutorialNewBlockExp();
  } else if (startupMerges_.isOn()) {
    if (winMax_ < 7) {
      e = startupMerges_.getNewBlockExp();
    } else {
      startupMerges_.endOnWindow();
    }
  }
  const BlockState* next = block(secondBlock_);
  // The waiting next block's value becomes the current one and e goes to the back: with a 3
  // waiting and a 5 drawn, the current is 3 and the next is 5. Without a waiting block, or in the
  // tutorial, both get e.
  generateNewBlock_2(next && !tutorialRuns() ? next->ValueExp : e);
  generateSecondBlock(e);
}

// Overwrites newBlock_ without returning what it held, so callers must have placed or returned the
// old current block first.
void GameCoreRules::generateNewBlock_2(int exp) {
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Current;
  s->scale.set(0);
  s->position.set(BoardLayout::dockPosition(currentlyActiveLaneId_));
  initBlock(b, -1, -1, exp);
  s->raycast = false;
  newBlock_ = b;
  cancelTweens(b);
  s->scale.tween(now(), 1.f, scaleInTime, Ease::OutSine);
  // Taps and the lane colour wait until the block has grown in. The step is owned by the block and
  // is dropped if its tweens are cancelled before that.
  timeline_.after(
      scaleInTime,
      [this, b, exp] {
        if (BlockState* t = mut(b)) t->raycast = true;
        view_.setLanesHighlightColorForExp(exp);
      },
      BoardTimeline::Kind::Plain, ownerOf(b));
  if (exp >= maxBlockExp_) updateMaxBlockExp(exp);
}

void GameCoreRules::generateSecondBlock(int exp) {
  returnBlockToPool(secondBlock_);
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Next;
  s->scale.set(BoardLayout::nextBlockScale);
  s->position.set(BoardLayout::secondDock);
  initBlock(b, -1, -1, exp);
  s->raycast = false;
  secondBlock_ = b;
  cancelTweens(b);
  if (exp >= maxBlockExp_) updateMaxBlockExp(exp);
}

void GameCoreRules::onNewBlockSelectionAtStartup(int exp) {
  // Cleared first, because animateCurrentActiveBlock at the end does nothing while it is set.
  waitingForNewBlockSelection_ = false;
  isCrownPendingOnMaxBlock_ = true;
  if (const BlockState* s = block(newBlock_)) {
    if (s->ValueExp != exp) setValue(newBlock_, exp);
  } else {
    generateNewBlock_2(exp);
  }
  if (exp >= maxBlockExp_) {
    updateMaxBlockExp(exp);
    // The window rule again, but without asking for a dialog: choosing 12 from the window 1..6
    // gives 4..9.
    if (winMax_ < exp - 3) {
      winMin_ = exp - 8;
      winMax_ = exp - 3;
    }
  }
  if (block(secondBlock_)) {
    setValue(secondBlock_, winMin_);
  } else {
    generateSecondBlock(winMin_);
  }
  animateCurrentActiveBlock();
}

void GameCoreRules::generatePreLoadedBlocks() {
  BlockRef middle = cell(0, 2);
  if (BlockState* s = mut(middle)) {
    s->hidden = true;
    // Emptied before the new block is put into the same cell, so the old one's return to the pool
    // cannot clear it.
    blockMatrix_[0][2] = {};
    eliminate(middle, [this] { onEliminationCompletion(); });
  }
  returnBlockToPool(newBlock_);
  newBlock_ = {};
  generateBlockAt(1, 0, 0);
  generateBlockAt(1, 0, 2);
  generateBlockAt(1, 0, 4);
  generateNewBlock_2(1);
}

// Pieces that are not whole numbers from 1 to infinityExp are skipped, not reported: "3, x, +5, 0"
// yields 3 and 5. An empty text yields an empty list, which turns the sequence off.
std::vector<int> GameCoreRules::parseDevBlockExps(const std::string& expString) {
  std::vector<int> out;
  size_t begin = 0;
  while (begin <= expString.size()) {
    size_t end = expString.find(',', begin);
    if (end == std::string::npos) end = expString.size();
    std::string_view piece(expString.data() + begin, end - begin);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    // from_chars does not accept a leading plus, so it is taken off here.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    bool whole = ec == std::errc() && ptr == piece.data() + piece.size();
    if (whole && value >= 1 && value <= infinityExp) out.push_back(value);
    begin = end + 1;
  }
  return out;
}

void GameCoreRules::setDevBlockExps(std::vector<int> exps) {
  devNewBlockExps_ = std::move(exps);
  devExpIdx_ = 0;
}

void GameCoreRules::onNewDevBlockExpsEntered(const std::string& expString) {
  setDevBlockExps(parseDevBlockExps(expString));
  bool first = true;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      BlockRef b = cell(r, c);
      if (b.isNone()) continue;
      blockMatrix_[r][c] = {};
      // As with the second chance, just one block carries the completion; on an empty board none
      // does, and the step below brings the waiting blocks back.
      eliminate(b, first ? std::function<void()>([this] { onEliminationCompletion(); }) : nullptr);
      first = false;
    }
  }
  cancelTweens(newBlock_);
  returnBlockToPool(newBlock_);
  returnBlockToPool(secondBlock_);
  // No stale reference may be placed while the waiting blocks are re-made, and input stays off.
  newBlock_ = {};
  secondBlock_ = {};
  disableInputs();
  blocksRemakePending_ = true;
  // The current block takes the sequence's first value and the next block its second; a list with
  // one value gives it to both, and an empty list makes both 1.
  chainStep(2.0, [this] {
    blocksRemakePending_ = false;
    int current = 1;
    if (!getNewDevBlockExp(current)) current = 1;
    generateNewBlock_2(current);
    int next = current;
    if (!getNewDevBlockExp(next)) next = current;
    generateSecondBlock(next);
    // If a cycle is still running, input is left to its completion, which is free to turn it on
    // now that blocksRemakePending_ is off.
    if (!isCycleRunning()) enableInputs();
  });
}

}  // namespace tf
