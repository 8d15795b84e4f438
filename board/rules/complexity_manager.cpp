/*
 * Draws a weighted index by walking running sums of the weights until one passes a random number
 * below their total. After a draw the weights go back to their base values and the drawn one is
 * halved, so just the latest index is held back. The total has to be summed again after each
 * change, since the next draw takes its range from it.
 */
#include "board/rules/complexity_manager.h"

#include <charconv>
#include <numeric>

#include "platform/log.h"

namespace tf {

ComplexityManager::ComplexityManager(RandomSource& random, bool developer, const std::string& developerWeights)
    : random_(random) {
  _instance = this;
  loadPiecesProbabs(developer, developerWeights);
}

ComplexityManager::~ComplexityManager() {
  if (_instance == this) _instance = nullptr;
}

int ComplexityManager::getWeightedRandomIdx() {
  int idx = 0;
  if (totalWeight > 0) {
    // With 100, 100, 50, 100, 100, 100 the total is 550; r = 230 passes the sums 100 and 200 and
    // stops at 250, giving index 2.
    int r = random_.below(totalWeight);
    int sum = 0;
    for (int i = 0; i < static_cast<int>(blockProbabsDynamic.size()); ++i) {
      sum += blockProbabsDynamic[i];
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
  // Integer halving: a weight of 1 becomes 0 for the next draw.
  blockProbabsDynamic[selectedIdx] /= 2;
  updateTotalWeight();
}

std::optional<std::array<int, 6>> ComplexityManager::parseWeights(const std::string& text) {
  std::array<int, 6> out{};
  size_t count = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string_view piece(text.data() + start, (comma == std::string::npos ? text.size() : comma) - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || value < 0 || count >= 6) {
      return std::nullopt;
    }
    out[count++] = value;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The sum is taken in 64 bits because six large weights could overflow an int.
  if (count != 6 || std::accumulate(out.begin(), out.end(), 0LL) <= 0) return std::nullopt;
  return out;
}

void ComplexityManager::loadPiecesProbabs(bool developer, const std::string& developerWeights) {
  blockProbabs = {100, 100, 100, 100, 100, 100};
  if (developer && !developerWeights.empty()) {
    if (auto weights = parseWeights(developerWeights)) {
      blockProbabs = *weights;
    } else {
      log::warning("PiecesProbabs: the weights are not six non-negative integers; keeping 100s");
    }
  }
  restoreOriginalProbabs();
  updateTotalWeight();
}

void ComplexityManager::updateTotalWeight() {
  totalWeight = std::accumulate(blockProbabsDynamic.begin(), blockProbabsDynamic.end(), 0);
}

}  // namespace tf
