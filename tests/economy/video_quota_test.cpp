// The daily quota of rewarded videos and the switches of the video offers (configuration row 0).
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

class VideoQuota : public EconomyTest {
 protected:
  // Builds configuration row 0 with the two tags as text; in the cases below tag1 is the daily cap
  // and tag2 the least gap in seconds.
  static FeaturesConfig rowZero(const std::string& tag1, const std::string& tag2) {
    FeaturesConfig r = row(FeaturesTypes::REWARDED_ADS, 1, tag1);
    r.tag2 = tag2;
    return r;
  }
};

// With no row the cases fit a cap of 5 and a gap that must be more than 1 s: 1 s apart is refused,
// 1.5 s passes.
TEST_F(VideoQuota, DailyCapAndLeastGap) {
  struct Case {
    const char* name;
    std::optional<FeaturesConfig> row0;
    // 13 h before 12:00 is 23:00 of the day before, so those cases cross midnight.
    double lastAgo;  // seconds; the fixture's clock is at 12:00, so 13 h is yesterday
    int todayCount;
    bool available;
    // The count is read back because asking for the quota can change it: on a new day 9 becomes 0,
    // while on the same day it stays as it was, since asking does not count a video.
    int countAfter;
  } cases[] = {
      {"row missing: 4 of 5", std::nullopt, 2, 4, true, 4},
      {"row missing: 5 of 5", std::nullopt, 2, 5, false, 5},
      {"row missing: 0.5 s apart", std::nullopt, 0.5, 0, false, 0},
      {"row missing: 1 s apart", std::nullopt, 1, 0, false, 0},
      {"row missing: 1.5 s apart", std::nullopt, 1.5, 0, true, 0},
      {"tag1 abc: never", rowZero("abc", "1"), 3600, 0, false, 0},
      {"3 a day, 60 s: too soon", rowZero("3", "60"), 30, 2, false, 2},
      {"3 a day, 60 s: later", rowZero("3", "60"), 61, 2, true, 2},
      {"3 a day, 60 s: cap", rowZero("3", "60"), 61, 3, false, 3},
      {"a new day resets", rowZero("3", "60"), 13 * 3600, 9, true, 0},
      {"row missing, a new day", std::nullopt, 13 * 3600, 7, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setRows(c.row0 ? std::vector<FeaturesConfig>{*c.row0} : std::vector<FeaturesConfig>{});
    DateTime::writePref("lastTimeRVShown", DateTime::now().addSeconds(-c.lastAgo));
    Prefs::setInt("todayRvCount", c.todayCount);
    EXPECT_EQ(app->isRVQuotaAvailable(), c.available);
    EXPECT_EQ(Prefs::getInt("todayRvCount"), c.countAfter);
  }
}

TEST_F(VideoQuota, OfferSwitchesAreRowZeroTagsAboveZero) {
  setRows({});
  EXPECT_FALSE(app->doShowRVInShop());
  EXPECT_FALSE(app->doShowRVInGame());
  EXPECT_FALSE(app->doShowFreeOnShop());
  // Text that is not a number, such as "yes", switches an offer off just as "0" and "-2" do, while
  // " 7 " with spaces still counts as 7.
  FeaturesConfig r = rowZero("5", "1");
  r.tag3 = "1";
  r.tag4 = "0";
  r.tag5 = "yes";
  setRows({r});
  EXPECT_TRUE(app->doShowRVInShop());
  EXPECT_FALSE(app->doShowRVInGame());
  EXPECT_FALSE(app->doShowFreeOnShop());
  r.tag3 = "-2";
  r.tag4 = " 7 ";
  r.tag5 = "2";
  setRows({r});
  EXPECT_FALSE(app->doShowRVInShop());
  EXPECT_TRUE(app->doShowRVInGame());
  EXPECT_TRUE(app->doShowFreeOnShop());
}

TEST_F(VideoQuota, AnInterstitialShownClearsTheLevelCounters) {
  Prefs::setInt("levelSinceLastAd", 4);
  Prefs::setInt("timeSinceLastAd", 9);
  // Status 2 leaves the level counter at 4; status 1 sets both counters to 0.
  app->SetLevelCompleteAdvertStatus(2);
  EXPECT_EQ(Prefs::getInt("levelSinceLastAd"), 4);
  app->SetLevelCompleteAdvertStatus(1);
  EXPECT_EQ(Prefs::getInt("levelSinceLastAd"), 0);
  EXPECT_EQ(Prefs::getInt("timeSinceLastAd"), 0);
}

}  // namespace
}  // namespace tf::test
