// Date rules of the daily reward, the daily gifts and the fortune wheel on the virtual clock
// (the fixture starts at 2027-01-01 12:00 local time).
#include "core/ui_globals.h"
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

// Durations in this file are in seconds, the unit of addSeconds and Clock::advance.
constexpr double kMinute = 60;
constexpr double kHour = 3600;

class DailyOffers : public EconomyTest {
 protected:
  static DateTime now() { return DateTime::now(); }
  // Midnight of the current virtual day, the form in which the gift keys are compared below.
  static DateTime today() { return *DateTime::fromParts(now().year(), now().month(), now().day()); }
  // A missing key reads as a default DateTime, which equals none of the dates expected here.
  static DateTime pref(const char* key) { return DateTime::readPref(key, DateTime()); }
  void installedAgo(double seconds) { DateTime::writePref("installDt", now().addSeconds(-seconds)); }
};

// The first question, at 12:00, stamps 18:00 as the end of the snooze. At 17:59 the pop-up is
// still refused, at 18:01 it is offered again.
TEST_F(DailyOffers, PopUpAskedTwiceWithinSixHoursIsSnoozed) {
  installedAgo(24 * kHour);
  EXPECT_TRUE(app->isNewDailyRewardAvailable(true));
  EXPECT_EQ(pref("DRPopUp"), now().addHours(6));
  Clock::advance(5 * kHour + 59 * kMinute);
  EXPECT_FALSE(app->isNewDailyRewardAvailable(true));
  EXPECT_TRUE(app->isNewDailyRewardAvailable(false)) << "the plain answer is not snoozed";
  Clock::advance(2 * kMinute);
  EXPECT_TRUE(app->isNewDailyRewardAvailable(true));
}

// The plain answer depends only on when the last reward was taken: one from earlier the same
// calendar day blocks it, one stamped in the future does not. The pop-up also needs fewer than
// nine rewards taken, a known install time some minutes back (4 is too few, 6 enough) and no
// running snooze.
TEST_F(DailyOffers, DailyRewardGates) {
  struct Case {
    const char* name;
    std::optional<double> installedAgo;
    int taken;                              // "NoOfDRAvail"
    // Counted backwards from now, so a negative value puts the stamp in the future: -kHour at
    // 12:00 means 13:00 today.
    std::optional<double> lastTakenAgo;     // "lastDailyRewardGotDTKey"
    std::optional<double> popUpSnoozedFor;  // "DRPopUp" minus now
    bool popUp, plain;
  };
  const Case cases[] = {
      {"due, nothing stored", 24 * kHour, 0, std::nullopt, std::nullopt, true, true},
      {"ninth reward taken", 24 * kHour, 9, std::nullopt, std::nullopt, false, true},
      {"eighth reward taken", 24 * kHour, 8, std::nullopt, std::nullopt, true, true},
      {"installed 4 minutes ago", 4 * kMinute, 0, std::nullopt, std::nullopt, false, true},
      {"installed 6 minutes ago", 6 * kMinute, 0, std::nullopt, std::nullopt, true, true},
      {"install time missing", std::nullopt, 0, std::nullopt, std::nullopt, false, true},
      {"taken this morning", 24 * kHour, 1, 2 * kHour, std::nullopt, false, false},
      {"taken last night at 23:59", 24 * kHour, 1, 12 * kHour + kMinute, std::nullopt, true, true},
      {"taken tomorrow: the clock was set back", 24 * kHour, 1, -24 * kHour, std::nullopt, true, true},
      {"taken an hour from now", 24 * kHour, 1, -kHour, std::nullopt, true, true},
      {"snoozed for another minute", 24 * kHour, 0, std::nullopt, kMinute, false, true},
      {"snooze over", 24 * kHour, 0, std::nullopt, -kMinute, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A field left at nullopt stands for a missing key, so whatever the row before stored, its
    // snooze included, has to go first.
    Prefs::deleteAll();
    if (c.installedAgo) installedAgo(*c.installedAgo);
    Prefs::setInt("NoOfDRAvail", c.taken);
    if (c.lastTakenAgo) DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, now().addSeconds(-*c.lastTakenAgo));
    if (c.popUpSnoozedFor) DateTime::writePref("DRPopUp", now().addSeconds(*c.popUpSnoozedFor));
    const std::string snoozeBefore = Prefs::getString("DRPopUp", "");

    // The plain question comes first because the pop-up question may write DRPopUp, and the check
    // that nothing was stamped would then prove nothing.
    EXPECT_EQ(app->isNewDailyRewardAvailable(false), c.plain);
    EXPECT_EQ(Prefs::getString("DRPopUp", ""), snoozeBefore) << "the plain answer stamps nothing";
    EXPECT_EQ(app->isNewDailyRewardAvailable(true), c.popUp);
    if (c.popUp) {
      EXPECT_EQ(pref("DRPopUp"), now().addHours(6));
    } else {
      EXPECT_EQ(Prefs::getString("DRPopUp", ""), snoozeBefore);
    }
  }
}

