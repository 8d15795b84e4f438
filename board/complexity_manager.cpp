/*
 * Draws an index in proportion to integer weights, then halves the drawn weight so that a repeat
 * is less likely.
 */
#include "board/complexity_manager.h"

#include <numeric>

namespace tf {

ComplexityManager::ComplexityManager(RandomSource& random) : random_(random) {
  _instance = this;
  updateTotalWeight();
}

ComplexityManager::~ComplexityManager() {
  if (_instance == this) _instance = nullptr;
}

int ComplexityManager::getWeightedRandomIdx() {
  int idx = 0;
  if (totalWeight > 0) {
    int r = random_.below(totalWeight);
    int sum = 0;
    for (int i = 0; i < static_cast<int>(blockProbabsDynamic.size()); ++i) {
      sum += blockProbabsDynamic[i];
      // With weights 4, 2, 2 and r = 5, the running sums 4 and 6 select index 1.
      if (r < sum) {
        idx = i;
        break;
      }
    }
  }
  updateSelectedIdxWeight(idx);
  return idx;
}

void ComplexityManager::updateSelectedIdxWeight(int selectedIdx) {
  restoreOriginalProbabs();
  // Must follow the restore, which would undo it. Integer division turns 1 into 0.
  blockProbabsDynamic[selectedIdx] /= 2;
  updateTotalWeight();
}

void ComplexityManager::updateTotalWeight() {
  totalWeight = std::accumulate(blockProbabsDynamic.begin(), blockProbabsDynamic.end(), 0);
}

}  // namespace tf
