#pragma once
// One row of a score table as the game server sends it (JSON keys = property names), the
// table kinds, and the readers of the two leaderboard replies.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/data/record_fields.h"

namespace tf {

struct LeaderBoard {
  std::string userId;
  std::string firstName;
  std::optional<std::string> facebookId;  // social id, may be absent
  std::string score;                      // decimal digits of any length
  int rank = 0;
  std::string careerRank;

  static const std::vector<Field<LeaderBoard>>& fields();
};

// The table kinds sent to the server.
struct LeaderBoardTypes {
  static constexpr int GLOBAL = 10;
  static constexpr int FRIENDS = 20;
  static constexpr int WEEKLY = 50;
  static constexpr int MONTHLY = 60;
};

namespace leaderboard {

// The rows of a table reply in the order received. A payload that is no list throws; an item
// that is no object is logged and left out.
std::vector<LeaderBoard> readRows(const nlohmann::json& payload);
// The player's own row: the last item of the reply's list, none for an empty list. A payload
// that is no list, or a last item that is no object, throws.
std::optional<LeaderBoard> readOwnRow(const nlohmann::json& payload);

}  // namespace leaderboard
}  // namespace tf
