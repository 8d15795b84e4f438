#pragma once
// The weighted draw of a new block's offset in the value window: six weights, and the
// offset drawn last counts half for the following draw.
#include <array>
#include <optional>
#include <string>

#include "board/rules/random_source.h"

namespace tf {

class ComplexityManager {
 public:
  // developerWeights: the weights of configuration row 810, used only when developer is set.
  explicit ComplexityManager(RandomSource& random, bool developer = false, const std::string& developerWeights = {});
  ~ComplexityManager();
  ComplexityManager(const ComplexityManager&) = delete;
  ComplexityManager& operator=(const ComplexityManager&) = delete;

  // The draw of the current board scene, or null.
  static ComplexityManager* instance() { return _instance; }

  // An offset 0..5; index 0 when the weights sum to nothing.
  int getWeightedRandomIdx();
  // Re-sums the weights in use.
  void updatePiecesProbabs() { updateTotalWeight(); }

  // Six non-negative integers with a positive sum, from a comma-separated text; else nothing.
  static std::optional<std::array<int, 6>> parseWeights(const std::string& text);

  std::array<int, 6> blockProbabs{100, 100, 100, 100, 100, 100};
  std::array<int, 6> blockProbabsDynamic{100, 100, 100, 100, 100, 100};
  int totalWeight = 100;

 private:
  void updateSelectedIdxWeight(int selectedIdx);
  void restoreOriginalProbabs() { blockProbabsDynamic = blockProbabs; }
  void updateTotalWeight();
  // At the start of a board scene: developer users draw with the weights of configuration
  // row 810 when it holds a valid list; everybody else keeps six weights of 100.
  void loadPiecesProbabs(bool developer, const std::string& developerWeights);

  RandomSource& random_;
  static inline ComplexityManager* _instance = nullptr;
};

}  // namespace tf
