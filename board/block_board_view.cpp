/*
 * Keeps one pooled Block for each slot of the board's rules and turns the slot's state into
 * parent, value, position and stacking. A slot is named by index and generation, so a reference
 * from an earlier use of the slot finds nothing. sync creates and updates the blocks; the
 * animation and star calls resolve their reference first and skip a stale one. While a merge
 * plays, a count in the slot holds back value and look changes until its completion, or a deadline
 * checked in sync, ends it.
 */
#include "board/block_board_view.h"

#include <algorithm>

#include "platform/time.h"

namespace tf {

namespace {
constexpr double kMergeGrace = 0.25;
}  // namespace

BlockBoardView::BlockBoardView(Node* blockLayer, Node* waitingLayer, AnimationController* controller)
    : blockLayer_(blockLayer), waitingLayer_(waitingLayer ? waitingLayer : blockLayer), controller_(controller) {}

BlockBoardView::Slot* BlockBoardView::slotOf(BlockRef ref) {
  // The pointer returned here goes bad when sync grows slots_, so look it up again rather than
  // keep it.
  if (ref.slot < 0 || ref.slot >= static_cast<int>(slots_.size())) return nullptr;
  Slot& s = slots_[static_cast<size_t>(ref.slot)];
  return s.live && s.gen == ref.gen ? &s : nullptr;
}

const BlockBoardView::Slot* BlockBoardView::slotOf(BlockRef ref) const {
  return const_cast<BlockBoardView*>(this)->slotOf(ref);
}

Block* BlockBoardView::blockOf(BlockRef ref) const {
  const Slot* s = slotOf(ref);
  return s ? s->block : nullptr;
}

void BlockBoardView::UpdateBlocksUI() {
  for (Slot& s : slots_) {
    if (!s.live) continue;
    // A merge still playing ends in the look it started with: it is redone when it is over.
    if (s.merging > 0) {
      s.restyle = true;
    } else {
      s.block->UpdateBlockUI(false);
    }
  }
}

BlockRef BlockBoardView::refOf(const Block& block) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    // A freed slot keeps its block pointer for reuse, so live has to be tested as well.
    if (slots_[i].live && slots_[i].block == &block) return {static_cast<int>(i), slots_[i].gen};
  }
  return {};
}

void BlockBoardView::sync(BlockRef ref, const BlockSlotState& st) {
  if (ref.slot < 0) return;
  while (static_cast<int>(slots_.size()) <= ref.slot) slots_.push_back({});
  // Taken only after the growth above, which may move the slots in memory.
  Slot& s = slots_[static_cast<size_t>(ref.slot)];
  using Place = BlockSlotState::Place;
  if (st.place == Place::Free) {
    // Torn down once per use: a repeated Free finds live already false. The block itself stays in
    // the slot for the next generation.
    if (s.block && s.live) {
      s.block->cancelTweens();
      s.block->DeInit();
      s.block->node()->setActive(false);
    }
    s.live = false;
    s.merging = 0;
    s.restyle = false;
    return;
  }
  if (!s.block) s.block = Block::create(blockLayer_);
  Block& b = *s.block;
  if (!s.live || s.gen != ref.gen) {
    b.cancelTweens();
    b.node()->setActive(true);
    b.Init(st.row, st.col, st.exp);
    s.gen = ref.gen;
    s.live = true;
    s.merging = 0;
    s.restyle = false;
    s.drawOrder = -1;
  }
  if (st.place == Place::Leaving) return;  // the merge animation owns it now
  // A block that starts a new animation cancels the tweens of the one before, and with them
  // that merge's completion: past its time a merge counts as done and the block shows its look.
  if (s.merging > 0 && Clock::monotonic() > s.mergeEnd) {
    s.merging = 0;
    s.restyle = false;
    // If the exponents differ, the SetValue below takes over, now that merging is 0.
    if (b.ValueExp == st.exp) b.UpdateBlockUI(false);
  }
  Node* parent = st.place == Place::Waiting ? waitingLayer_ : blockLayer_;
  if (b.node()->parent() != parent) {
    b.node()->setParent(parent, false);
    // Sibling order belongs to the parent, so a change of layer has to restack the block.
    s.drawOrder = -1;
  }
  if (b.row != st.row || b.col != st.col) b.UpdateRowCol(st.row, st.col);
  if (s.merging == 0 && b.ValueExp != st.exp) b.SetValue(st.exp, false);
  b.node()->setLocalPosition(st.position);
  b.node()->setLocalScale(st.scale);
  b.setRaycast(st.raycast);
  if (s.drawOrder != st.drawOrder) {
    // Draw orders are only compared for change: blocks restacked in one round end up in the order
    // sync was called for them.
    b.node()->setAsLastSibling();
    s.drawOrder = st.drawOrder;
    if (AnimationController* c = controller_.get()) c->keepEffectsOnTop();
  }
}

float BlockBoardView::runMergeAnimation(int newExp, BlockRef anchor, const std::vector<BlockRef>& merging) {
  Slot* a = slotOf(anchor);
  AnimationController* controller = controller_.get();
  if (!a || !controller) return BoardView::runMergeAnimation(newExp, anchor, merging);
  std::vector<Block*> blocks;
  for (BlockRef m : merging) {
    if (Block* b = blockOf(m)) blocks.push_back(b);
  }
  // Counted before the controller runs; a completion arriving during the call would otherwise find
  // 0 and be ignored.
  ++a->merging;
  std::uint32_t gen = a->gen;
  int slot = anchor.slot;
  std::weak_ptr<char> alive = life_;
  float length = controller->runMergeAnimation(newExp, *a->block, blocks, [this, alive, slot, gen] {
    // life_ goes with the view, so an expired token means this must not be touched.
    if (alive.expired()) return;
    Slot* s = slotOf({slot, gen});
    if (!s || s->merging == 0) return;
    if (--s->merging == 0 && s->restyle) {
      s->restyle = false;
      s->block->UpdateBlockUI(false);
    }
  });
  // Looked up again in case the call changed the slots. The later deadline wins when merges
  // overlap: with 10.9 stored, a 0.48 s merge started at 10.5 moves it to 11.23.
  if (Slot* s = slotOf({slot, gen})) s->mergeEnd = std::max(s->mergeEnd, Clock::monotonic() + length + kMergeGrace);
  return length;
}

void BlockBoardView::setupStarsOnMergeComp(BlockRef block, bool isCombo) {
  if (Block* b = blockOf(block)) b->setupStarsOnMergeComp(isCombo);
}

void BlockBoardView::stopStarsAnimOnBlocks(BlockRef block) {
  if (Block* b = blockOf(block)) b->stopStarsAnimOnBlocks();
}

void BlockBoardView::setupStarsOnNewBlockOpen(BlockRef block) {
  if (Block* b = blockOf(block)) b->setupStarsOnNewBlockOpen();
}

void BlockBoardView::setupStarsOnInit(BlockRef block) {
  if (Block* b = blockOf(block)) b->setupStarsOnInit();
}

void BlockBoardView::placementSound() { BlockLooks::play(BlockSfx::BlockPlaced); }

}  // namespace tf
