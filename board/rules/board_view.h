#pragma once
// What the board's looks follow: the rules keep every block's value, cell, motion and scale,
// and call these for the effects only a view can show. Defaults stand in for the block,
// animation and theme code to come (the merge animation takes 0.36 s).
#include <vector>

#include "board/rules/block_ref.h"

namespace tf {

class BoardView {
 public:
  virtual ~BoardView() = default;
  // Animates a merge into anchor (which already holds newExp); returns its length in seconds.
  virtual float runMergeAnimation(int /*newExp*/, BlockRef /*anchor*/, const std::vector<BlockRef>& /*merging*/) {
    return 0.36f;
  }
  virtual void setupStarsOnMergeComp(BlockRef /*block*/, bool /*isCombo*/) {}
  virtual void stopStarsAnimOnBlocks(BlockRef /*block*/) {}
  virtual void setupStarsOnNewBlockOpen(BlockRef /*block*/) {}
  // A restored block starts its own sparkles (the 608 block's).
  virtual void setupStarsOnInit(BlockRef /*block*/) {}
  virtual void placementSound() {}
  // Lane looks.
  virtual void setLaneHighlight(int /*lane*/, bool /*on*/) {}
  virtual void setLanesHighlightColorForExp(int /*exp*/) {}
  virtual void showTapToContinuePanel(bool /*shown*/) {}
  virtual void showStartupBlockScreen(bool /*shown*/) {}
};

}  // namespace tf