// A return shows the reward only after a long enough absence and with a video ready. The pop-up
// rule is asked before either, so a return that shows nothing still uses up the six hours, and the
// second call is refused in every row.
TEST_F(DailyOffers, ReturnFromBackground) {
  struct Case {
    const char* name;
    double inBackgroundFor;
    bool video;
    bool shown;
  };
  const Case cases[] = {
      {"ten minutes away with a video", 10 * kMinute, true, true},
      {"four minutes away", 4 * kMinute, true, false},
      {"no video", 10 * kMinute, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    installedAgo(24 * kHour);
    // Taken from the virtual clock, like the dates in the store, so the absence is exactly 600 or
    // 240 seconds however long the test runs.
    Globals::appBGDT = Clock::wallNow() - std::chrono::seconds(static_cast<int>(c.inBackgroundFor));
    ads->rewardedAvailable = c.video;
    EXPECT_EQ(app->doShowDRFromBG(), c.shown);
    EXPECT_EQ(pref("DRPopUp"), now().addHours(6)) << "the pop-up rule ran first and stamped";
    EXPECT_FALSE(app->doShowDRFromBG()) << "snoozed";
  }
}

// The kit has a video and the absence is long enough, so the false from rewardedVideoCheck is the
// only thing that can refuse.
TEST_F(DailyOffers, TheAdRulesDecideOnTheVideoOnceInstalled) {
  installedAgo(24 * kHour);
  Globals::appBGDT = Clock::wallNow() - std::chrono::minutes(10);
  ads->rewardedAvailable = true;
  app->rewardedVideoCheck = [] { return false; };
  EXPECT_FALSE(app->doShowDRFromBG());
}

// drAvail only counts; the stars come from giveCurrency. The player starts with 200, so 45 more
// make 245.
TEST_F(DailyOffers, DailyRewardTakenCountsAndCredits) {
  app->drAvail();
  app->drAvail();
  EXPECT_EQ(Prefs::getInt("NoOfDRAvail"), 2);
  app->giveCurrency(45);
  EXPECT_EQ(profile().stars, 245);
  expectProfileAgrees();
}

// The first question finds no key, writes today's date and answers no. From then on the calendar
// day decides, not 24 hours: 23:59 is refused and 00:01 accepted, provided there is a video.
TEST_F(DailyOffers, DailyGiftNeverOnTheDayItsKeyIsCreatedThenOnlyWithAVideo) {
  ads->rewardedAvailable = true;
  EXPECT_FALSE(app->isDailyGiftsAvailable());
  EXPECT_EQ(pref("DailyGiftDt"), today());
  Clock::advance(11 * kHour + 59 * kMinute);  // 23:59
  EXPECT_FALSE(app->isDailyGiftsAvailable());
  Clock::advance(2 * kMinute);  // the next day
  EXPECT_TRUE(app->isDailyGiftsAvailable());
  ads->rewardedAvailable = false;
  EXPECT_FALSE(app->isDailyGiftsAvailable());
  ads->rewardedAvailable = true;

  // Type 0 with a quantity of 75 is paid in stars, 200 + 75 = 275, and the key moves to today,
  // which closes the gift until the next midnight.
  app->availDailyGift({0, 75});
  EXPECT_EQ(profile().stars, 275);
  expectProfileAgrees();
  EXPECT_EQ(pref("DailyGiftDt"), today());
  EXPECT_FALSE(app->isDailyGiftsAvailable());
  Clock::advance(24 * kHour);
  EXPECT_TRUE(app->isDailyGiftsAvailable());
}

// Both rewards must add to the profile in memory and save that. Reading the stored row back first
// would lose the 14 and the 9, which exist only in memory until the reward is booked. The stars go
// 200, 270, 300.
TEST_F(DailyOffers, GiftAndWheelKeepUnsavedInMemoryChanges) {
  profile().maxExp = 14;  // changed by the game, not yet saved
  app->availDailyGift({0, 70});
  EXPECT_EQ(db().GetUserProfile()->maxExp, 14);
  EXPECT_EQ(db().GetUserProfile()->stars, 270);
  profile().exp = 9;
  app->availWheelReward(30);
  EXPECT_EQ(db().GetUserProfile()->exp, 9);
  EXPECT_EQ(db().GetUserProfile()->stars, 300);
  expectProfileAgrees();
}

TEST_F(DailyOffers, DailyGiftFromBackgroundAtMostOncePerDay) {
  EXPECT_FALSE(app->doShowDailyGiftsFromBG()) << "created today";
  EXPECT_EQ(pref("DailyGiftFromBG"), today());
  Clock::advance(12 * kHour + 30 * kMinute);  // 00:30 the next day
  EXPECT_TRUE(app->doShowDailyGiftsFromBG());
  // The stamp is 06:00 of the day, not midnight, yet only its date counts. At 08:30 the same day
  // the answer is no; 16 hours later, at 00:30, it is yes, although just 18.5 hours have passed
  // since 06:00.
  EXPECT_EQ(pref("DailyGiftFromBG"), today().addHours(6));
  Clock::advance(8 * kHour);
  EXPECT_FALSE(app->doShowDailyGiftsFromBG());
  Clock::advance(16 * kHour);
  EXPECT_TRUE(app->doShowDailyGiftsFromBG());
}

// Answers the bounds it is asked for, alternately the low and the high one.
class BoundsDraw : public GiftDraw {
 public:
  // The first call gives low, the second high, the third low again.
  double uniform(double low, double high) override { return (calls++ % 2 == 0) ? low : high; }
  int calls = 0;
};

// The range depends on whether a video is ready: 160 to 260 with one, 60 to 90 without. Fixed
// seeds keep the drawn amounts the same from run to run.
TEST_F(DailyOffers, DailyGiftAmountsDrawnInTheirRanges) {
  struct Case {
    bool video;
    int low, high;
  };
  for (const auto& c : {Case{true, 160, 260}, Case{false, 60, 90}}) {
    SCOPED_TRACE(c.video ? "with a video" : "without a video");
    ads->rewardedAvailable = c.video;
    app->giftDraw = std::make_shared<SeededGiftDraw>(12345);
    std::vector<int> drawn;
    for (int i = 0; i < 200; ++i) {
      auto gifts = app->getDailyGifts();
      ASSERT_EQ(gifts.size(), 3u);
      for (const auto& g : gifts) {
        EXPECT_EQ(g.type, 0);
        EXPECT_GE(g.itemQty, c.low);
        EXPECT_LE(g.itemQty, c.high);
        drawn.push_back(g.itemQty);
      }
    }
    // Over 600 amounts the widest gap must exceed half the range, 50 or 15, so a draw stuck near
    // one value fails even though it stays within bounds.
    EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()) - *std::min_element(drawn.begin(), drawn.end()),
              (c.high - c.low) / 2)
        << "the amounts spread over the range";

    app->giftDraw = std::make_shared<SeededGiftDraw>(7);
    const auto first = app->getDailyGifts();
    // Drawing moves the generator on, so repeating the gifts takes a new one from the same seed.
    app->giftDraw = std::make_shared<SeededGiftDraw>(7);
    const auto again = app->getDailyGifts();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(first[i].itemQty, again[i].itemQty) << "one seed, one set of gifts";
    }

    // Both ends must be reachable. This relies on one draw per gift, so that the first gets the
    // low bound and the second the high one.
    app->giftDraw = std::make_shared<BoundsDraw>();
    const auto bounds = app->getDailyGifts();
    EXPECT_EQ(bounds[0].itemQty, c.low);
    EXPECT_EQ(bounds[1].itemQty, c.high);
  }
}

