#pragma once
// The board's view on Block objects: one block per pooled slot of the board's rules, kept in
// step with the rules' values, cells, positions and scales, and the merges, stars and
// placement sound the rules ask for, played on those blocks. The board controller feeds it
// each slot's state after every step of the rules.
#include <cstdint>
#include <memory>
#include <vector>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/rules/block_ref.h"
#include "board/rules/board_view.h"

namespace tf {

// What the rules hold for one pooled block, as the view needs it.
struct BlockSlotState {
  enum class Place { Free, Board, Waiting, Leaving };
  Place place = Place::Free;  // Waiting: the current or next block; Leaving: merged away
  int row = -1;
  int col = -1;
  int exp = 0;
  Vec2 position{};
  float scale = 1;
  int drawOrder = 0;
  bool raycast = false;
};

class BlockBoardView : public BoardView {
 public:
  // Board blocks live under blockLayer, waiting blocks under waitingLayer.
  BlockBoardView(Node* blockLayer, Node* waitingLayer, AnimationController* controller);

  // Brings one slot's block in step. A block whose merge is still playing keeps the value it
  // shows; merged-away blocks are left to their animation until the rules free them.
  void sync(BlockRef ref, const BlockSlotState& state);
  Block* blockOf(BlockRef ref) const;
  // Re-applies the current theme's look to every shown block (on a theme change).
  void UpdateBlocksUI();
  // The reference of a shown block (for clicks on it), or none.
  BlockRef refOf(const Block& block) const;

  float runMergeAnimation(int newExp, BlockRef anchor, const std::vector<BlockRef>& merging) override;
  void setupStarsOnMergeComp(BlockRef block, bool isCombo) override;
  void stopStarsAnimOnBlocks(BlockRef block) override;
  void setupStarsOnNewBlockOpen(BlockRef block) override;
  void setupStarsOnInit(BlockRef block) override;
  void placementSound() override;

 private:
  struct Slot {
    Block* block = nullptr;
    std::uint32_t gen = 0;
    bool live = false;
    int merging = 0;      // merges of this anchor still playing
    double mergeEnd = 0;  // monotonic time by which its merges must have finished
    int drawOrder = -1;
    bool restyle = false;  // the theme changed while it merged: its look is redone at the end
  };
  Slot* slotOf(BlockRef ref);
  const Slot* slotOf(BlockRef ref) const;

  Node* blockLayer_;
  Node* waitingLayer_;
  Handle<AnimationController> controller_;
  std::vector<Slot> slots_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);  // merge completions check it
};

}  // namespace tf
