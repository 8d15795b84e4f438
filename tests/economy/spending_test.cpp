// Power-up prices and payments, configured rewards and milestone credits and debits.
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

using Spend = ScriptedAnalytics::Event;

// Checks what the player pays and earns: power-up prices, purchases, configured rewards and the
// offers tied to block exponents. Purchases and credits change the stars in the profile and its
// database row together, which expectProfileAgrees() confirms after them. A cost above the balance
// is refused and leaves everything as it was. Milestones are read first, offered to the player,
// and then booked with the player's choice. The price test runs without the fixture, so it resets
// the globals and the app instance itself.
TEST(PowerUpCost, PriceTableCappedAt5000) {
  Globals::resetAll();
  struct Case {
    int type, maxExp, price;
  };
  // Types 100 and 200 keep their base price up to exponent 10 and then rise by 10 per exponent:
  // type 100 at 25 costs 150 + 15 * 10 = 300. At 495 the sum is exactly 5000, and at 600 it would
  // be 6050 and is capped. Type 400 stays at 100 throughout.
  const Case cases[] = {
      {100, 0, 150}, {100, 10, 150}, {100, 11, 160},  {100, 25, 300}, {100, 495, 5000}, {100, 600, 5000},
      {200, 9, 175}, {200, 10, 175}, {200, 11, 185},  {300, 9, 50},   {300, 30, 150},   {300, 2000, 5000},
      {400, 1, 100}, {400, 30, 100}, {400, 600, 100}, {0, 12, 100},
  };
  AppManager& app = AppManager::instance();
  for (const auto& c : cases) {
    EXPECT_EQ(app.getPowerUpCost(c.maxExp, c.type), c.price) << "type " << c.type << " at exponent " << c.maxExp;
  }
  AppManager::resetInstance();
}

