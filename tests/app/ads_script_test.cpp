// The rewarded video and the banner of the local ad kit, played by script in the game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

using nlohmann::json;

// Matches the whole node name, not a part of it, among the nodes listed in the dump.
bool shows(const json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == name) return true;
  }
  return false;
}

// Plays the script headless in `work` on a fresh data folder and reads one of its dumps.
json readJsonAfterRun(const TempDir& work, const char* script, const char* dump) {
  // The fixed seed and clock make each run repeat the same way. A failed exit code does not stop
  // the test here; the run's error text goes along to readDump to explain a dump that cannot be
  // read.
  const GameRun run = playIn(work, work.path() / "data", script, "--seed 3 --now \"2025-03-14 12:00:00\"");
  EXPECT_EQ(run.code, 0) << run.err;
  return readDump(work.path() / dump, run.err);
}

// The dumps mark the stages compared below: before the video, during it, at the reward dialog,
// after that dialog and under the pause screen. Setting the state to 10 keeps the tutorial out of
// the way.
const char* kWatchVideo = R"(# the in-game video of the local ad kit, watched to its reward
set-pref music 1
set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap "TAP TO CONTINUE"
wait 2
dump game.json
tap @videoAdBtn
wait 2
expect "VIDEO AD"
dump video.json
shot video.png
wait 15
expect "Reward earned: close the video"
tap @AdCloseBtn
wait 2
expect "REWARD"
dump rewarded.json
tap "OK"
wait 2
dump after.json
tap @btnDropMenu
wait 1
tap "PAUSE"
wait 2
expect "PAUSED"
dump paused.json
)";

// Two minutes at home, then the pause screen of a new game: its interstitial is due.
const char* kPauseInterstitial = R"(set-pref TutorialState 10
wait 125
tap @PlayButton
wait 2
tap "TAP TO CONTINUE"
wait 1
tap @btnDropMenu
wait 1
tap "PAUSE"
wait 2
expect "PAUSED"
expect "Placement: PausedScreen"
dump ad.json
wait 5
tap @AdCloseBtn
wait 1
expect-not "Placement: PausedScreen"
dump closed.json
)";

TEST(AdsScriptTest, ThePauseScreensInterstitialOnceTheStartUpWaitsArePast) {
  TempDir work;
  const json ad = readJsonAfterRun(work, kPauseInterstitial, "ad.json");
  // The interstitial adds no entry to the screen list, so its close button is what shows whether
  // it is up.
  EXPECT_EQ(ad["screens"], json::array({"PauseScreen"}));
  EXPECT_TRUE(shows(ad, "AdCloseBtn"));
  // Comes from the same run, so it can be read only after readJsonAfterRun has played the script.
  const json closed = readDump(work.path() / "closed.json");
  EXPECT_EQ(closed["screens"], json::array({"PauseScreen"}));
  EXPECT_FALSE(shows(closed, "AdCloseBtn"));
}

TEST(AdsScriptTest, WatchTheVideoForItsRewardOnceWithTheMusicBackAndTheBannerRule) {
  TempDir work;
  const json game = readJsonAfterRun(work, kWatchVideo, "game.json");
  const json video = readDump(work.path() / "video.json");
  const json rewarded = readDump(work.path() / "rewarded.json");
  const json after = readDump(work.path() / "after.json");
  const json paused = readDump(work.path() / "paused.json");

  EXPECT_EQ(game["screens"], json::array());
  EXPECT_TRUE(shows(game, "videoAdBtn"));
  EXPECT_TRUE(shows(game, "AdBanner")) << "the banner with no screen open";
  // Taken before the video, so the checks below measure the gain and do not depend on the starting
  // balance.
  const int diamonds = game["board"]["diamonds"];
  // Music must be on here, or the silence checked during the video would prove nothing.
  EXPECT_EQ(game["settings"]["music"], true);

  EXPECT_TRUE(shows(video, "AdCloseBtn")) << "the stand-in video is up";
  EXPECT_FALSE(shows(video, "AdBanner"));
  // Unlike the interstitial, the video does appear in the screen list, with the loader after it.
  EXPECT_EQ(video["screens"], json::array({"VideoAd", "Loader"}));
  EXPECT_EQ(video["settings"]["music"], false) << "silent while the video plays";

  EXPECT_EQ(rewarded["screens"], json::array({"InfoDialog"}));
  EXPECT_EQ(rewarded["board"]["diamonds"], diamonds + 100);
  EXPECT_EQ(rewarded["settings"]["music"], true) << "the player's music is back";
  EXPECT_FALSE(shows(rewarded, "AdCloseBtn"));

  EXPECT_EQ(after["screens"], json::array());
  // Read again once the dialog is dismissed, so a second credit given on OK would show as 200.
  EXPECT_EQ(after["board"]["diamonds"], diamonds + 100) << "credited once";
  EXPECT_TRUE(shows(after, "AdBanner"));

  // Together with the two dumps that do show the banner, this ties its absence to an open screen.
  EXPECT_EQ(paused["screens"], json::array({"PauseScreen"}));
  EXPECT_FALSE(shows(paused, "AdBanner")) << "hidden under the pause screen";
}

}  // namespace
}  // namespace tf::test
