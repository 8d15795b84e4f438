#pragma once
// Groups of equal neighbouring values on the board's six rows.
#include <array>

namespace tf {

using BoardGrid = std::array<std::array<int, 5>, 6>;  // [row][lane]

struct GraphHelper {
  // Flood-fills every 4-connected group of one positive value, row-major, consuming matrix.
  // Groups of two or more cells are numbered 1, 2, ... in result; a lone cell gets 0.
  // Returns the number of numbered groups.
  static int labelConnectedComponents(BoardGrid& matrix, BoardGrid& result);
};

}  // namespace tf
