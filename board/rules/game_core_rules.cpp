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
  return s.gen == ref.gen && s.role != BlockRole::Free ? &s : nullptr;
}

BlockState* GameCoreRules::mut(BlockRef ref) { return const_cast<BlockState*>(block(ref)); }

BlockRef GameCoreRules::cell(int row, int col) const {
  if (row < 0 || row >= kRows || !isLane(col)) return {};
  BlockRef ref = blockMatrix[row][col];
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
  const BlockState* current = block(newBlock);
  const BlockState* next = block(secondBlock);
  s.currentExp = current ? current->ValueExp : 0;
  s.nextExp = next ? next->ValueExp : 0;
  s.winMin = winMin;
  s.winMax = winMax;
  s.maxBlockExp = maxBlockExp;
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
  Vec2 c = s->row >= 0 && s->col >= 0 ? BoardLayout::cellCentre(s->row, s->col) : s->position.at(now());
  constexpr float half = BoardLayout::blockSize / 2;
  return {c.x - half, c.y - half, BoardLayout::blockSize, BoardLayout::blockSize};
}

bool GameCoreRules::onBoardInItsCell(BlockRef ref) const {
  const BlockState* s = block(ref);
  return s && s->row >= 0 && s->row < kRows && isLane(s->col) && blockMatrix[s->row][s->col] == ref;
}

BoardTimeline::Owner GameCoreRules::ownerOf(BlockRef ref) const {
  return ref.slot < 0 ? 0 : (static_cast<BoardTimeline::Owner>(ref.gen) << 32) | static_cast<std::uint32_t>(ref.slot + 1);
}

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

void GameCoreRules::eliminate(BlockRef ref, std::function<void()> onComp) {
  BlockState* s = mut(ref);
  if (!s) return;
  view_.stopStarsAnimOnBlocks(ref);
  cancelTweens(ref);
  s->role = BlockRole::Leaving;
  s->scale.tween(now(), 0.f, eliminationTime, Ease::InBack);
  // The shrink's end carries the chain on, so it is not one of the block's own tweens.
  auto kind = onComp ? BoardTimeline::Kind::Chain : BoardTimeline::Kind::Plain;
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
  s.role = BlockRole::Leaving;
  s.drawOrder = ++drawCounter_;
  return {slot, gen};
}

void GameCoreRules::returnBlockToPool(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
  timeline_.cancelOwner(ownerOf(ref));
  if (s->row >= 0 && s->row < kRows && isLane(s->col) && blockMatrix[s->row][s->col] == ref) blockMatrix[s->row][s->col] = {};
  std::uint32_t gen = s->gen + 1;
  *s = BlockState{};
  s->gen = gen;
  freeSlots_.push_back(ref.slot);
}

void GameCoreRules::generateBlockAt(int exp, int row, int col) {
  if (row < 0 || row >= kRows || !isLane(col)) return;
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Board;
  s->scale.set(1);
  initBlock(b, row, col, exp);
  s->position.set(BoardLayout::cellCentre(row, col));
  blockMatrix[row][col] = b;
}

// ---------------------------------------------------------------- life cycle

void GameCoreRules::onCreate(bool demoShown) {
  if (demoShown) hooks_.setTutorialState(TutorialState::Finished);
}

// The matrix is made empty with the board object; cells filled before the start stay.
void GameCoreRules::setupGame() {
  changedBlocksQueue.clear();
  lastMergeAnchorBlocks.clear();
}

void GameCoreRules::start() {
  currentlyActiveLaneId = tutorialState() == TutorialState::Step0 ? 1 : 2;
  disableInputs();
  setupGame();
  if (tutorialRuns()) {
    isGameStarted = true;
    hooks_.tutorialSetup();
    generateNewBlock();
  } else if (savedGameLoader && savedGameLoader()) {
    hooks_.onSavedGameLoaded(*this);
  } else {
    startNewGame();
  }
  EvaluateAndMerge();
}

void GameCoreRules::startNewGame() {
  currentlyActiveLaneId = 2;
  winMin = 1;
  winMax = 6;
  updateMaxBlockExp(1);
  mileStoneBlock = {};
  waitingForNewBlockSelection = true;
  hooks_.onNewGameStart(*this);
  isGameStarted = true;
}

