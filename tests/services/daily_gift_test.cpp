// The daily gift: three boxes, the amounts for the path fixed at the opening, the direct
// claim, the video claim and the flight into the counter.
#include <cmath>

#include "platform/game_random.h"
#include "platform/ui_text.h"
#include "reward_fixture.h"
#include "services/daily_gift_screen.h"

namespace tf::test {
namespace {

// Draws the same real number every time.
class FixedDraw : public GiftDraw {
 public:
  // The value must suit the path under test, since nothing here clamps it: 74.2 lies in the direct
  // range of 60 to 90 and 203.5 in the video range of 160 to 260.
  explicit FixedDraw(double v) : v_(v) {}
  // Both bounds are ignored, so the three boxes of an opening all get the same amount and a test
  // need not care which one it picks.
  double uniform(double, double) override { return v_; }

 private:
  double v_;
};

// The scene is loaded by the first open() and not in SetUp, so a test can still choose the video
// flag, the draw and the flight before anything is built.
class DailyGift : public RewardTest {
 protected:
  // Only the first call builds the scene and the counter. Later calls push the screen into the
  // same scene, so withFlight has no effect on them and the counter keeps the text it already
  // shows.
  void open(bool withFlight = true) {
    if (!loaded_) {
      load(withFlight);
      loaded_ = true;
      Node* counterNode = Node::create("Counter", harness->find("ScreensManager")->parent());
      counter = counterNode->addComponent<Text>();
      counter->setText(std::to_string(stars()));
    }
    // Each opening counts its own close callbacks, which lets a loop over many openings expect
    // exactly 1 every time.
    closes = 0;
    push(ScreenType::DailyGiftScreen, DailyGiftScreenData{[this] { ++closes; }, counter});
    ASSERT_TRUE(isOpen(ScreenType::DailyGiftScreen));
  }
  // Returns null when the screen is not there, so a test must have opened it before using the
  // result.
  DailyGiftScreen* screen() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::DailyGiftScreen);
    return n ? n->getComponent<DailyGiftScreen>() : nullptr;
  }
  // Boxes are numbered from 1 as in the node names, while dailyGiftsList starts at 0: choose(2)
  // opens the box whose amount is gifts[1].
  void choose(int box) {
    click("gift" + std::to_string(box));
    harness->stepSeconds(0.4);
  }
  bool giftStamped() const { return Prefs::hasKey("DailyGiftDt"); }

  Text* counter = nullptr;
  int closes = 0;
  bool loaded_ = false;
};

// Runs 24 openings, twelve seeds on each path, and leaves every one through the close button after
// a box was opened.
TEST_F(DailyGift, AmountsFollowThePathOfTheOpening) {
  for (bool withVideo : {true, false}) {
    video = withVideo;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE("video " + std::to_string(withVideo) + ", seed " + std::to_string(seed));
      AppManager::instance().giftDraw = std::make_shared<SeededGiftDraw>(seed);
      open();
      // This is a copy, so the amounts stay readable whatever the screen does with its own list
      // after the choice.
      const auto gifts = screen()->dailyGiftsList;
      ASSERT_EQ(gifts.size(), 3u);
      for (const auto& g : gifts) {
        // The two ranges do not overlap: an amount drawn for the wrong path fails at one of the
        // two limits.
        EXPECT_GE(g.itemQty, withVideo ? 160 : 60);
        EXPECT_LE(g.itemQty, withVideo ? 260 : 90);
      }
      choose(2);
      EXPECT_EQ(harness->text("coinsRewardText"), std::to_string(gifts[1].itemQty));
      EXPECT_EQ(harness->active("btnVideoClaim"), withVideo);
      EXPECT_EQ(harness->active("claimBtn"), !withVideo);
      EXPECT_FALSE(harness->active("bottomText"));
      click("btnClose");
      EXPECT_EQ(closes, 1);
      // Lets the closing finish before the next round pushes the same screen type again.
      harness->stepSeconds(0.6);
    }
  }
  EXPECT_EQ(stars(), 1000) << "closing takes no gift";
  EXPECT_FALSE(giftStamped());
}

// With giftDraw empty the amounts have to follow the seeded GameRandom. Three openings of three
// boxes give nine numbers, which makes a chance match between seeds 7 and 8 unlikely.
TEST_F(DailyGift, ASeededGameDrawsTheSameGifts) {
  auto draw = [this](uint32_t seed) {
    GameRandom::seed(seed);
    AppManager::instance().giftDraw.reset();
    std::vector<int> amounts;
    for (int opening = 0; opening < 3; ++opening) {
      for (const auto& g : AppManager::instance().getDailyGifts()) amounts.push_back(g.itemQty);
    }
    return amounts;
  };
  video = true;
  const auto first = draw(7);
  EXPECT_EQ(draw(7), first);
  EXPECT_NE(draw(8), first);
  // The generator is shared state, so the seed must not leak into the tests that run afterwards.
  GameRandom::reset();
}

