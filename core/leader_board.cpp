/*
 * Describes a score row to the record code and turns the two leaderboard replies into rows. Both
 * readers go through listOf(), which throws on a payload of the wrong kind. The table reader can
 * spare a bad item and carries on, while the own-row reader depends on a single item and throws.
 */
#include "core/leader_board.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tf {

const std::vector<Field<LeaderBoard>>& LeaderBoard::fields() {
  using L = LeaderBoard;
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<Field<L>> list = {
      {"userId", "varchar", &L::userId},
      {"firstName", "varchar", &L::firstName},
      {"facebookId", "varchar", &L::facebookId},
      {"score", "varchar", &L::score},
      {"rank", "integer", &L::rank},
      {"careerRank", "varchar", &L::careerRank},
  };
  return list;
}

namespace leaderboard {
namespace {

// The result refers into the payload and copies nothing, so the payload must outlive it.
const nlohmann::json::array_t& listOf(const nlohmann::json& payload) {
  if (!payload.is_array()) throw std::runtime_error("the leaderboard payload is not a list");
  return payload.get_ref<const nlohmann::json::array_t&>();
}

}  // namespace

std::vector<LeaderBoard> readRows(const nlohmann::json& payload) {
  const auto& list = listOf(payload);
  std::vector<LeaderBoard> rows;
  rows.reserve(list.size());
  size_t skipped = 0;
  for (const auto& item : list) {
    if (!item.is_object()) {
      ++skipped;
      continue;
    }
    rows.push_back(records::fromJson<LeaderBoard>(item));
  }
  // One line sums up all the skipped items, however many there are.
  if (skipped > 0) {
    log::error("Leaderboard reply: " + std::to_string(skipped) + " of " + std::to_string(list.size()) +
               " rows are not objects and are left out");
  }
  return rows;
}

std::optional<LeaderBoard> readOwnRow(const nlohmann::json& payload) {
  const auto& list = listOf(payload);
  if (list.empty()) return std::nullopt;
  if (!list.back().is_object()) throw std::runtime_error("the own leaderboard row is not an object");
  return records::fromJson<LeaderBoard>(list.back());
}

}  // namespace leaderboard
}  // namespace tf
