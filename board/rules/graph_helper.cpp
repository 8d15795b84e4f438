/*
 * Labels groups of equal positive neighbours by scanning the grid row by row and flood-filling
 * from each unvisited cell with an explicit stack.
 */
#include "board/rules/graph_helper.h"

#include <utility>
#include <vector>

namespace tf {

int GraphHelper::labelConnectedComponents(BoardGrid& matrix, BoardGrid& result) {
  constexpr int rows = 6, cols = 5;
  int groups = 0;
  std::vector<std::pair<int, int>> stack, members;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      int value = matrix[r][c];
      if (value <= 0) continue;
      int label = groups + 1;
      members.clear();
      stack.assign(1, {r, c});
      matrix[r][c] = 0;
      while (!stack.empty()) {
        auto [y, x] = stack.back();
        stack.pop_back();
        members.push_back({y, x});
        result[y][x] = label;
        const std::pair<int, int> next[] = {{y - 1, x}, {y + 1, x}, {y, x - 1}, {y, x + 1}};
        for (auto [ny, nx] : next) {
          if (ny < 0 || ny >= rows || nx < 0 || nx >= cols || matrix[ny][nx] != value) continue;
          // Cells are zeroed when pushed, not when popped, so no cell enters the stack twice.
          matrix[ny][nx] = 0;
          stack.push_back({ny, nx});
        }
      }
      // A lone cell leaves groups unchanged, so its label goes to the next group found.
      if (members.size() < 2) {
        result[r][c] = 0;
      } else {
        groups = label;
      }
    }
  }
  return groups;
}

}  // namespace tf
