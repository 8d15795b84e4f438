// The board's side of the power-ups: the hammer and swap overlays' picks and timing, and the
// undo of the last placement. The overlays' looks follow through the board view; prices are
// charged through the hooks once a power-up was really used.
#include "board/rules/game_core_rules.h"

#include <algorithm>

namespace tf {

void GameCoreRules::openOverlay(PowerUpType type) {
  pauseCurrentActiveBlockOnPowerUpClick();
  if (isPowerUpActive_) return;
  isPowerUpActive_ = true;
  activePowerUpType_ = type;
  overlay_ = PowerUpOverlay{};
  overlay_.type = type;
  overlay_.picking = true;
  for (auto& row : blockMatrix_) {
    for (BlockRef b : row) {
      if (BlockState* s = mut(b)) s->raycast = true;
    }
  }
  view_.showPowerUpOverlay(type, true);
}

void GameCoreRules::onPowerUpDestroyClick() { openOverlay(PowerUpType::Destroy); }

void GameCoreRules::onPowerUpSwapClick() { openOverlay(PowerUpType::Swap); }

void GameCoreRules::onPowerUpBack() {
  if (overlay_.type == PowerUpType::None || !overlay_.picking) return;
  closeOverlay(false);
}

// Taps reach the open overlay through onBlockClick, which has already refused the current
// block and taps while input is off.
void GameCoreRules::onBlockClick(BlockRef b) {
  if (!inputsEnabled_ || !isPowerUpActive_ || !onBoardInItsCell(b) || b == newBlock_) return;
  if (activePowerUpType_ == PowerUpType::None) return;
  hooks_.onPowerUpBlockClick(activePowerUpType_, b);
  if (activePowerUpType_ == PowerUpType::Destroy) {
    hammerUse(b);
  } else if (activePowerUpType_ == PowerUpType::Swap) {
    swapPick(b);
  }
}

void GameCoreRules::hammerUse(BlockRef b) {
  if (!overlay_.picking) return;
  overlay_.picking = false;
  overlay_.strikeAt = BoardLayout::cellCentre(block(b)->row, block(b)->col);
  overlay_.strikeExp = block(b)->ValueExp;
  view_.hammerStrike(overlay_.strikeAt);
  // The block itself may be back in the pool before the effect ends: the finish keeps only
  // what it needs and runs on the board's own clock.
  timeline_.after(
      hammerFlyTime + hammerStrikeTime,
      [this, b] {
        if (BlockState* s = mut(b)) {
          if (onBoardInItsCell(b)) blockMatrix_[s->row][s->col] = {};
          if (lastPlacedBlock_ == b) lastPlacedBlock_ = {};
          s->row = s->col = -1;
          eliminate(b, nullptr);
        }
        view_.hammerSmash(overlay_.strikeAt, overlay_.strikeExp);
        timeline_.after(
            hammerWhitenTime + smashClipTime, [this] { closeOverlay(true); }, BoardTimeline::Kind::Plain, powerUpOwner);
      },
      BoardTimeline::Kind::Plain, powerUpOwner);
}

void GameCoreRules::bounce(BlockRef b, std::function<void()> onComp) {
  BlockState* s = mut(b);
  if (!s) {
    if (onComp) onComp();
    return;
  }
  constexpr double frame = 1 / 60.0;
  auto owner = ownerOf(b);
  s->scale.tween(now(), 0.9f, 4 * frame, Ease::Linear);
  timeline_.after(
      4 * frame,
      [this, b] {
        if (BlockState* t = mut(b)) t->scale.tween(now(), 1.1f, 8 * frame, Ease::Linear);
      },
      BoardTimeline::Kind::Plain, owner);
  timeline_.after(
      12 * frame,
      [this, b] {
        if (BlockState* t = mut(b)) t->scale.tween(now(), 1.f, 4 * frame, Ease::Linear);
      },
      BoardTimeline::Kind::Plain, owner);
  // The completion belongs to the overlay: a block returned to the pool cancels its own steps.
  timeline_.after(
      swapBounceTime,
      [onComp = std::move(onComp)] {
        if (onComp) onComp();
      },
      BoardTimeline::Kind::Plain, powerUpOwner);
}

void GameCoreRules::swapPick(BlockRef b) {
  if (!overlay_.picking || overlay_.selectedBlocks.size() >= 2) return;
  if (std::find(overlay_.selectedBlocks.begin(), overlay_.selectedBlocks.end(), b) != overlay_.selectedBlocks.end())
    return;
  overlay_.selectedBlocks.push_back(b);
  mut(b)->raycast = false;
  int index = static_cast<int>(overlay_.selectedBlocks.size()) - 1;
  view_.swapPicked(index, b);
  if (index == 1) {
    overlay_.picking = false;
    bounce(b, [this] { swapExchange(); });
  } else {
    bounce(b, nullptr);
  }
}

void GameCoreRules::swapExchange() {
  BlockRef b1 = overlay_.selectedBlocks[0];
  BlockRef b2 = overlay_.selectedBlocks[1];
  // Both picks must still hold their cells (no cycle runs while input is on).
  if (!onBoardInItsCell(b1) || !onBoardInItsCell(b2)) {
    closeOverlay(false);
    return;
  }
  BlockState* s1 = mut(b1);
  BlockState* s2 = mut(b2);
  std::swap(blockMatrix_[s1->row][s1->col], blockMatrix_[s2->row][s2->col]);
  int r1 = s1->row, c1 = s1->col;
  UpdateRowCol(b1, s2->row, s2->col);
  UpdateRowCol(b2, r1, c1);
  drawOnTop(b1);
  drawOnTop(b2);
  view_.smashSound();
  for (BlockRef b : {b1, b2}) {
    BlockState* s = mut(b);
    cancelTweens(b);
    s->position.tween(now(), BoardLayout::cellCentre(s->row, s->col), swapMoveTime, Ease::OutQuart);
  }
  timeline_.after(
      swapMoveTime,
      [this, b1, b2] {
        bounce(b1, nullptr);
        bounce(b2, [this] { closeOverlay(true); });
      },
      BoardTimeline::Kind::Plain, powerUpOwner);
}

void GameCoreRules::closeOverlay(bool used) {
  PowerUpType type = overlay_.type;
  if (type == PowerUpType::None) return;
  timeline_.cancelOwner(powerUpOwner);
  std::vector<BlockRef> picks = overlay_.selectedBlocks;
  overlay_ = PowerUpOverlay{};
  for (auto& row : blockMatrix_) {
    for (BlockRef b : row) {
      if (BlockState* s = mut(b)) s->raycast = false;
    }
  }
  view_.showPowerUpOverlay(type, false);
  if (type == PowerUpType::Destroy) {
    onPowerUpDestroyClosed(used, {});
    resumeCurrentActiveBlockOnPowerUpClick();
  } else {
    onPowerUpSwapClosed(used, picks);
  }
}

void GameCoreRules::onPowerUpDestroyClosed(bool isPowerUpUsed, BlockRef removedBlock) {
  isPowerUpActive_ = false;
  activePowerUpType_ = PowerUpType::None;
  if (!isPowerUpUsed) {
    EvaluateAndMerge();
    return;
  }
  if (!removedBlock.isNone() && lastPlacedBlock_ == removedBlock) lastPlacedBlock_ = {};
  hooks_.onPowerUpDestroyAvailed();
  disableInputs();
  MoveAffectedBlocks();
}

void GameCoreRules::onPowerUpSwapClosed(bool isPowerUpUsed, const std::vector<BlockRef>& swappedBlocks) {
  isPowerUpActive_ = false;
  activePowerUpType_ = PowerUpType::None;
  if (isPowerUpUsed) {
    hooks_.onPowerUpSwapAvailed();
    for (BlockRef b : swappedBlocks) {
      EnqueueChangedBlock(b);
      if (lastPlacedBlock_ == b) lastPlacedBlock_ = {};
    }
  }
  resumeCurrentActiveBlockOnPowerUpClick();
  EvaluateAndMerge();
}

bool GameCoreRules::onPowerUpUndoClick() {
  // Only between cycles, with input on, and while the placed block still holds its cell.
  if (isPowerUpActive_ || !inputsEnabled_ || isCycleRunning() || !onBoardInItsCell(lastPlacedBlock_) ||
      !block(newBlock_)) {
    return false;
  }
  BlockRef placed = lastPlacedBlock_;
  BlockState* p = mut(placed);
  isPowerUpActive_ = true;
  undoRunning_ = true;
  blockMatrix_[p->row][p->col] = {};
  p->row = p->col = -1;
  cancelTweens(placed);
  drawOnTop(placed);
  BlockRef current = newBlock_;
  BlockState* c = mut(current);
  cancelTweens(current);
  timeline_.cancelOwner(descentStartOwner);
  c->raycast = false;
  Vec2 from = c->position.at(now());
  c->position.tween(now(), {from.x, from.y - undoDropDistance}, undoMoveTime, Ease::OutSine);
  // The block goes back to the dock the current block came from.
  Vec2 dock = BoardLayout::dockPosition(currentlyActiveLaneId_);
  p->position.tween(now(), dock, undoMoveTime, Ease::OutSine);
  hooks_.onPowerUpUndoAvailed();
  timeline_.after(
      undoMoveTime,
      [this, placed, current] {
        if (newBlock_ == current) newBlock_ = {};
        returnBlockToPool(current);
        if (BlockState* s = mut(placed)) {
          s->role = BlockRole::Current;
          s->raycast = true;
          s->scale.set(1);
          newBlock_ = placed;
          view_.setLanesHighlightColorForExp(s->ValueExp);
        }
        lastPlacedBlock_ = {};
        undoRunning_ = false;
        EvaluateAndMerge();
        isPowerUpActive_ = false;
      },
      BoardTimeline::Kind::Plain, powerUpOwner);
  return true;
}

}  // namespace tf