// ---------------------------------------------------------------- input

void GameCoreRules::switchLanesToward(int lane) {
  if (!block(newBlock)) return;
  Vec2 target = BoardLayout::cellCentre(getFirstFreeRowInColumn(lane), lane);
  Vec2 pos = blockPosition(newBlock);
  if (!(target.y < pos.y)) return;
  currentlyActiveLaneId = lane;
  UpdateLaneHighlight(lane, true);
  cancelTweens(newBlock);
  mut(newBlock)->position.set({target.x, pos.y});
  animateCurrentActiveBlock();
}

void GameCoreRules::onMouseDown(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  if (!inputsEnabled || isPowerUpActive || gameOver) return;
  isMouseDown = true;
  laneId = GetLaneIdByMousePosition(p);
  if (laneId == -1 || getFirstFreeRowInColumn(laneId) == -1) return;
  switchLanesToward(laneId);
  if (tutorialRuns()) {
    if (hooks_.isLaneValidForTutorialStep(laneId)) {
      hooks_.onValidLaneMouseDown();
    } else {
      laneId = -1;
    }
  }
}

void GameCoreRules::onMouseDrag(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  if (gameOver) return;
  laneId = GetLaneIdByMousePosition(p);
  if (laneId >= 0 && laneId == currentlyActiveLaneId) return;
  if (laneId == -1 || getFirstFreeRowInColumn(laneId) == -1) return;
  switchLanesToward(laneId);
  if (tutorialRuns() && !hooks_.isLaneValidForTutorialStep(laneId)) laneId = -1;
}

void GameCoreRules::onMouseUp(Vec2 p) {
  hasPointer_ = true;
  lastPointer_ = p;
  release();
}

void GameCoreRules::release() {
  targetPos = {};
  isMouseDown = false;
  if (tutorialRuns() && !hooks_.isLaneValidForTutorialStep(laneId)) {
    laneId = -1;
    hooks_.onInvalidLaneMouseUp();
  }
  UpdateLaneHighlight(-1, false);
  // A placement also waits for the running chain cycle, whatever the failsafe did to input.
  if (!inputsEnabled || laneId < 0 || isPowerUpActive || !block(newBlock) || isCycleRunning()) return;
  if (isPlacementPossible(laneId)) {
    int chosen = currentlyActiveLaneId;
    Vec2 target = BoardLayout::cellCentre(getFirstFreeRowInColumn(laneId), laneId);
    Vec2 pos = blockPosition(newBlock);
    if (target.y < pos.y) {
      UpdateLaneHighlight(laneId, false);
      cancelTweens(newBlock);
      mut(newBlock)->position.set({BoardLayout::laneX(laneId), pos.y});
      chosen = laneId;
    }
    if (isPlacementPossible(chosen)) {
      disableInputs();
      placeBlock(chosen);
      if (tutorialRuns()) hooks_.onBlockPlacement();
      generateNewBlock();
    }
  }
  if (!block(lastPlacedBlock)) laneId = hasPointer_ ? GetLaneIdByMousePosition(lastPointer_) : -1;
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
    view_.setLaneHighlight(i, i == lane && free >= 0 && free <= 4);
  }
}

bool GameCoreRules::isPlacementPossible(int colIdx) const {
  int row = getFirstFreeRowInColumn(colIdx);
  if (row >= 0 && row <= 5) return true;
  if (row != 6) return false;
  const BlockState* top = block(cell(5, colIdx));
  const BlockState* current = block(newBlock);
  return top && current && top->ValueExp == current->ValueExp;
}

void GameCoreRules::placeBlock(int colIdx) {
  int row = getFirstFreeRowInColumn(colIdx);
  BlockState* s = mut(newBlock);
  if (!s || row < 0) return;
  BlockRef b = newBlock;
  cancelTweens(b);
  timeline_.cancelOwner(descentStartOwner);
  s->raycast = false;
  s->role = BlockRole::Board;
  UpdateRowCol(b, row, colIdx);
  blockMatrix[row][colIdx] = b;
  double t = std::max(5 - row, 2) * 0.035;
  view_.placementSound();
  s->scale.set(1);
  s->position.tween(now(), BoardLayout::cellCentre(row, colIdx), t, Ease::OutSine);
  EnqueueChangedBlock(b);
  lastPlacedBlock = b;
  newBlock = {};
  hooks_.resetMergeSoundIndex();
  chainStep(t, [this] { EvaluateAndMerge(); });
}