TEST_F(EconomyTest, PowerUpUsedCountsPaysAndReports) {
  struct Case {
    const char* name;
    int cost, type;
    bool atGameEnd;
    int hammer, swap, undo, stars;
    // Compared as a whole list, so an empty one means that no analytics event may be sent.
    std::vector<Spend> analyticsEvents;
    const char* attributionEvent;  // nullptr: none
    const char* dis;
  };
  // Only the hammer tells the end of a game from play in its dis text; the swap reports game play
  // either way. Type 400 is paid for, 200 - 30 = 170, but raises no counter and sends no event.
  const Case cases[] = {
      {"cost 0 changes nothing", 0, 100, false, 0, 0, 0, 200, {}, nullptr, ""},
      {"negative cost changes nothing", -5, 200, false, 0, 0, 0, 200, {}, nullptr, ""},
      {"hammer in play",
       150,
       100,
       false,
       1,
       0,
       0,
       50,
       {{"spend_virtual_currency", "Hammer", 150}},
       "Hammer",
       "game play"},
      {"hammer at game end",
       160,
       100,
       true,
       1,
       0,
       0,
       40,
       {{"spend_virtual_currency", "Hammer", 160}},
       "Hammer",
       "game end"},
      {"swap at game end is still game play",
       175,
       200,
       true,
       0,
       1,
       0,
       25,
       {{"spend_virtual_currency", "Swap", 175}},
       "Swap",
       "game play"},
      {"undo", 50, 300, false, 0, 0, 1, 150, {{"spend_virtual_currency", "Undo", 50}}, "Undo", "game play"},
      {"other type pays only", 30, 400, false, 0, 0, 0, 170, {}, nullptr, ""},
      {"the whole balance",
       200,
       100,
       false,
       1,
       0,
       0,
       0,
       {{"spend_virtual_currency", "Hammer", 200}},
       "Hammer",
       "game play"},
      {"above the balance is refused", 201, 100, false, 0, 0, 0, 200, {}, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts again from 200 stars and zero counters, so its expected numbers do not
    // depend on the rows before it.
    storeProfile([](UserProfile& p) {
      p.stars = 200;
      p.hammer = p.swap = p.undo = 0;
    });
    analytics->events.clear();
    attribution->events.clear();

    const bool paid = app->PowerUpUsed(c.cost, c.type, c.atGameEnd);

    // The result says whether the purchase may go on, not whether stars were taken: costs of 0 and
    // -5 return true and change nothing.
    EXPECT_EQ(paid, c.cost <= 200);
    EXPECT_EQ(profile().hammer, c.hammer);
    EXPECT_EQ(profile().swap, c.swap);
    EXPECT_EQ(profile().undo, c.undo);
    EXPECT_EQ(profile().stars, c.stars);
    EXPECT_EQ(analytics->events, c.analyticsEvents);
    if (c.attributionEvent) {
      ASSERT_EQ(attribution->events.size(), 1u);
      const auto& e = attribution->events[0];
      EXPECT_EQ(e.name, c.attributionEvent);
      EXPECT_EQ(e.values.at("dis"), c.dis);
      EXPECT_EQ(e.values.at("val"), std::to_string(c.cost));
      // Together with the counter check this fixes the order: raise the counter, make the event,
      // take the stars. With the debit first, cih would show 50 for a hammer at 150.
      EXPECT_EQ(e.values.at("cih"), "200") << "the base set is read before the debit";
      EXPECT_EQ(e.values.at(std::string(c.attributionEvent) == "Hammer" ? "hammer"
                            : std::string(c.attributionEvent) == "Swap" ? "swap"
                                                                        : "undo"),
                "1")
          << "the counter is raised before the event";
    } else {
      EXPECT_TRUE(attribution->events.empty());
    }
    expectProfileAgrees();
  }
}

TEST_F(EconomyTest, HeadStartPaysAndCountsTheFirstOfferOfItsExponent) {
  // The milestone starts with no offers, so the paid head start can be seen to count as the first
  // one. After it the balance is 200 - 120 = 80.
  setMilestone(12, 0, 0, 25, 35);
  ASSERT_TRUE(app->StartUpPowerUpUsed(120, 12));
  EXPECT_EQ(profile().stars, 80);
  expectProfileAgrees();
  ASSERT_EQ(attribution->events.size(), 1u);
  EXPECT_EQ(attribution->events[0].name, "Head Start");
  // Written with a capital P, unlike the text of the power-ups, and compared exactly.
  EXPECT_EQ(attribution->events[0].values.at("dis"), "game Play");
  EXPECT_EQ(attribution->events[0].values.at("val"), "120");
  EXPECT_EQ(analytics->events, (std::vector<Spend>{{"spend_virtual_currency", "Head Start", 120}}));
  EXPECT_EQ(storedMilestone(12)->offers, 1);

  // No milestone for the exponent, a cost of 0, and a cost above the balance.
  EXPECT_TRUE(app->StartUpPowerUpUsed(30, 700));
  EXPECT_EQ(profile().stars, 50);
  EXPECT_TRUE(app->StartUpPowerUpUsed(0, 12));
  // 51 is one more than the 50 stars left. Neither this refusal nor the free start before it adds
  // an offer or an event, so the counts below stay at 1 and 2.
  EXPECT_FALSE(app->StartUpPowerUpUsed(51, 12));
  EXPECT_EQ(profile().stars, 50);
  EXPECT_EQ(storedMilestone(12)->offers, 1);
  EXPECT_EQ(attribution->events.size(), 2u);
  expectProfileAgrees();
}

TEST_F(EconomyTest, RewardLookupRaisesHintsByExponentAndRewritesTheMessage) {
  setRewardRow(R"([{"type":40,"hints":50,"pauses":0,"status":1,"msg":"Watch for +50 gems"},
                   {"type":60,"hints":100,"pauses":0,"status":1,"msg":"Share +100, get +100 diamonds"},
                   {"type":70,"hints":1000,"msg":"+1000"},
                   {"type":71,"hints":7,"msg":"7 free diamonds"},
                   {"type":72,"hints":5,"msg":"Free diamonds +"},
                   {"type":73,"hints":25,"msg":"+25 now, was 250"},
                   {"type":"x","hints":1,"msg":"+1"},
                   {"type":74,"hints":20,"msg":"first +20"},
                   {"type":74,"hints":30,"msg":"second +30"}])");
  struct Case {
    int exp, type;
    std::optional<int> hints;
    std::string msg;
  };
  // The exponent is added to the hints from 9 upwards: at 8 the reward stays 50, at 9 it is 50 + 9
  // = 59. Every matching amount in the message is rewritten, with or without a plus sign, but 250
  // is left alone although it begins with 25. A message without an amount gives no reward, and of
  // two entries with the same type the first wins.
  const Case cases[] = {
      {8, 40, 50, "Watch for +50 gems"},
      {9, 40, 59, "Watch for +59 gems"},
      {12, 60, 112, "Share +112, get +112 diamonds"},
      {1, 60, 100, "Share +100, get +100 diamonds"},
      {12, 70, 1012, "+1012"},
      {10, 71, 17, "17 free diamonds"},
      {9, 72, std::nullopt, ""},
      {10, 73, 35, "+35 now, was 250"},
      {9, 74, 29, "first +29"},
      {9, 41, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at exponent " + std::to_string(c.exp));
    storeProfile([&](UserProfile& p) { p.exp = c.exp; });
    auto reward = app->getReward(c.type);
    // Has to be fatal, because the lines below read the expected hints whenever a reward was
    // found.
    ASSERT_EQ(reward.has_value(), c.hints.has_value());
    if (reward) {
      EXPECT_EQ(reward->type, c.type);
      EXPECT_EQ(reward->hints, *c.hints);
      EXPECT_EQ(reward->msg, c.msg);
    }
  }
  EXPECT_TRUE(loggedError("lacks an integer type")) << "the malformed entry is left out";
}

TEST_F(EconomyTest, NoRewardWithoutRow105OrWithAGarbageList) {
  // With no configuration rows at all there is no reward list to search, and a list that cannot be
  // parsed is treated the same way: no reward and no credit.
  setRows({});
  EXPECT_FALSE(app->getReward(40));
  EXPECT_FALSE(app->giveReward(40));
  setRewardRow("not json");
  EXPECT_FALSE(app->getReward(40));
  EXPECT_EQ(profile().stars, 200);
  expectProfileAgrees();
}

TEST_F(EconomyTest, GiveRewardCreditsHintsAndReportsShareAndVideo) {
  setRewardRow(R"([{"type":40,"hints":100,"msg":"+100"},{"type":60,"hints":50,"msg":"+50"},
                   {"type":80,"hints":10,"msg":"+10"},{"type":90,"hints":10,"msg":"none"}])");
  storeProfile([](UserProfile& p) { p.exp = 9; });

  // At exponent 9 each reward is 9 higher than configured, so the balance goes 200 + 109 = 309,
  // then + 59 = 368, then + 19 = 387.
  EXPECT_EQ(app->giveReward(40)->hints, 109);
  EXPECT_EQ(profile().stars, 309);
  expectProfileAgrees();
  EXPECT_EQ(app->giveReward(60)->hints, 59);
  EXPECT_EQ(profile().stars, 368);
  EXPECT_EQ(app->giveReward(80)->hints, 19);
  EXPECT_EQ(profile().stars, 387);
  EXPECT_FALSE(app->giveReward(90)) << "a message without an amount credits nothing";
  EXPECT_FALSE(app->giveReward(41));
  EXPECT_EQ(profile().stars, 387);
  expectProfileAgrees();
  // Type 80 was credited as well but is missing here, since only types 40 and 60 report their
  // earnings.
  EXPECT_EQ(analytics->events, (std::vector<Spend>{{"earn_virtual_currency", "Rewarded_Video", 109},
                                                   {"earn_virtual_currency", "Share", 59}}));
}

