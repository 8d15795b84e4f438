#pragma once
// The record of a game in progress, kept as compact JSON text in the player profile: the 35
// cells row by row (index = row x 5 + lane, rows 0..6), the two waiting blocks, the exponent
// window, the maximum and the play time. The text also comes back from the game server, so
// reading checks every field before anyone builds a board from it.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/rules/board_state.h"

namespace tf {

struct SavedGame {
  static constexpr int cellCount = 35;

  std::vector<int> blocksList;
  int newBlockExp = 0;
  int secondBlockExp = 0;  // 0: no next block
  int winMin = 0;
  int winMax = 0;
  int maxBlockExp = 0;
  double time = 0;

  // The record of a board with a current block, after time seconds of play.
  static SavedGame of(const BoardState& board, double time);
  // The board the record holds, as the game restores it.
  BoardState board() const;
  // The members in the record's order.
  nlohmann::ordered_json toJson() const;
  // Compact JSON without white space.
  std::string toText() const;
  // The record of a stored text, or nothing with the reason in error: not JSON, a missing or
  // mistyped member, a cell or exponent out of range, a window not 6 wide, a bad time.
  static std::optional<SavedGame> fromText(const std::string& text, std::string& error);
  // Mends members that contradict the record's own window, and says what it changed: a
  // current block above winMax + 3 (the most a chosen starting block reaches) or a next block
  // outside the window becomes winMin; a maximum below the largest block is raised to it.
  std::vector<std::string> repairAgainstWindow();
};

}  // namespace tf