void GameCoreRules::animateCurrentActiveBlock() {
  // An open power-up holds the block; the pass after it starts the descent again.
  if (TapToContinue || isPowerUpActive || tutorialState() != TutorialState::Phase1Finished) return;
  int row = getFirstFreeRowInColumn(currentlyActiveLaneId);
  if (row < 0) return;  // no lane, or a full one: nowhere to descend to
  targetPos = {0, BoardLayout::cellCentre(row, currentlyActiveLaneId).y};
  BlockState* s = mut(newBlock);
  if (!s) return;
  Vec2 pos = s->position.at(now());
  double distance = std::abs(targetPos.y - pos.y);
  if (waitingForNewBlockSelection) return;
  cancelTweens(newBlock);
  s->scale.set(1);
  double seconds = distance / BoardLayout::descentSpeed;
  s->position.tween(now(), {pos.x, targetPos.y}, seconds, Ease::Linear);
  timeline_.after(seconds, [this] { release(); }, BoardTimeline::Kind::Plain, ownerOf(newBlock));
}

// The wait belongs to the cycle that completed: a placement before it ends cancels it, so the
// block drawn by that placement stays at its dock while its own cycle runs.
void GameCoreRules::StartAnimation() {
  timeline_.after(descentStartDelay, [this] { animateCurrentActiveBlock(); }, BoardTimeline::Kind::Plain,
                  descentStartOwner);
}

// ---------------------------------------------------------------- input lock

void GameCoreRules::restartFailsafe() {
  if (failsafeId_) timeline_.cancel(failsafeId_);
  failsafeId_ = timeline_.after(failsafeTime, [this] {
    failsafeId_ = 0;
    if (!inputsEnabled) enableInputs();
  });
}

void GameCoreRules::disableInputs() {
  inputsEnabled = false;
  hooks_.publishInputsEvent(false);
  restartFailsafe();
}

void GameCoreRules::enableInputs() {
  inputsEnabled = true;
  hooks_.publishInputsEvent(true);
}

void GameCoreRules::chainStep(double delay, std::function<void()> fn) {
  timeline_.after(delay, std::move(fn), BoardTimeline::Kind::Chain);
}

// ---------------------------------------------------------------- pausing the current block

void GameCoreRules::pauseTweens(BlockRef ref) {
  BlockState* s = mut(ref);
  if (!s) return;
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
  if (gameOver) return;
  TapToContinue = true;
  view_.showTapToContinuePanel(true);
  pauseTweens(newBlock);
}

void GameCoreRules::resumeAnimationOfCurrentActiveBlock() {
  if (!isGameStarted) return;
  TapToContinue = false;
  view_.showTapToContinuePanel(false);
  if (!waitingForNewBlockSelection) resumeTweens(newBlock);
}

void GameCoreRules::pauseCurrentActiveBlockOnPowerUpClick() { pauseTweens(newBlock); }

void GameCoreRules::resumeCurrentActiveBlockOnPowerUpClick() { resumeTweens(newBlock); }

void GameCoreRules::resetNewBlockPositionOnPushDialog() {
  if (BlockState* s = mut(newBlock)) {
    cancelTweens(newBlock);
    s->position.set(BoardLayout::dockPosition(2));
  }
}

// ---------------------------------------------------------------- merge engine

