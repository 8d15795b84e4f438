#pragma once
// A full board of blocks and, every 0.36 s, a merge of three into one moving over the board as
// a long chain would, with the combo caption every fourth merge: the benchmarks' jewel chain.
#include <vector>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/rules/board_layout.h"
#include "board/good_job_anim.h"

namespace tf::bench {

class JewelChain {
 public:
  JewelChain(Node* layer, AnimationController* controller, GoodJobAnim* caption)
      : controller_(controller), caption_(caption) {
    for (int r = 0; r < BoardLayout::boardRows; ++r) {
      for (int c = 0; c < BoardLayout::boardCols; ++c) {
        Block* b = Block::create(layer);
        b->Init(r, c, 1 + (r * 5 + c) % 17);
        Vec2 p = BoardLayout::cellCentre(r, c);
        b->move(Vec3{p.x, p.y, 0}, true);
        grid_.push_back(b);
      }
    }
  }

  // Called once a frame, before the frame runs.
  void tick() {
    if (frame_++ % 22 != 0) return;
    for (Block* b : merged_) b->Init(b->row, b->col, 1 + step_ % 17);
    int r = 1 + step_ % 4, c = 1 + step_ % 3;
    Block* anchor = at(r, c);
    merged_ = {at(r, c - 1), at(r, c + 1), at(r - 1, c)};
    for (Block* b : merged_) {
      Vec2 p = BoardLayout::cellCentre(b->row, b->col);
      b->node()->setLocalPosition(Vec3{p.x, p.y, 0});
    }
    controller_->runMergeAnimation(anchor->ValueExp + 2, *anchor, merged_);
    if (step_ % 4 == 3) caption_->playTextAnim(Vec3{0, -200, 0}, 4 + step_ % 6, true, anchor->node());
    ++step_;
  }

 private:
  Block* at(int r, int c) { return grid_[static_cast<size_t>(r * BoardLayout::boardCols + c)]; }

  AnimationController* controller_;
  GoodJobAnim* caption_;
  std::vector<Block*> grid_, merged_;
  int frame_ = 0, step_ = 0;
};

}  // namespace tf::bench
