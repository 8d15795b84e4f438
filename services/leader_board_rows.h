#pragma once
// What a score table row shows: the name (guests shortened, the player's own guest row as
// "YOU", every name escaped so that it reads exactly as sent), the score in short or full
// form, and the row's picture address.
#include <optional>
#include <string>
#include <string_view>

#include "core/leader_board.h"
#include "ui/list_view/list_view_item_desc.h"

namespace tf {

namespace lbrows {

// "Guest... " and the last 4 characters of a name that contains "Guest", else the name.
std::string shownName(std::string_view firstName);
// A score of decimal digits grouped in full, or shortened to at most 9 digits; anything
// else reads as "0".
std::string scoreText(std::string_view score, bool full);
// The social picture of a row with a plain social id, else "".
std::string pictureUrl(const std::optional<std::string>& facebookId);

// Whose row it is and how to show it.
struct Viewer {
  std::string userId;  // the player's own id ("" without a profile)
  bool socialLoggedIn = false;
  bool fullScores = false;
};

// The list row at position i (from 0); `row` becomes "YOU" where the player's own guest row
// is renamed, and `own` says whether it is the player's row.
ListViewItemDesc describe(LeaderBoard& row, int i, const Viewer& viewer, bool& own);

}  // namespace lbrows
}  // namespace tf
