// A game-server reply to the two leaderboard requests: the first byte picks the table or the
// own row, the rest is the reply text. The envelope and the reply case run as for a real
// reply; the callback comes once, a success carries the record its request promises, and every
// row a table shows reads as its name (escaped), position and score text say.
#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/leader_board.h"
#include "core/net/zelk_http_request.h"
#include "fuzz_support.h"
#include "platform/rich_text.h"
#include "platform/ui_text.h"
#include "services/leader_board_rows.h"

namespace {

// Sets the text on a text component and reads its plain form back, so that checkRow() compares
// what a row shows and not its markup.
std::string plain(const std::string& text) {
  tf::Text t;
  t.setText(text);
  return t.plainText();
}

// An empty score is no number either, so checkRow() expects it to read "0" like any other text
// that is not digits.
bool digitsOnly(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string withoutCommas(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ',') out += c;
  }
  return out;
}

// The row is copied to sent before describe() gets it, so the expected texts rest on the values as
// they came in the reply.
void checkRow(tf::LeaderBoard row, int i, bool full) {
  const tf::LeaderBoard sent = row;
  tf::lbrows::Viewer viewer{"fuzz-player", false, full};
  bool own = false;
  const tf::ListViewItemDesc d = tf::lbrows::describe(row, i, viewer, own);
  // Needs own as describe() set it: a guest's own row reads YOU, every other row its shown name.
  const std::string name =
      own && sent.firstName.find("Guest") != std::string::npos ? "YOU" : tf::lbrows::shownName(sent.firstName);
  if (plain(d.leftText1) != name) tf::fuzz::broken("a row's name does not read as sent");
  // 40 is the base size given to the parser, so a gap or a text run of another size can only come
  // from markup that was obeyed.
  for (const tf::RichRun& run : tf::parseRichText(d.leftText1, 40)) {
    if (run.kind == tf::RichRun::Kind::Gap || (run.kind == tf::RichRun::Kind::Text && run.size != 40)) {
      tf::fuzz::broken("a tag in a name took effect");
    }
  }
  if (d.rightText1 != std::to_string(i + 1)) tf::fuzz::broken("a row does not show its position");
  if (d.hiddenField1 != sent.userId) tf::fuzz::broken("a row's picture does not carry its user id");
  const std::string score = tf::lbrows::scoreText(sent.score, full);
  if (d.leftText2 != "<mspace=14>" + score) tf::fuzz::broken("a row's score text is not its score");
  if (!digitsOnly(sent.score)) {
    if (score != "0") tf::fuzz::broken("a score that is no number does not read 0");
  } else if (full) {
    const std::string digits = withoutCommas(score);
    // Leading zeros do not count as lost digits: "007" is expected as "7", and "000", where no
    // other digit is found, as "0".
    size_t lead = sent.score.find_first_not_of('0');
    const std::string canonical = lead == std::string::npos ? "0" : sent.score.substr(lead);
    if (digits != canonical) tf::fuzz::broken("a full score lost digits");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), true);
  (void)ready;
  if (size == 0) return 0;
  // Bit 0 picks the request and bit 1 the full score text: 2 is a table with full scores, 1 an own
  // row with short ones.
  const bool table = data[0] % 2 == 0;
  const bool full = data[0] & 2;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int action = table ? tf::Constants::GetLeaderBoard : tf::Constants::GetOwnLeaderBoard;

  // The checks follow right after receiveReply(), so a callback that came later would count as
  // zero calls.
  int calls = 0;
  int status = 0;
  std::any response;
  tf::ZELKHttpRequest::receiveReply(
      [&](int s, const std::any& r) {
        ++calls;
        status = s;
        response = r;
      },
      action, body);
  if (calls != 1) tf::fuzz::broken("the callback ran " + std::to_string(calls) + " times");
  if (status != tf::Constants::Success && status != tf::Constants::Failure) {
    tf::fuzz::broken("the callback got status " + std::to_string(status));
  }
  if (status != tf::Constants::Success) return 0;
  if (table) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // record is reported as such.
    const auto* rows = std::any_cast<std::vector<tf::LeaderBoard>>(&response);
    if (!rows) tf::fuzz::broken("a table reply succeeded without its rows");
    for (size_t i = 0; i < rows->size() && i < 200; ++i) checkRow((*rows)[i], static_cast<int>(i), full);
  } else if (response.has_value()) {
    // An own-row success with an empty response passes unchecked; only a value of another type is
    // an error.
    const auto* own = std::any_cast<tf::LeaderBoard>(&response);
    if (!own) tf::fuzz::broken("an own-row reply succeeded with something else");
    checkRow(*own, 0, full);
  }
  return 0;
}
