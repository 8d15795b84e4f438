// The server pop-ups of the rotation as the game screen offers them, played by script on one
// data folder over two days: the review opens the store page, the social login hands over to
// the login screen, and the share pays its one-time reward once the sheet has been shown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <string>

#include "game_run.h"
#include "platform/image_codec.h"
#include "platform/settings.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The install day's reward, taken from the menu so that no daily-reward pop-up comes first.
const char* kInstall = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap @btnDropMenu
wait 1
tap "DAILY REWARD"
wait 1
tap @btnClaim
wait 1
)";

const char* kReview = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
expect "Rate 5 Star"
shot review.png
tap "Rate 5 Star"
wait 1
dump review.json
tap @btnDropMenu
wait 1
expect "DAILY REWARD"
)";

// The login screen starts the stand-in's login at once; cancelled, it says so, and its OK
// closes it and the pop-up under it.
const char* kLogin = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
expect "Facebook Login"
shot login.png
tap "Facebook Login"
wait 1
dump login.json
tap "Cancel"
wait 2
expect "FACEBOOK LOGIN FAILED"
tap "OK"
wait 2
dump login_closed.json
)";

// Home opens the day's reward as it comes up; claimed once it has slid in.
const char* kNextDay = R"(set-pref TutorialState 10
wait 5
expect "Daily Reward"
tap @btnClaim
wait 1
)";

const char* kShare = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
expect "Share Now"
dump offer.json
shot share.png
tap "Share Now"
wait 2
expect-not "Claim"
wait 3
expect "Claim"
expect-not "No, thanks"
shot claim.png
tap @claimBtn
wait 1
expect "REWARD"
dump rewarded.json
shot rewarded.png
tap "OK"
wait 1
dump closed.json
shot game.png
)";

json dumpOf(const TempDir& work, const char* file) { return readDump(work.path() / file); }

GameRun at(const TempDir& work, const fs::path& data, const char* script, const char* now) {
  return playIn(work, data, script, std::string("--seed 7 --now \"") + now + "\"");
}

TEST(PopUpScript, ReviewLoginAndShareEachDoTheirAction) {
  TempDir work;
  const fs::path data = work.path() / "data";
  ASSERT_EQ(at(work, data, kInstall, "2027-05-03 10:00:00").code, 0);

  // The review: the store page opens and the pop-up closes, leaving the game screen as it was.
  GameRun r = at(work, data, kReview, "2027-05-03 10:30:00");
  ASSERT_EQ(r.code, 0) << r.err;
  Settings::load(fs::path(TF_SOURCE_ASSETS) / "settings.json", "");
  const std::string store = Settings::text("storePageUrl");
  Settings::reset();
  EXPECT_EQ(readFile(data / "opened_addresses.txt"), store + "\n");
  EXPECT_EQ(dumpOf(work, "review.json")["screens"], json::array());

  // The social login 12 hours later: the pop-up pushes the login screen and closes with it.
  r = at(work, data, kLogin, "2027-05-03 22:31:00");
  ASSERT_EQ(r.code, 0) << r.err;
  const json login = dumpOf(work, "login.json");
  ASSERT_GE(login["screens"].size(), 2u) << login["screens"];
  EXPECT_EQ(login["screens"][0], "AdsPopup") << "the pop-up waits under the login screen";
  EXPECT_EQ(login["screens"][1], "FBScreen");
  EXPECT_EQ(dumpOf(work, "login_closed.json")["screens"], json::array());

  // The next day's reward comes first, then the share pop-up with its one-time reward.
  ASSERT_EQ(at(work, data, kNextDay, "2027-05-04 11:00:00").code, 0);
  r = at(work, data, kShare, "2027-05-04 11:05:00");
  ASSERT_EQ(r.code, 0) << r.err;
  const json offer = dumpOf(work, "offer.json");
  const json rewarded = dumpOf(work, "rewarded.json");
  const json closed = dumpOf(work, "closed.json");
  const std::string amount = dumpText(offer, "rewardQtyText");
  ASSERT_GT(amount.size(), 1u);
  ASSERT_EQ(amount[0], '+');
  const int paid = std::stoi(amount.substr(1));
  EXPECT_EQ(rewarded["screens"], json::array({"AdsPopup", "InfoDialog"}));
  EXPECT_EQ(dumpText(rewarded, "InfoText"), "You have been rewarded with " + std::to_string(paid) + " Diamonds.");
  EXPECT_EQ(rewarded["board"]["diamonds"], offer["board"]["diamonds"].get<int>() + paid);
  EXPECT_EQ(closed["screens"], json::array());
  EXPECT_EQ(closed["board"]["diamonds"], offer["board"]["diamonds"].get<int>() + paid) << "paid once";
  EXPECT_TRUE(fs::exists(data / "shareImage.jpg"));
  // The shared picture is the game itself, not the game under the pop-up's shade.
  auto shared = ImageCodec::decode(readFile(data / "shareImage.jpg"));
  auto game = ImageCodec::decode(readFile(work.path() / "game.png"));
  ASSERT_TRUE(shared && game);
  ASSERT_EQ(shared->rgba.size(), game->rgba.size());
  double difference = 0;
  for (size_t i = 0; i < game->rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) difference += std::abs(int(shared->rgba[i + c]) - int(game->rgba[i + c]));
  }
  EXPECT_LT(difference / (game->rgba.size() / 4 * 3), 6.0);
  int sheets = 0;
  for (const auto& e : fs::directory_iterator(data / "shared")) sheets += fs::exists(e.path() / "share.json");
  EXPECT_EQ(sheets, 1);
}

}  // namespace
}  // namespace tf::test