void GameCoreRules::EnqueueChangedBlock(BlockRef b) {
  if (!block(b)) return;
  if (std::find(changedBlocksQueue.begin(), changedBlocksQueue.end(), b) != changedBlocksQueue.end()) return;
  changedBlocksQueue.push_back(b);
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

void GameCoreRules::EvaluateAndMerge() {
  restartFailsafe();
  ++evaluating_;
  std::vector<BlockRef> centres;
  while (!changedBlocksQueue.empty()) {
    BlockRef b = changedBlocksQueue.front();
    changedBlocksQueue.pop_front();
    std::vector<BlockRef> n = getSameExpAdjacentBlocks(b);
    if (n.empty()) continue;
    for (BlockRef other : n) {
      if (getSameExpAdjacentBlocks(other).size() > n.size()) {
        addUnique(centres, other);
        break;
      }
    }
    addUnique(centres, b);
  }
  if (!centres.empty()) {
    if (std::find(centres.begin(), centres.end(), lastPlacedBlock) != centres.end()) lastPlacedBlock = {};
    MergeAll(centres);
    --evaluating_;
    return;
  }
  if (mergeCount > 0 && IsPostMergeReEvalNeeded()) {
    if (recursiveEvalDoneOnce) {
      recursiveEvalDoneOnce = false;
    } else {
      recursiveEvalDoneOnce = true;
      --evaluating_;
      EvaluateAndMerge();
      return;
    }
  }
  isCombo = totalMergedBlocks > 3;
  totalMergedBlocks = 0;
  onMergeCycleCompletion();
  mergeCount = 0;
  if (!lastMergeAnchorBlocks.empty()) {
    std::vector<BlockRef> anchors;
    anchors.swap(lastMergeAnchorBlocks);
    for (BlockRef a : anchors) {
      if (block(a)) view_.setupStarsOnMergeComp(a, isCombo);
      checkAndShowStarsOnMaxBlock(a);
    }
  } else if (isCrownPendingOnMaxBlock) {
    isCrownPendingOnMaxBlock = false;
    checkAndShowStarsOnMaxBlock(lastPlacedBlock);
  }
  --evaluating_;
}

void GameCoreRules::MergeAll(const std::vector<BlockRef>& mergeableBlocks) {
  mpz_class score = 0;
  // A pass counts only when one of its merges happened; otherwise the anchors of the
  // previous pass stay the ones reported.
  std::vector<BlockRef> previousAnchors;
  previousAnchors.swap(lastMergeAnchorBlocks);
  double wait = mergeWaitMin;
  for (BlockRef b : mergeableBlocks) wait = std::max(wait, Merge(b, score));
  if (lastMergeAnchorBlocks.empty()) {
    lastMergeAnchorBlocks.swap(previousAnchors);
  } else {
    ++mergeCount;
  }
  hooks_.playBlockMergeSfx();
  if (settings_.vibrate) timeline_.after(hapticDelay, [this] { hooks_.hapticPulse(); });
  chainStep(wait, [this] { OnMergeAnimationComp(); });
  hooks_.updateUserProgress(score);
}

BlockRef GameCoreRules::getAnchorBlock(BlockRef b, std::vector<BlockRef>& mergingBlocks) const {
  if (mergingBlocks.size() == 1 && block(mergingBlocks[0])->row == block(b)->row - 1) {
    BlockRef anchor = mergingBlocks[0];
    mergingBlocks[0] = b;
    return anchor;
  }
  return b;
}

mpz_class GameCoreRules::getMergeScore(int anchorExp, int mergingBlocksCount) {
  mpz_class score = 1;
  mpz_mul_2exp(score.get_mpz_t(), score.get_mpz_t(), static_cast<mp_bitcnt_t>(anchorExp + mergingBlocksCount));
  return score;
}

void GameCoreRules::applyWindowRule(int e) {
  if (winMax < e - 3) {
    winMin = e - 8;
    winMax = e - 3;
    expWinUpdateDialogPending = true;
  }
}

double GameCoreRules::Merge(BlockRef b, mpz_class& score) {
  if (!onBoardInItsCell(b)) return skippedMergeTime;
  std::vector<BlockRef> merging = getSameExpAdjacentBlocks(b);
  if (merging.empty()) return skippedMergeTime;
  totalMergedBlocks += static_cast<int>(merging.size());
  BlockRef anchor = getAnchorBlock(b, merging);
  int e0 = block(anchor)->ValueExp;
  int n = static_cast<int>(merging.size());
  score += getMergeScore(e0, n);
  lastMergeAnchorBlocks.push_back(anchor);
  drawOnTop(anchor);
  int e = std::min(e0 + n, infinityExp);
  // The model takes the new value now, whatever the animation shows meanwhile.
  setValue(anchor, e);
  applyWindowRule(e);
  if (e >= maxBlockExp) {
    updateMaxBlockExp(e);
    mileStoneBlock = anchor;
    milestoneDialogPending = true;
  }
  double d = view_.runMergeAnimation(e, anchor, merging);
  bool atOnce = hooks_.mergeAnimIndex() == 0;
  for (BlockRef m : merging) {
    BlockState* s = mut(m);
    if (!s) continue;
    blockMatrix[s->row][s->col] = {};
    s->row = s->col = -1;
    s->hidden = true;
    s->role = BlockRole::Leaving;
    if (atOnce) {
      returnBlockToPool(m);
    } else {
      timeline_.after(d, [this, m] { returnBlockToPool(m); }, BoardTimeline::Kind::Plain, ownerOf(m));
    }
  }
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
        break;
      }
    }
  }
  chainStep(nextPassDelay, [this] { OnMoveAllComp(); });
}

