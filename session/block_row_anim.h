#pragma once
// Animation steps the block-row dialogs share (the milestone dialog, the value-window dialog):
// the pop-in of a caption or button, and the highlight passing along a row of three blocks.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace tf {

class BlockDummy;
class Node;

namespace rowanim {

// After the delay the node grows to 1, squeezes to `squeeze` and grows back.
void popIn(Node* node, float delay, float grow, float shrink, Vec3 squeeze);
// Shows the three exponents, dims the second and third block (the infinity sign instead of
// the text at 608), the first large, the second normal, the third hidden by scale.
void prepare(const std::vector<Handle<BlockDummy>>& row, const int exps[3]);
// Dims a block: its background and its value (or its infinity sign) at alpha 0.6.
void dim(BlockDummy* block);
// The first block shrinks and dims while the second grows and brightens.
void passHighlight(BlockDummy* from, BlockDummy* to, float duration, float delay);

}  // namespace rowanim
}  // namespace tf
