// The daily-reward ladder on the virtual wall clock: offers day by day, claims, the double
// claim by video, the countdown to midnight and the stored keys.
#include "core/event_bus_manager.h"
#include "platform/ui_text.h"
#include "reward_fixture.h"
#include "services/daily_reward_manager.h"
#include "ui/info_dialog.h"

namespace tf::test {
namespace {

// Loads the scene in SetUp, so tests may change the stored keys, the clock and the video flag
// afterwards, as long as they do it before open().
class DailyReward : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    load();
  }
  void open() {
    closes = 0;
    push(ScreenType::DailyRewardManager, DailyRewardData{[this] { ++closes; }});
    ASSERT_TRUE(isOpen(ScreenType::DailyRewardManager));
  }
  // A claim leaves the info dialog above the panel, so that one has to be dismissed before the
  // close button of the panel is used.
  void close() {
    if (isOpen(ScreenType::InfoDialog)) click("OkBtn");
    click("closeBtn");
    harness->stepSeconds(0.6);
  }
  // The highlighted day (1 to 5), 0 when none.
  int offeredDay() const {
    int day = 0;
    for (int i = 1; i <= 5; ++i) {
      // Two highlighted days give -1, which matches no expected day. As -1 is not zero, a third
      // highlight keeps it at -1 instead of passing for a single day.
      if (harness->active("anim" + std::to_string(i))) day = day ? -1 : i;
    }
    return day;
  }
  // Both conditions are needed: the panel shows either the claim or the countdown, and a mixture
  // of the two counts as no claim.
  bool claimState() const { return harness->active("btnClaim") && !harness->active("timerText"); }
  DailyRewardManager* screen() const {
    return ScreensManager::instance->screenObject(ScreenType::DailyRewardManager)->getComponent<DailyRewardManager>();
  }
  int closes = 0;
};

// The steps share one stored state, so their order matters: each row starts from what the claims
// of the rows before it left behind. Moving or removing a row changes the offers after it.
TEST_F(DailyReward, LadderFollowsCalendarDays) {
  struct Step {
    const char* when;
    int d, h, mi;  // March 2027
    int offered;   // day on offer, 0 when the countdown shows
    int paid;
  };
  // The claim at 23:59 on the 11th and the next at 00:01 on the 12th are two minutes apart yet
  // count as two days. From the 16th to the 18th a whole calendar day is skipped, which brings the
  // offer back to day 1.
  const Step steps[] = {
      {"first opening ever", 10, 12, 0, 1, 50},
      {"again the same day", 10, 18, 0, 0, 0},
      {"claim late at night", 11, 23, 59, 2, 80},
      {"a minute past midnight is the next day", 12, 0, 1, 3, 110},
      {"day 4", 13, 9, 0, 4, 140},
      {"day 5", 14, 9, 0, 5, 200},
      {"day 5 repeats", 15, 9, 0, 5, 200},
      {"and again", 16, 20, 0, 5, 200},
      {"a missed day starts again", 18, 9, 0, 1, 50},
      {"then day 2", 19, 9, 0, 2, 80},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.when);
    // The clock is set before the opening, because the screen works out its offer from the current
    // date.
    setLocalTime(2027, 3, s.d, s.h, s.mi, 0);
    open();
    const int before = stars();
    if (s.offered == 0) {
      EXPECT_FALSE(claimState());
      EXPECT_TRUE(harness->active("timerText"));
      EXPECT_FALSE(harness->active("btnClaim2x"));
    } else {
      EXPECT_TRUE(claimState());
      EXPECT_EQ(offeredDay(), s.offered);
      EXPECT_EQ(harness->text("totalDiamondsText"), std::to_string(before));
      click("btnClaim");
      EXPECT_EQ(stars(), before + s.paid);
      EXPECT_EQ(storedStars(), before + s.paid);
      EXPECT_EQ(harness->text("totalDiamondsText"), std::to_string(before + s.paid));
      EXPECT_TRUE(isOpen(ScreenType::InfoDialog));
      EXPECT_EQ(harness->plainText("InfoText"), "Congratulations!\n+" + std::to_string(s.paid) + " Diamonds Rewarded!");
      // The key holds the last claimed day, capped at 4. After day 4 or day 5 it is 4, so the next
      // offer is 4 + 1 = 5 again and the ladder never runs past its end.
      EXPECT_EQ(Prefs::getInt(DailyRewardManager::currentDailyRewardKey, -1), std::min(s.offered, 4));
      EXPECT_FALSE(claimState()) << "the panel turns to the countdown";
      // The countdown already highlights the next day: 3 after a claim of day 2, and still 5 after
      // a claim of day 5.
      EXPECT_EQ(offeredDay(), std::min(s.offered + 1, 5));
    }
    close();
    EXPECT_EQ(closes, 1);
  }
  // Ten steps, of which the second had nothing to offer, leave nine.
  EXPECT_EQ(Prefs::getInt("NoOfDRAvail", 0), 9);
  auto dr = attributionValues("DR");
  ASSERT_FALSE(dr.empty());
  EXPECT_EQ(dr.front().at("dis"), "claim");
  // val1 carries the amount paid and val2 the day of the ladder, here 50 for day 1.
  EXPECT_EQ(dr.front().at("val1"), "50");
  EXPECT_EQ(dr.front().at("val2"), "1");
  EXPECT_EQ(dr.back().at("dis"), "close");
}