TEST(SeededGiftDrawTest, StaysWithinBothBounds) {
  SeededGiftDraw draw(1);
  for (int i = 0; i < 1000; ++i) {
    const double v = draw.uniform(160, 260);
    EXPECT_GE(v, 160);
    EXPECT_LE(v, 260);
  }
  // A range of a single value must give back that value.
  EXPECT_EQ(SeededGiftDraw(5).uniform(3, 3), 3);
}

TEST_F(DailyOffers, WheelOnceADay) {
  EXPECT_TRUE(app->isWheelAvailable()) << "never spun";
  EXPECT_TRUE(loggedError("Wheel lastDT: "));

  app->availWheelReward(25);
  EXPECT_EQ(profile().stars, 225);
  EXPECT_EQ(profile().drCount, 1);
  expectProfileAgrees();
  ASSERT_EQ(attribution->events.size(), 1u);
  EXPECT_EQ(attribution->events[0].name, "LuckyWheel");
  EXPECT_TRUE(attribution->events[0].values.empty());
  // The wheel stores the exact time where the gift stores midnight, but it too is released by the
  // change of date: a spin at 12:00 blocks 23:59 and no longer 00:01.
  EXPECT_EQ(pref("DailyWheelDt"), now());

  EXPECT_FALSE(app->isWheelAvailable());
  Clock::advance(11 * kHour + 59 * kMinute);
  EXPECT_FALSE(app->isWheelAvailable()) << "23:59 the same day";
  Clock::advance(2 * kMinute);
  EXPECT_TRUE(app->isWheelAvailable()) << "after midnight";
}

}  // namespace
}  // namespace tf::test