void GameCoreRules::ShiftColUp(int colIdx) {
  std::vector<BlockRef> blocks;
  for (int row = 0; row < kRows; ++row) {
    BlockRef b = cell(row, colIdx);
    if (!b.isNone()) blocks.push_back(b);
    blockMatrix[row][colIdx] = {};
  }
  for (int row = 0; row < static_cast<int>(blocks.size()); ++row) {
    BlockRef b = blocks[row];
    blockMatrix[row][colIdx] = b;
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
      expMatrix[r][c] = cellExp(r, c);
      labelMatrix[r][c] = 0;
    }
  }
  if (GraphHelper::labelConnectedComponents(expMatrix, labelMatrix) <= 0) return false;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (labelMatrix[r][c] > 0) EnqueueChangedBlock(cell(r, c));
    }
  }
  hooks_.logAnalyticsEvent("PM_ReEval_Needed", false);
  return true;
}

Rect GameCoreRules::lastAnchorRect() const {
  Rect r = blockRect(lastMergeAnchorBlocks.empty() ? mileStoneBlock : lastMergeAnchorBlocks.back());
  return lanesToWorld ? lanesToWorld(r) : r;
}

void GameCoreRules::onMergeCycleCompletion() {
  gameOver = isGameOver();
  if (gameOver) {
    hooks_.OnGameOver(*this);
  } else {
    if (TapToContinue) resumeAnimationOfCurrentActiveBlock();
    StartAnimation();
    if (milestoneDialogPending) {
      milestoneDialogPending = false;
      const BlockState* m = block(mileStoneBlock);
      int x = m ? m->ValueExp : maxBlockExp;
      hooks_.OnMilestoneAchieved(*this, x, nextGoalExp(x), mergeCount, isCombo, lastAnchorRect());
    } else if (expWinUpdateDialogPending) {
      showWinUpdateDialogIfPending();
    } else if (mergeCount > 0) {
      hooks_.OnMergeCompletion(*this, mergeCount, isCombo, lastAnchorRect());
      mergeCount = 0;
    }
  }
  // While the waiting blocks are re-made for a developer sequence, input waits for them.
  if (!blocksRemakePending_) enableInputs();
}

bool GameCoreRules::isGameOver() const {
  // Without a recorded lane the lane of the current block decides; without either, play goes on.
  int lane = isLane(laneId) ? laneId : currentlyActiveLaneId;
  if (!isLane(lane)) return false;
  int row = getFirstFreeRowInColumn(lane);
  if (row >= 0 && row <= 5) return false;
  const BlockState* top = block(cell(5, lane));
  const BlockState* current = block(newBlock);
  return !(top && current && top->ValueExp == current->ValueExp);
}

void GameCoreRules::updateMaxBlockExp(int exp) {
  maxBlockExp = exp;
  hooks_.onMaxBlockExpUpdate(exp);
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
  if (s->ValueExp >= maxBlockExp && maxBlockExp > 8) {
    view_.setupStarsOnMergeComp(b, false);
  } else {
    view_.stopStarsAnimOnBlocks(b);
  }
}