TEST_F(EconomyTest, MilestoneOfferedOnlyWhileItsOffersAllow) {
  struct Case {
    const char* name;
    int exp, offers, status;
    bool offered;
  };
  // Exponent 20 is offered until it has had two offers, 608 only once and 610 not at all. An offer
  // count of -1 means that the test stores no row for that exponent.
  const Case cases[] = {
      {"never offered", 20, 0, 1, true}, {"offered once", 20, 1, 1, true},     {"offered twice", 20, 2, 1, false},
      {"inactive", 20, 0, 0, false},     {"608 at 0 offers", 608, 0, 1, true}, {"608 at 1 offer", 608, 1, 1, false},
      {"610 never", 610, 0, 1, false},   {"no row", 777, -1, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analytics->events.clear();
    if (c.offers >= 0) {
      setMilestone(c.exp, c.offers, 0, 20, 30, c.status);
    }
    auto m = app->getMileStoneDef(c.exp);
    ASSERT_EQ(m.has_value(), c.offered);
    if (m) {
      EXPECT_EQ(m->blockExp, c.exp);
      // The lookup itself reports the offer, with the exponent as its value, so calling it without
      // showing the offer would distort the numbers.
      EXPECT_EQ(analytics->events, (std::vector<Spend>{{"present_offer", "MileStone", c.exp}}));
    } else {
      EXPECT_TRUE(analytics->events.empty());
    }
  }
}

TEST_F(EconomyTest, MilestoneOfferBooking) {
  struct Case {
    const char* name;
    int offers, availed;
    bool taken;
    int multi;
    bool booked;
    int stars;
    bool nextUnlocked;
    std::vector<Spend> events;
  };
  // The first offer is a gift: 20 stars times the multiplier when taken, 200 + 20 * 3 = 260, and
  // the plain 20 when declined. Later offers cost 30 when taken and nothing when declined. Taking
  // a later one also books one offer and one purchase on the next milestone, 21.
  const Case cases[] = {
      {"first offer taken", 0, 0, true, 3, true, 260, false, {{"present_offer", "OfferAvail1", 1}}},
      {"first offer taken at multiplier 5", 0, 0, true, 5, true, 300, false, {{"present_offer", "OfferAvail1", 1}}},
      {"first offer declined", 0, 0, false, 3, true, 220, false, {}},
      {"second offer taken", 1, 1, true, 3, true, 170, true, {{"present_offer", "OfferAvail2", 1}}},
      {"third offer taken", 2, 1, true, 3, true, 170, true, {{"present_offer", "OfferAvail", 1}}},
      {"later offer declined", 1, 1, false, 3, true, 200, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setMilestone(20, c.offers, c.availed, 20, 30);
    // Put back to zero for each row, because a taken later offer leaves it at 1 and the next row
    // would start from there.
    setMilestone(21, 0, 0, 25, 35);
    storeProfile([](UserProfile& p) { p.stars = 200; });
    // A global that the booking reads for the first offer when taken; the later offers give the
    // same 170 stars without using it.
    Globals::rewardMulti = c.multi;
    analytics->events.clear();

    EXPECT_EQ(app->MileStoneOffered(*storedMilestone(20), c.taken), c.booked);

    EXPECT_EQ(profile().stars, c.stars);
    // A declined offer counts as an offer too, while availed grows only when it was taken.
    EXPECT_EQ(storedMilestone(20)->offers, c.offers + 1);
    EXPECT_EQ(storedMilestone(20)->availed, c.availed + (c.taken ? 1 : 0));
    EXPECT_EQ(storedMilestone(21)->offers, c.nextUnlocked ? 1 : 0);
    EXPECT_EQ(storedMilestone(21)->availed, c.nextUnlocked ? 1 : 0);
    EXPECT_EQ(analytics->events, c.events);
    expectProfileAgrees();
  }
}

TEST_F(EconomyTest, LaterOfferAboveTheBalanceIsRefusedAndNotBooked) {
  setMilestone(20, 1, 1, 20, 30);
  setMilestone(21, 0, 0, 25, 35);
  // One star short of the price of 30. The refusal must come before the booking, so that the offer
  // can still be taken later and milestone 21 stays locked.
  storeProfile([](UserProfile& p) { p.stars = 29; });
  EXPECT_FALSE(app->MileStoneOffered(*storedMilestone(20), true));
  EXPECT_EQ(profile().stars, 29);
  EXPECT_EQ(storedMilestone(20)->offers, 1);
  EXPECT_EQ(storedMilestone(21)->offers, 0);
  expectProfileAgrees();
}

}  // namespace
}  // namespace tf::test