TEST_F(DailyReward, DoubleClaimOnDayThreePays220AndAFailedVideoPaysNothing) {
  // A stored 2 with a claim yesterday puts day 3 on offer. Its plain amount is 110, so the double
  // claim pays 220.
  Prefs::setInt(DailyRewardManager::currentDailyRewardKey, 2);
  DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, DateTime::now().addDays(-1));
  open();
  EXPECT_EQ(offeredDay(), 3);
  ASSERT_TRUE(clickable("btnClaim2x"));
  EXPECT_EQ(harness->text("btnClaim2xText"), "x2");

  VideoStandIn::reward = false;
  click("btnClaim2x");
  EXPECT_FALSE(clickable("btnClaim")) << "both buttons wait for the video";
  harness->stepSeconds(0.5);
  EXPECT_EQ(VideoStandIn::placements, std::vector<std::string>{"DR"});
  EXPECT_EQ(stars(), 1000);
  EXPECT_TRUE(claimState());
  EXPECT_TRUE(clickable("btnClaim"));
  EXPECT_TRUE(clickable("btnClaim2x"));
  // The failed video must not move the ladder either, or the player would lose day 3 without being
  // paid.
  EXPECT_EQ(Prefs::getInt(DailyRewardManager::currentDailyRewardKey, -1), 2);

  VideoStandIn::reward = true;
  click("btnClaim2x");
  harness->stepSeconds(0.5);
  EXPECT_EQ(stars(), 1220);
  EXPECT_EQ(harness->plainText("InfoText"), "Congratulations!\n+220 Diamonds Rewarded!");
  auto dr = attributionValues("DR");
  // One event for two attempts: the failed video logs no claim.
  ASSERT_EQ(dr.size(), 1u);
  EXPECT_EQ(dr[0].at("dis"), "multi");
  EXPECT_EQ(dr[0].at("val1"), "220");
  EXPECT_EQ(dr[0].at("val2"), "3");
  EXPECT_EQ(Prefs::getInt(DailyRewardManager::currentDailyRewardKey, -1), 3);
  EXPECT_FALSE(claimState());
}

