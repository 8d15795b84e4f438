/*
 * Places a lane and drives its highlight, which fades in but snaps off, skipping images that are
 * not set.
 */
#include "board/block_lane.h"

#include "platform/node.h"
#include "platform/tween_node.h"

namespace tf {

void BlockLane::init(int id, Vec3 localPosition) {
  laneId = id;
  node()->setLocalPosition(localPosition);
}

void BlockLane::highlight() {
  if (!laneHighlighterImg) return;
  TweenManager::cancel(laneHighlighterImg->node());
  tween::alpha(laneHighlighterImg, highlightAlpha, highlightAnimTime);
}

void BlockLane::clearHighlight() {
  if (!laneHighlighterImg) return;
  // Without this, a fade-in still running would raise the alpha again after the reset.
  TweenManager::cancel(laneHighlighterImg->node());
  laneHighlighterImg->setColor(zeroAlphaHighlight);
}

void BlockLane::setBgColor(Color c) {
  if (bgImage) bgImage->setColor(c);
}

void BlockLane::setHighlightColor(Color c) {
  // Only the hue is kept; highlight supplies the alpha.
  zeroAlphaHighlight = c.withAlpha(0);
  if (laneHighlighterImg) laneHighlighterImg->setColor(zeroAlphaHighlight);
}

Rect BlockLane::rectTransform() const { return node()->localRect(); }

}  // namespace tf
