// The daily reward played by script on one data folder over several days, claimed from the
// game menu's daily-reward item or from the pop-up Home opens when a reward is due
// (not within 6 hours of the last pop-up, nor in the first minutes after the install); the
// stored diamonds follow the ladder and a missed day starts it again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "game_run.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

const std::string kToTheGame = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
)";

const std::string kClaimFromMenu = R"(tap @btnDropMenu
wait 1
tap "DAILY REWARD"
wait 1
tap @btnClaim
wait 1
dump claimed.json
)";

const std::string kFromMenu = kToTheGame + kClaimFromMenu;

// The review pop-up of the pop-up rotation comes first that day; declined, the game screen
// is as before.
const std::string kFromMenuPastReview = kToTheGame + R"(expect "Rate 5 Star"
tap "No, thanks"
wait 1
)" + kClaimFromMenu;

// Home opens the pop-up as it comes up; claimed once it has slid in.
const char* kFromPopUp = R"(set-pref TutorialState 10
wait 5
expect "Daily Reward"
tap @btnClaim
wait 1
dump claimed.json
)";

// 12 hours after the review pop-up the rotation offers the social login.
const char* kAlreadyClaimed = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
expect-not "Daily Reward"
expect "Facebook Login"
tap "No, thanks"
wait 1
tap @btnDropMenu
wait 1
tap "DAILY REWARD"
wait 1
expect "Next reward in"
expect-not "Claim"
dump countdown.json
)";

int storedStars(const std::filesystem::path& data) {
  Files::setDataDir(data.string());
  Files::setAssetsDir(TF_BUILD_ASSETS);
  DatabaseManager::resetInstance();
  DatabaseManager* db = DatabaseManager::instance();
  auto p = db ? db->GetUserProfile() : nullptr;
  const int stars = p ? p->stars : -1;
  DatabaseManager::resetInstance();
  Files::setDataDir("");
  Files::setAssetsDir("");
  return stars;
}

TEST(DailyRewardScript, FiveDaysInARowThenAGap) {
  TempDir work;
  const auto data = work.path() / "data";
  struct Day {
    const char* now;
    std::string script;
    int paid;
  };
  // Day 1 is the install day and day 3 comes 2 minutes after day 2's pop-up: no daily-reward
  // pop-up then, but the first of the pop-up rotation.
  const Day days[] = {
      {"2027-03-10 12:00:00", kFromMenu, 50},
      {"2027-03-11 23:59:00", kFromPopUp, 80},
      {"2027-03-12 00:01:00", kFromMenuPastReview, 110},
      {"2027-03-13 09:00:00", kFromPopUp, 140},
      {"2027-03-14 09:00:00", kFromPopUp, 200},
      {"2027-03-16 09:00:00", kFromPopUp, 50},
  };
  int before = -1;
  for (const auto& d : days) {
    SCOPED_TRACE(d.now);
    GameRun r = playIn(work, data, d.script, std::string("--seed 7 --now \"") + d.now + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    const int stars = storedStars(data);
    if (before >= 0) {
      EXPECT_EQ(stars, before + d.paid);
    }
    auto dump = nlohmann::json::parse(readFile(work.path() / "claimed.json"));
    EXPECT_EQ(dump["screens"], nlohmann::json::array({"DailyRewardManager", "InfoDialog"}));
    EXPECT_EQ(dumpText(dump, "InfoText"), "Congratulations!\n+" + std::to_string(d.paid) + " Diamonds Rewarded!");
    EXPECT_EQ(dumpText(dump, "totalDiamondsText"), std::to_string(stars));
    before = stars;
  }
  GameRun r = playIn(work, data, kAlreadyClaimed, "--seed 7 --now \"2027-03-16 18:00:00\"");
  ASSERT_EQ(r.code, 0) << r.err;
  auto dump = nlohmann::json::parse(readFile(work.path() / "countdown.json"));
  EXPECT_EQ(dumpText(dump, "timerText"), "05:59:50") << "18:00 plus the script's 9 s of waits";
  EXPECT_EQ(storedStars(data), before);
}

}  // namespace
}  // namespace tf::test
