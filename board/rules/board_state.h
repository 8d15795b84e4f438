#pragma once
// A copy of what the board holds, as plain values: every cell's exponent, the two waiting
// blocks, the window and the maximum. The saved game is written from it; a copy taken before
// a move can be compared with (or put back after) the move.
#include <array>

namespace tf {

struct BoardState {
  static constexpr int cellCount = 35;
  std::array<int, cellCount> cells{};  // index row x 5 + lane, rows 0..6; 0 = empty
  int currentExp = 0;                  // 0: no current block
  int nextExp = 0;                     // 0: no next block
  int winMin = 1;
  int winMax = 6;
  int maxBlockExp = 1;

  int cell(int row, int lane) const { return cells[row * 5 + lane]; }
  bool operator==(const BoardState&) const = default;
};

}  // namespace tf