void GameCoreRules::showWinUpdateDialogIfPending() {
  if (!expWinUpdateDialogPending) return;
  expWinUpdateDialogPending = false;
  hooks_.OnExpWindowUpdate(*this, winMin - 1, winMax);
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
  BlockRef ms = mileStoneBlock;
  const BlockState* s = block(ms);
  if (!s) return;
  disableInputs();
  int e = std::min(s->ValueExp + 1, infinityExp);
  applyWindowRule(e);
  if (e >= maxBlockExp) updateMaxBlockExp(e);
  EnqueueChangedBlock(ms);
  cancelTweens(ms);
  mut(ms)->scale.tween(now(), 0.f, 0.5, Ease::InBack);
  chainStep(0.5, [this, ms, e] {
    if (BlockState* b = mut(ms)) {
      setValue(ms, e);
      checkAndShowStarsOnMaxBlock(ms);
      b->scale.tween(now(), 1.f, 0.65, Ease::OutBack);
    }
    chainStep(0.65, [this] { EvaluateAndMerge(); });
  });
  hooks_.updateUserProgress(getMergeScore(e, 0));
}

void GameCoreRules::onWinExpWinPop() {
  removeEliminatedBlocks(winMin - 1, [this] { onEliminationCompletion(); });
  if (block(mileStoneBlock)) view_.setupStarsOnNewBlockOpen(mileStoneBlock);
}

void GameCoreRules::removeEliminatedBlocks(int eliminatedExp, std::function<void()> onCompletion) {
  int count = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      BlockRef b = cell(r, c);
      if (b.isNone() || block(b)->ValueExp > eliminatedExp) continue;
      if (lastPlacedBlock == b) lastPlacedBlock = {};
      eliminate(b, nullptr);
      blockMatrix[r][c] = {};
      ++count;
    }
  }
  for (BlockRef waiting : {newBlock, secondBlock}) {
    const BlockState* s = block(waiting);
    if (s && s->ValueExp <= eliminatedExp) initBlock(waiting, -1, -1, winMin + 1);
  }
  if (count > 0) disableInputs();
  if (onCompletion) chainStep(eliminationCompletionDelay, std::move(onCompletion));
}

void GameCoreRules::onEliminationCompletion() {
  disableInputs();
  MoveAffectedBlocks();
}

void GameCoreRules::onSecondChanceAvailed() {
  gameOver = false;
  disableInputs();
  std::vector<BlockRef> blocks;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (BlockRef b = cell(r, c); !b.isNone()) blocks.push_back(b);
    }
  }
  std::stable_sort(blocks.begin(), blocks.end(),
                   [this](BlockRef a, BlockRef b) { return block(a)->ValueExp < block(b)->ValueExp; });
  constexpr size_t removed = 15;
  for (size_t i = 0; i < blocks.size() && i < removed; ++i) {
    BlockRef b = blocks[i];
    if (lastPlacedBlock == b) lastPlacedBlock = {};
    const BlockState* s = block(b);
    blockMatrix[s->row][s->col] = {};
    eliminate(b, i == 0 ? std::function<void()>([this] { onEliminationCompletion(); }) : nullptr);
  }
}

// ---------------------------------------------------------------- next-block generation

bool GameCoreRules::getNewDevBlockExp(int& exp) {
  if (devNewBlockExps.empty()) return false;
  if (devExpIdx >= static_cast<int>(devNewBlockExps.size())) devExpIdx = 0;
  exp = devNewBlockExps[devExpIdx++];
  return true;
}

int GameCoreRules::getNewBlockValueExponent() {
  int exp;
  if (isDeveloperUser() && getNewDevBlockExp(exp)) return exp;
  return winMin + complexity_.getWeightedRandomIdx();
}

void GameCoreRules::generateNewBlock() {
  int e = getNewBlockValueExponent();
  if (tutorialRuns()) {
    e = hooks_.tutorialNewBlockExp();
  } else if (startupMerges_.isOn()) {
    if (winMax < 7) {
      e = startupMerges_.getNewBlockExp();
    } else {
      startupMerges_.endOnWindow();
    }
  }
  const BlockState* next = block(secondBlock);
  generateNewBlock_2(next && !tutorialRuns() ? next->ValueExp : e);
  generateSecondBlock(e);
}