TEST_F(DailyGift, DirectClaimFliesFromTheOldBalance) {
  video = false;
  // Amounts are rounded up to whole stars: 74.2 becomes 75 here, where rounding to the nearest
  // would give 74.
  AppManager::instance().giftDraw = std::make_shared<FixedDraw>(74.2);
  open();
  choose(3);
  EXPECT_EQ(harness->text("coinsRewardText"), "75");
  click("claimBtn");
  // A fatal check, because the next line indexes the first flight.
  ASSERT_EQ(FlightStandIn::flights.size(), 1u);
  const auto& f = FlightStandIn::flights[0];
  EXPECT_EQ(f.coinsAdded, 75);
  EXPECT_EQ(f.coinText.get(), counter) << "no game screen: the caller's counter";
  EXPECT_EQ(f.topBannerCoinSize, (Vec2{100, 100}));
  // The balance is already 1075 when the test reads it, but the counter must still show the old
  // one as the flight starts, or there would be nothing left to count up.
  EXPECT_EQ(FlightStandIn::counterAtPush[0], "1000");
  EXPECT_EQ(stars(), 1075);
  EXPECT_EQ(storedStars(), 1075);
  EXPECT_TRUE(giftStamped());
  EXPECT_EQ(harness->localPosition("dialog").x, 3000) << "only the flight shows";
  EXPECT_TRUE(isOpen(ScreenType::DailyGiftScreen));
  harness->stepSeconds(0.6);
  EXPECT_FALSE(isOpen(ScreenType::DailyGiftScreen)) << "the end of the flight closes the screen";
  EXPECT_EQ(closes, 1);
}

// With no flight screen to wait for, the claim itself has to write the counter, close the screen
// and call back, all without further stepping.
TEST_F(DailyGift, WithoutAFlightTheCounterShowsTheNewBalance) {
  video = false;
  AppManager::instance().giftDraw = std::make_shared<FixedDraw>(74.2);
  open(false);
  choose(1);
  click("claimBtn");
  EXPECT_EQ(counter->text(), "1075");
  EXPECT_FALSE(isOpen(ScreenType::DailyGiftScreen));
  EXPECT_EQ(closes, 1);
}

// A video that ends without a reward must leave no trace: the balance is unchanged, no day stamp
// is written that would use up the gift, and no flight starts.
TEST_F(DailyGift, FailedVideoClosesWithoutAGift) {
  video = true;
  VideoStandIn::reward = false;
  open();
  choose(1);
  click("btnVideoClaim");
  harness->stepSeconds(0.5);
  EXPECT_EQ(VideoStandIn::placements, std::vector<std::string>{"DR"});
  EXPECT_FALSE(isOpen(ScreenType::DailyGiftScreen));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(stars(), 1000);
  EXPECT_FALSE(giftStamped());
  EXPECT_TRUE(FlightStandIn::flights.empty());
}

TEST_F(DailyGift, TheVideoPathWaitsForAVideoAndPaysTheDrawnAmount) {
  video = true;
  AppManager::instance().giftDraw = std::make_shared<FixedDraw>(203.5);
  open();
  video = false;  // the video went away after the opening
  choose(2);
  EXPECT_FALSE(harness->active("claimBtn")) << "the higher amount is paid only through a video";
  EXPECT_TRUE(harness->active("btnVideoClaim"));
  EXPECT_FALSE(clickable("btnVideoClaim"));
  EXPECT_EQ(harness->text("btnVideoClaimText"), "Loading...");
  // The flag is set before the event, so a screen that asks again on hearing it finds a video
  // ready.
  video = true;
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);
  harness->step();
  EXPECT_TRUE(clickable("btnVideoClaim"));
  EXPECT_NE(harness->text("btnVideoClaimText"), "Loading...");
  click("btnVideoClaim");
  harness->stepSeconds(0.3);
  // 203.5 is rounded up to 204, and 1000 + 204 = 1204. The amount comes from the opening, although
  // the video was missing in between.
  EXPECT_EQ(stars(), 1204);
  ASSERT_EQ(FlightStandIn::flights.size(), 1u);
  EXPECT_EQ(FlightStandIn::flights[0].coinsAdded, 204);
  EXPECT_TRUE(giftStamped());
}

TEST_F(DailyGift, EveryOpeningGetsAFreshScreen) {
  video = false;
  open();
  Node* first = ScreensManager::instance->screenObject(ScreenType::DailyGiftScreen);
  choose(1);
  click("claimBtn");
  // Longer than the other waits, because both the flight and the closing have to end before the
  // screen object is gone.
  harness->stepSeconds(1.5);
  EXPECT_EQ(ScreensManager::instance->screenObject(ScreenType::DailyGiftScreen), nullptr);
  open();
  Node* second = ScreensManager::instance->screenObject(ScreenType::DailyGiftScreen);
  EXPECT_NE(second, first);
  // The claim moved the first dialog out to x = 3000, so 0 shows that the second opening does not
  // inherit that position.
  EXPECT_EQ(harness->localPosition("dialog").x, 0) << "the layout as built";
  EXPECT_TRUE(harness->active("bottomText"));
  EXPECT_FALSE(harness->active("claimBtn"));
}

TEST_F(DailyGift, Pictures) {
  video = true;
  // A fixed seed keeps the amounts in the two pictures the same from run to run.
  AppManager::instance().giftDraw = std::make_shared<SeededGiftDraw>(7);
  open();
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("daily_gift_boxes")));
  choose(2);
  harness->stepSeconds(0.3);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("daily_gift_opened")));
}

}  // namespace
}  // namespace tf::test
