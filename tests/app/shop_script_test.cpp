// The shop opened from the game's diamond button: the stand-in video watched for its reward.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_run.h"

namespace tf::test {
namespace {

using nlohmann::json;

// Looks a node up by its name, not its text. The const operator[] does not insert missing keys, so
// every node reached before a match has to carry a name.
bool shows(const json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == name) return true;
  }
  return false;
}

json dumpOf(const GameRun& run, const TempDir& work, const char* file) { return readDump(work.path() / file, run.err); }

// game.json is dumped before the shop opens, to hold the balance that the later dumps are measured
// against. The video's close button is tapped only once the reward line is expected on screen,
// after the long wait.
const char* kShopVideo = R"(# the shop's free video, watched to its reward
set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap "TAP TO CONTINUE"
wait 2
dump game.json
tap @btnShop
wait 2
expect "SHOP"
expect "Video Ad"
dump shop.json
shot shop.png
tap @rightButton
wait 2
expect "VIDEO AD"
wait 15
expect "Reward earned: close the video"
tap @AdCloseBtn
wait 2
expect "REWARD"
dump rewarded.json
shot rewarded.png
tap "OK"
wait 2
dump after.json
tap @closeBtn
wait 2
dump closed.json
)";

TEST(ShopScriptTest, TheDiamondButtonOpensTheShopWhoseVideoPaysOnce) {
  TempDir work;
  const GameRun run = play(work, kShopVideo);
  ASSERT_EQ(run.code, 0) << run.err;
  const json game = dumpOf(run, work, "game.json");
  const json shop = dumpOf(run, work, "shop.json");
  const json rewarded = dumpOf(run, work, "rewarded.json");
  const json after = dumpOf(run, work, "after.json");
  const json closed = dumpOf(run, work, "closed.json");

  // Taken from the run itself, so the test does not depend on the starting balance: a start of 200
  // has to read 300 in all three later dumps.
  const int diamonds = game["board"]["diamonds"];
  EXPECT_EQ(shop["screens"], json::array({"ShopManager"}));
  EXPECT_TRUE(shows(shop, "rightButton"));
  EXPECT_EQ(dumpText(shop, "leftText2"), "Video Ad");
  EXPECT_EQ(dumpText(shop, "leftText1"), "100");
  EXPECT_EQ(dumpText(shop, "leftBannerText"), "FREE!");
  EXPECT_EQ(dumpText(shop, "rightBtnText"), "Watch");
  EXPECT_EQ(rewarded["screens"], json::array({"ShopManager", "InfoDialog"}));
  // The reward is already in the balance while the dialog still waits for its OK.
  EXPECT_EQ(rewarded["board"]["diamonds"], diamonds + 100);
  EXPECT_EQ(after["screens"], json::array({"ShopManager"}));
  EXPECT_EQ(after["board"]["diamonds"], diamonds + 100) << "credited once";
  EXPECT_EQ(closed["screens"], json::array());
  EXPECT_EQ(closed["board"]["diamonds"], diamonds + 100);
}

}  // namespace
}  // namespace tf::test
