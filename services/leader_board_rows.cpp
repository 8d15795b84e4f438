/*
 * Turns one leaderboard record into the texts, picture address and colours of a list row. describe
 * does the whole row and calls the other functions for its name, picture and score; the screen
 * also uses scoreText for the player's separate row.
 */
#include "services/leader_board_rows.h"

#include <algorithm>

#include "core/constants.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/log.h"
#include "platform/rich_text.h"
#include "ui/list_view/picture_cache.h"
#include "core/theme/sprite_type.h"
#include "ui/ui_theme.h"

namespace tf::lbrows {
namespace {

constexpr size_t kGuestTail = 4;

// An empty string is not a number here, and a sign, point or space fails too, so "-5" shows as "0"
// and never reaches the score parser.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string shownName(std::string_view firstName) {
  if (firstName.find("Guest") == std::string_view::npos) return std::string(firstName);
  // Whole characters, so a name in any script is never cut inside one.
  const auto chars = splitUtf8(firstName);
  std::string tail;
  for (size_t i = chars.size() > kGuestTail ? chars.size() - kGuestTail : 0; i < chars.size(); ++i) tail += chars[i];
  // For example, "Guest12345" becomes "Guest... 2345".
  return "Guest... " + tail;
}

std::string scoreText(std::string_view score, bool full) {
  if (!allDigits(score)) return "0";
  if (full) return AbbreviationUtility::GroupDigits(AbbreviationUtility::ParseScore(score).get_str(10));
  return AbbreviationUtility::AbbreviateScore(score, 9);
}

std::string pictureUrl(const std::optional<std::string>& facebookId) {
  if (!facebookId || facebookId->empty()) return "";
  std::string url = Constants::setting("socialPictureUrl") + "/" + *facebookId + "/picture?width=128&height=128";
  // An id from the server that is no plain name would change the address it asks for.
  if (!PictureCache::socialId(url)) {
    log::error("A leaderboard row's social id is not a plain id; its picture is not asked for");
    return "";
  }
  return url;
}

ListViewItemDesc describe(LeaderBoard& row, int i, const Viewer& viewer, bool& own) {
  std::string name = shownName(row.firstName);
  // Without a profile the viewer's id is empty; the first test keeps a row with an empty id from
  // passing as the player's.
  own = !viewer.userId.empty() && row.userId == viewer.userId;
  if (own && !viewer.socialLoggedIn && row.firstName.find("Guest") != std::string::npos) {
    // The record itself is renamed, not just the text, so a later redraw from the same list finds
    // no "Guest" in it and shows "YOU" again.
    row.firstName = "YOU";
    name = "YOU";
  }
  ListViewItemDesc d;
  d.rightText1 = std::to_string(i + 1);
  d.leftText1 = escapeRichText(name);
  d.leftImage1Url = pictureUrl(row.facebookId);
  d.leftText2 = "<mspace=14>" + scoreText(row.score, viewer.fullScores);
  d.image1Color = UiTheme::outlineColor();
  d.backgroundSprite = UiTheme::artName(static_cast<UiSprite>(i % 2 == 0 ? Sprite_Type::LBRow1 : Sprite_Type::LBRow2));
  d.hiddenField1 = row.userId;
  return d;
}

}  // namespace tf::lbrows