TEST_F(DailyReward, CountdownReachesMidnightAndTurnsToTheClaim) {
  setLocalTime(2027, 3, 10, 9, 0, 0);
  open();
  click("btnClaim");
  close();
  setLocalTime(2027, 3, 10, 23, 59, 59);
  // The clock goes back to 23:59:58.4, so after the slide it reads 23:59:59.0 and one full second
  // is left. The step of 0.5 s stays before midnight, and the further 0.7 s reaches 00:00:00.2.
  Clock::shiftWall(-0.6);  // the opening's slide takes 0.6 s
  open();
  EXPECT_FALSE(claimState());
  EXPECT_EQ(harness->text("timerText"), "00:00:01");
  harness->stepSeconds(0.5);
  EXPECT_FALSE(claimState()) << "half a second is left";
  harness->stepSeconds(0.7);  // midnight and the next tick of 0.2 s
  EXPECT_TRUE(claimState());
  EXPECT_EQ(offeredDay(), 2);
  EXPECT_TRUE(clickable("btnClaim2x"));
  click("btnClaim");
  // Day 1 was paid in the morning and day 2 just after midnight, without closing the panel in
  // between.
  EXPECT_EQ(stars(), 1000 + 50 + 80);
}

// The plain claim does not depend on a video. Only the double button stays hidden, and it appears
// on the open panel once the event arrives.
TEST_F(DailyReward, WithoutAVideoTheDoubleButtonWaitsForOne) {
  video = false;
  open();
  EXPECT_TRUE(claimState());
  EXPECT_FALSE(harness->active("btnClaim2x"));
  EXPECT_EQ(harness->text("btnClaim2xText"), "Loading...");
  video = true;
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);
  harness->step();
  EXPECT_TRUE(clickable("btnClaim2x"));
  EXPECT_EQ(harness->text("btnClaim2xText"), "x2");
}

// Each case writes both keys itself, so unlike the ladder test the rows do not depend on each
// other.
TEST_F(DailyReward, StoredStateEdgeCases) {
  struct Case {
    const char* name;
    int storedDay;
    double lastClaimDaysAgo;
    bool due;
    int offered;
  };
  // Negative days lie in the future: -1.0 / 24 is one hour ahead. Such a stamp, as left by a clock
  // that was set back, must not lock the player out, so it counts as due and the ladder goes on
  // with 2 + 1 = 3.
  const Case cases[] = {
      {"claimed yesterday on day 3", 2, 1, true, 3},
      {"claimed two days ago on day 3", 2, 2, true, 1},
      {"claim stored in the future counts as due", 2, -3, true, 3},
      {"claim stored an hour ahead counts as due", 2, -1.0 / 24, true, 3},
      {"day out of the ladder reads as day 1", 9, 1, true, 1},
      {"claimed this morning", 1, 3.0 / 24, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the error logged by an earlier case would still be found in the later ones.
    errors.clear();
    Prefs::setInt(DailyRewardManager::currentDailyRewardKey, c.storedDay);
    DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, DateTime::now().addDays(-c.lastClaimDaysAgo));
    open();
    EXPECT_EQ(claimState(), c.due);
    EXPECT_EQ(offeredDay(), c.offered);
    EXPECT_EQ(Prefs::getInt(DailyRewardManager::currentDailyRewardKey, -1), c.storedDay)
        << "only a claim stores the day";
    // Stored days up to 4 are valid. The 9 is the one value here that must log the error, and the
    // other cases must stay silent.
    EXPECT_EQ(loggedContaining("out of the ladder"), c.storedDay > 4);
    close();
  }
}

// The record travels as std::any, so the compiler cannot catch a wrong type. The screen has to
// notice it at run time and log it.
TEST_F(DailyReward, RefusesARecordOfAnotherType) {
  ScreensManager::instance->pushScreen(ScreenType::DailyRewardManager, std::any(42));
  harness->step();
  EXPECT_TRUE(loggedContaining("The passed object is not of expected type"));
}

TEST_F(DailyReward, Picture) {
  Prefs::setInt(DailyRewardManager::currentDailyRewardKey, 2);
  DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, DateTime::now().addDays(-1));
  open();
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("daily_reward_claim")));
  click("btnClaim");
  // The info dialog would otherwise cover the countdown in the second picture.
  click("OkBtn");
  harness->stepSeconds(0.6);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("daily_reward_countdown")));
}

}  // namespace
}  // namespace tf::test
