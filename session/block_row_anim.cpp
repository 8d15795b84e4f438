/*
 * Sets up and animates a row of three blocks. prepare gives the row its starting look, and
 * passHighlight then moves the large, bright look from one block to another. Whether a block shows
 * text or the infinity sign is settled in valueOf, so both fade alike.
 */
#include "session/block_row_anim.h"

#include "board/block_dummy.h"
#include "board/block_looks.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/tween_node.h"

namespace tf::rowanim {

namespace {
Graphic* valueOf(BlockDummy* b) {
  return b->ValueExp >= BlockLooks::infinityExp ? static_cast<Graphic*>(b->InfinityImg)
                                                : static_cast<Graphic*>(b->valueText);
}
}  // namespace

// The steps run one after another, so delay 0.5, grow 0.3 and shrink 0.1 take 1.0 s in all.
void popIn(Node* n, float delay, float grow, float shrink, Vec3 squeeze) {
  if (!n) return;
  auto seq = TweenManager::sequence(n);
  seq.appendInterval(delay);
  seq.append(tween::scale(n, 1.f, grow));
  seq.append(tween::scale(n, squeeze, shrink));
  seq.append(tween::scale(n, 1.f, shrink));
}

void dim(BlockDummy* b) {
  if (!b) return;
  b->bgImage->setAlpha(0.6f);
  valueOf(b)->setAlpha(0.6f);
}

void prepare(const std::vector<Handle<BlockDummy>>& row, const int exps[3]) {
  // A row of fewer than three is left untouched, as the fixed indexes below need three handles.
  if (row.size() < 3) return;
  for (int i = 0; i < 3; ++i) {
    if (BlockDummy* b = row[i].get()) b->Set(exps[i]);
  }
  dim(row[1].get());
  dim(row[2].get());
  const Vec3 scales[3] = {{1.5f, 1.5f, 0}, {1, 1, 1}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    if (BlockDummy* b = row[i].get()) b->node()->setLocalScale(scales[i]);
  }
}

// Either block may be null, which animates the other alone.
void passHighlight(BlockDummy* from, BlockDummy* to, float duration, float delay) {
  if (from) {
    tween::scale(from->node(), 1.f, duration).delay(delay);
    tween::alpha(from->bgImage, 0.6f, duration).delay(delay);
    tween::alpha(valueOf(from), 0.6f, duration).delay(delay);
  }
  if (to) {
    tween::scale(to->node(), Vec3{1.5f, 1.5f, 0}, duration).delay(delay);
    tween::alpha(to->bgImage, 1, duration).delay(delay);
    tween::alpha(valueOf(to), 1, duration).delay(delay);
  }
}

}  // namespace tf::rowanim