void GameCoreRules::generateNewBlock_2(int exp) {
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Current;
  s->scale.set(0);
  s->position.set(BoardLayout::dockPosition(currentlyActiveLaneId));
  initBlock(b, -1, -1, exp);
  s->raycast = false;
  newBlock = b;
  cancelTweens(b);
  s->scale.tween(now(), 1.f, scaleInTime, Ease::OutSine);
  timeline_.after(
      scaleInTime,
      [this, b, exp] {
        if (BlockState* t = mut(b)) t->raycast = true;
        view_.setLanesHighlightColorForExp(exp);
      },
      BoardTimeline::Kind::Plain, ownerOf(b));
  if (exp >= maxBlockExp) updateMaxBlockExp(exp);
}

void GameCoreRules::generateSecondBlock(int exp) {
  returnBlockToPool(secondBlock);
  BlockRef b = getBlockFromPool();
  BlockState* s = mut(b);
  s->role = BlockRole::Next;
  s->scale.set(BoardLayout::nextBlockScale);
  s->position.set(BoardLayout::secondDock);
  initBlock(b, -1, -1, exp);
  s->raycast = false;
  secondBlock = b;
  cancelTweens(b);
  if (exp >= maxBlockExp) updateMaxBlockExp(exp);
}

void GameCoreRules::onNewBlockSelectionAtStartup(int exp) {
  waitingForNewBlockSelection = false;
  isCrownPendingOnMaxBlock = true;
  if (const BlockState* s = block(newBlock)) {
    if (s->ValueExp != exp) setValue(newBlock, exp);
  } else {
    generateNewBlock_2(exp);
  }
  if (exp >= maxBlockExp) {
    updateMaxBlockExp(exp);
    if (winMax < exp - 3) {
      winMin = exp - 8;
      winMax = exp - 3;
    }
  }
  if (block(secondBlock)) {
    setValue(secondBlock, winMin);
  } else {
    generateSecondBlock(winMin);
  }
  animateCurrentActiveBlock();
}

void GameCoreRules::generatePreLoadedBlocks() {
  BlockRef middle = cell(0, 2);
  if (BlockState* s = mut(middle)) {
    s->hidden = true;
    blockMatrix[0][2] = {};
    eliminate(middle, [this] { onEliminationCompletion(); });
  }
  returnBlockToPool(newBlock);
  newBlock = {};
  generateBlockAt(1, 0, 0);
  generateBlockAt(1, 0, 2);
  generateBlockAt(1, 0, 4);
  generateNewBlock_2(1);
}

std::vector<int> GameCoreRules::parseDevBlockExps(const std::string& expString) {
  std::vector<int> out;
  size_t begin = 0;
  while (begin <= expString.size()) {
    size_t end = expString.find(',', begin);
    if (end == std::string::npos) end = expString.size();
    std::string_view piece(expString.data() + begin, end - begin);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    bool whole = ec == std::errc() && ptr == piece.data() + piece.size();
    if (whole && value >= 1 && value <= infinityExp) out.push_back(value);
    begin = end + 1;
  }
  return out;
}

void GameCoreRules::onNewDevBlockExpsEntered(const std::string& expString) {
  devNewBlockExps = parseDevBlockExps(expString);
  devExpIdx = 0;
  bool first = true;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      BlockRef b = cell(r, c);
      if (b.isNone()) continue;
      blockMatrix[r][c] = {};
      eliminate(b, first ? std::function<void()>([this] { onEliminationCompletion(); }) : nullptr);
      first = false;
    }
  }
  cancelTweens(newBlock);
  returnBlockToPool(newBlock);
  returnBlockToPool(secondBlock);
  // No stale reference may be placed while the waiting blocks are re-made, and input stays off.
  newBlock = {};
  secondBlock = {};
  disableInputs();
  blocksRemakePending_ = true;
  chainStep(2.0, [this] {
    blocksRemakePending_ = false;
    int current = 1;
    if (!getNewDevBlockExp(current)) current = 1;
    generateNewBlock_2(current);
    int next = current;
    if (!getNewDevBlockExp(next)) next = current;
    generateSecondBlock(next);
    if (!isCycleRunning()) enableInputs();
  });
}

}  // namespace tf
