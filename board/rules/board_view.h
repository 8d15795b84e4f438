#pragma once
// What the board's looks follow: the rules keep every block's value, cell, motion and scale,
// and call these for the effects only a view can show. Defaults stand in for the block,
// animation and theme code to come (the merge animation takes 0.36 s).
#include <vector>

#include "board/rules/block_ref.h"
#include "board/rules/power_up_type.h"
#include "platform/math.h"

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
  // Power-up overlays (type Destroy or Swap): opened, closed, and their steps.
  virtual void showPowerUpOverlay(PowerUpType /*type*/, bool /*open*/) {}
  // The hammer flies to a block in the lanes' space and strikes.
  virtual void hammerStrike(Vec2 /*lanesPoint*/) {}
  // The struck block has gone: its whitening and the smash effect play where it was.
  virtual void hammerSmash(Vec2 /*lanesPoint*/, int /*exp*/) {}
  // The swap's pick number index (0 or 1) took block.
  virtual void swapPicked(int /*index*/, BlockRef /*block*/) {}
  virtual void smashSound() {}
};

}  // namespace tf
