// The milestone dialogs, the value-window dialog, the diamond flights and the merge rewards
// with the ad break, in the game scene with stand-ins for the video and ad-break screens.
#include "board/block_dummy.h"
#include "board/rules/game_core_rules.h"
#include "flow_fixture.h"
#include "core/scheduler_manager.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "session/diamond_screens.h"
#include "session/milestone_screens.h"
#include "session/new_block_unlock_screen.h"

namespace tf::test {
namespace {

const std::vector<ScreenType> kStandIns = {ScreenType::VideoAd, ScreenType::AdBreakScreen, ScreenType::ShopManager};

// With offers at 0 the milestone counts as a first one and opens the large dialog; with 1 it is a
// repeat and opens the small one.
MilestoneDef milestone(int exp, int offers, int reward = 20, int duCost = 50) {
  MilestoneDef m;
  m.blockExp = exp;
  m.offers = offers;
  m.reward = reward;
  m.duCost = duCost;
  m.offerMsg = "Well played!";
  return m;
}

class ProgressTest : public FlowTest {
 protected:
  void TearDown() override {
    FlowTest::TearDown();
    // Cleared after the fixture has torn down, so scheduled work does not carry over into the next
    // test.
    SchedulerManager::clear();
  }
  // The game scene with its one-second scheduler and the stand-ins.
  void load() {
    loadFlow(kStandIns, [](Node& root) { Node::create("Scheduler", &root)->addComponent<SchedulerManager>(); });
  }
  template <class T>
  T* screen(ScreenType type) {
    // Null when the screen has no object; one that exists may still be closed, so tests check
    // isOpen separately.
    Node* n = ScreensManager::instance->screenObject(type);
    return n ? n->getComponent<T>() : nullptr;
  }
  // Calls the button's click directly instead of tapping a point, so its position does not matter,
  // but it must be active along with its parents. A failed assertion leaves this helper, not the
  // test that called it.
  void click(const std::string& name) {
    Node* n = harness->find(name);
    ASSERT_NE(n, nullptr) << name;
    ASSERT_TRUE(n->activeInHierarchy()) << name;
    n->getComponent<Button>()->click();
    harness->step(1);
  }
  // Passes the exponent reached and the one after it, then gives the dialog three seconds to come
  // in.
  void reachMilestone(int exp) {
    ui->OnMilestoneAchieved(*rules(), exp, exp + 1, 2, false, Rect{});
    harness->stepSeconds(3);
  }
  int stars() const { return Globals::userProfile->stars; }
};

TEST_F(ProgressTest, FirstMilestoneTakenWithAVideoIsMultipliedOnce) {
  flow.video = true;
  services.milestones[10] = milestone(10, 0, 20);
  Globals::userProfile->stars = 100;
  load();
  // A left-over multiplier that differs from no multiplier at all; the watched video must replace
  // it with the one the needle gave.
  Globals::rewardMulti = 3;
  reachMilestone(10);
  ASSERT_TRUE(isOpen(ScreenType::NewMileStoneAchievedScreen));
  auto* dialog = screen<NewMileStoneAchievedScreen>(ScreenType::NewMileStoneAchievedScreen);
  EXPECT_EQ(harness->plainText("congratText"), "Well played!");
  EXPECT_EQ(harness->plainText("diamondText"), "+20");
  // Searching backwards from position 0 only matches at the start, so this is a prefix check that
  // leaves the moving multiplier open.
  EXPECT_EQ(harness->plainText("videoXValue").rfind("Claim  x", 0), 0u);
  EXPECT_FALSE(harness->active("claimBtn"));

  click("videoBtn");
  // Read after the click, when the needle's choice is made. It depends on where the needle stood,
  // so the test checks its range and uses it from here on.
  const int multi = dialog->rewardMultiRV;
  EXPECT_GE(multi, 2);
  EXPECT_LE(multi, 5);
  // Back and close wait for the video's answer.
  harness->back();
  dialog->OnBtnBack();
  harness->stepSeconds(1.1);
  ASSERT_TRUE(isOpen(ScreenType::NewMileStoneAchievedScreen));
  auto* video = lastPushed<VideoAdData>(ScreenType::VideoAd);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->adPlacement, "NewBlockOpen");
  video->onPop(true);
  closeTop(ScreenType::VideoAd);
  harness->stepSeconds(1.2);
  EXPECT_EQ(Globals::rewardMulti, multi);
  // Multiplied once: with a multiplier of 3 the label reads +60, not +180.
  EXPECT_EQ(harness->plainText("diamondText"), "+" + std::to_string(20 * multi));
  ASSERT_TRUE(harness->active("claimBtn"));

  click("claimBtn");
  click("closeBtn");  // a second close during the flight
  EXPECT_TRUE(isOpen(ScreenType::DiamondsAnimScreen));
  harness->stepSeconds(2);
  EXPECT_FALSE(isOpen(ScreenType::DiamondsAnimScreen));
  EXPECT_FALSE(isOpen(ScreenType::NewMileStoneAchievedScreen));
  // Claim and close were both clicked, yet the milestone may be reported only once.
  ASSERT_EQ(services.milestonesOffered.size(), 1u);
  EXPECT_EQ(services.milestonesOffered[0], std::make_pair(10, true));
  EXPECT_TRUE(flow.interstitials.empty());  // never after a watched video
}

TEST_F(ProgressTest, DeclinedFirstMilestonePaysOnceAndAsksAnInterstitialBelowTwelve) {
  // 11 and 12 sit on either side of the limit, so the first asks for an interstitial and the
  // second does not.
  for (int exp : {11, 12}) {
    SCOPED_TRACE(exp);
    // Fresh fakes for each round, as the reports and interstitials of the first would otherwise
    // add to the second's counts.
    flow = FakeFlowHooks{};
    flow.video = true;
    services = FakeServices{};
    services.milestones[exp] = milestone(exp, 0);
    load();
    reachMilestone(exp);
    harness->stepSeconds(2);  // the no-thanks button takes taps after 2 s
    click("thanksBtn");
    // A back press right after the refusal tries to close the dialog a second time; there must
    // still be one report.
    harness->back();
    harness->stepSeconds(2.5);
    EXPECT_FALSE(isOpen(ScreenType::NewMileStoneAchievedScreen));
    ASSERT_EQ(services.milestonesOffered.size(), 1u);
    EXPECT_EQ(services.milestonesOffered[0], std::make_pair(exp, false));
    EXPECT_EQ(flow.interstitials.size(), exp < 12 ? 1u : 0u);
  }
}

TEST_F(ProgressTest, NoVideoShowsClaimAndCloseOnly) {
  services.milestones[10] = milestone(10, 0);
  load();
  reachMilestone(10);
  EXPECT_TRUE(harness->active("claimBtn"));
  EXPECT_TRUE(harness->active("closeBtn"));
  EXPECT_FALSE(harness->active("videoBtn"));
  // Without a video there is nothing to multiply, so the needle's bar is hidden along with the
  // video button.
  EXPECT_FALSE(harness->active("barPanel"));
}

TEST_F(ProgressTest, TheNeedleTakesTheNearestMarkAndTheLaterOneOnATie) {
  flow.video = true;
  services.milestones[10] = milestone(10, 0);
  load();
  reachMilestone(10);
  auto* dialog = screen<NewMileStoneAchievedScreen>(ScreenType::NewMileStoneAchievedScreen);
  Node& needle = harness->get("needle");
  const float x3 = harness->get("mark3").localPosition().x;
  const float x4 = harness->get("mark4").localPosition().x;
  const float x0 = harness->get("mark0").localPosition().x;
  struct Case {
    float x;
    int multi;
  };
  // On mark3 the value is 5. Halfway between mark3 and mark4 both are equally near, and the later
  // one wins with 4. Left of mark0 the nearest is still mark0, which gives 2.
  for (Case c : {Case{x3, 5}, Case{(x3 + x4) / 2, 4}, Case{x0 - 50, 2}}) {
    // A running tween would move the needle away from the position set next.
    TweenManager::cancel(&needle);
    Vec3 p = needle.localPosition();
    needle.setLocalPosition(Vec3{c.x, p.y, 0});
    EXPECT_EQ(dialog->getRewardValue(false), c.multi) << c.x;
  }
}

TEST_F(ProgressTest, MilestoneEdgeExponents) {
  struct Case {
    int exp;
    bool third;
    std::string word;
  };
  // The last pair differs: at 608 there is no following value, so the third block is hidden and
  // the share text is a word. An empty word means the share text is not checked.
  for (Case c : {Case{606, true, ""}, Case{607, true, ""}, Case{608, false, "infinity"}}) {
    SCOPED_TRACE(c.exp);
    services = FakeServices{};
    services.milestones[c.exp] = milestone(c.exp, 0);
    load();
    reachMilestone(c.exp);
    ASSERT_TRUE(isOpen(ScreenType::NewMileStoneAchievedScreen));
    EXPECT_EQ(harness->get("block2").findDescendant("BlockDummy")->activeSelf(), c.third);
    EXPECT_EQ(harness->get("block1").findDescendant("BlockDummy")->getComponent<BlockDummy>()->ValueExp, c.exp);
    auto* dialog = screen<NewMileStoneAchievedScreen>(ScreenType::NewMileStoneAchievedScreen);
    if (!c.word.empty()) {
      EXPECT_EQ(dialog->shareNewBlockValue, c.word);
    }
  }
  // A repeat above 606 shows no dialog.
  services = FakeServices{};
  // One earlier offer makes this a repeat, so the small dialog is the one that must stay away.
  services.milestones[607] = milestone(607, 1);
  load();
  reachMilestone(607);
  EXPECT_FALSE(isOpen(ScreenType::MiniMilestoneScreen));
}

TEST_F(ProgressTest, RepeatMilestoneDoublesAtItsPriceOrOpensTheShop) {
  services.milestones[10] = milestone(10, 1, 20, 50);
  // One diamond short of the price of 50, so the double button has to lead to the shop.
  Globals::userProfile->stars = 49;
  load();
  reachMilestone(10);
  ASSERT_TRUE(isOpen(ScreenType::MiniMilestoneScreen));
  // The exponent is shown as its power of two: 10 gives 1024.
  EXPECT_EQ(harness->plainText("infoText"), "1024 Created again!\nDouble it?");
  EXPECT_EQ(harness->plainText("coinsText"), "50");
  click("doubleBtn");
  EXPECT_EQ(pushCount(ScreenType::ShopManager), 1);
  EXPECT_TRUE(isOpen(ScreenType::MiniMilestoneScreen));
  EXPECT_TRUE(services.milestonesOffered.empty());
  // Diamonds earned in the shop: exactly the price doubles.
  Globals::userProfile->stars = 50;
  lastPushed<ShopData>(ScreenType::ShopManager)->onPop();
  closeTop(ScreenType::ShopManager);
  harness->step(2);
  click("doubleBtn");
  // A second click straight after the first must not report the milestone, or double it, again.
  click("doubleBtn");
  harness->step(2);
  ASSERT_EQ(services.milestonesOffered.size(), 1u);
  EXPECT_EQ(services.milestonesOffered[0], std::make_pair(10, true));
  EXPECT_FALSE(isOpen(ScreenType::MiniMilestoneScreen));
}

TEST_F(ProgressTest, ARepeatMilestonePushedAgainWhileOnTopIsShownNotSkipped) {
  services.milestones[10] = milestone(10, 1);
  services.milestones[11] = milestone(11, 1);
  load();
  reachMilestone(10);
  ASSERT_TRUE(isOpen(ScreenType::MiniMilestoneScreen));
  // The chain reaches the next milestone before the first dialog is closed.
  ui->OnMilestoneAchieved(*rules(), 11, 12, 2, false, Rect{});
  harness->step(2);
  EXPECT_TRUE(isOpen(ScreenType::MiniMilestoneScreen));
  EXPECT_TRUE(services.milestonesOffered.empty());  // no fallback close ran
  // The dialog now shows exponent 11, so 2048; the same dialog took over the new milestone's text.
  EXPECT_EQ(harness->plainText("infoText"), "2048 Created again!\nDouble it?");
}

TEST_F(ProgressTest, WindowDialogShowsBothValuesAndItsCloseRunsOnce) {
  load();
  ui->OnExpWindowUpdate(*rules(), 1, 7);
  harness->stepSeconds(1.5);
  auto* dialog = screen<NewBlockUnlockScreen>(ScreenType::NewBlockUnlockScreen);
  ASSERT_NE(dialog, nullptr);
  // The first three are the added value with its neighbours, 6, 7 and 8. Then come the eliminated
  // 1 and the 2 after it; 0 marks an empty place.
  EXPECT_EQ(dialog->shownExps(), (std::vector<int>{6, 7, 8, 1, 2, 0}));
  // The text is one of several, so the test only asks that it belongs to the list.
  EXPECT_TRUE(std::find(dialog->msgs1.begin(), dialog->msgs1.end(), harness->plainText("congratText1")) !=
              dialog->msgs1.end());
  click("okBtn1");
  harness->stepSeconds(1.5);
  EXPECT_TRUE(dialog->onPageTwo());
  click("okBtn2");
  harness->back();
  EXPECT_FALSE(isOpen(ScreenType::NewBlockUnlockScreen));
  // The second page's button and the back key both try to close the dialog; a single interstitial
  // shows that the close ran once.
  ASSERT_EQ(flow.interstitials.size(), 1u);
  EXPECT_EQ(flow.interstitials[0].first, "NewBlockOpen");
  // 608 added and 595 eliminated, then a plain window again on the same dialog.
  ui->OnExpWindowUpdate(*rules(), 595, 608);
  harness->stepSeconds(1);
  // 608 has no value after it, so the third place is 0, and 595 is shown without a following
  // value.
  EXPECT_EQ(dialog->shownExps(), (std::vector<int>{607, 608, 0, 595, 0, 0}));
  harness->back();
  ui->OnExpWindowUpdate(*rules(), 2, 8);
  harness->stepSeconds(1);
  EXPECT_EQ(dialog->shownExps(), (std::vector<int>{7, 8, 9, 2, 3, 0}));
}

TEST_F(ProgressTest, MergeDiamondsByChainLength) {
  struct Case {
    int merges;
    int diamonds;
  };
  // Three merges pay nothing, four and five pay 1, six pay 2, and seven pay 3, which nine merges
  // do not exceed.
  for (Case c : {Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{6, 2}, Case{7, 3}, Case{9, 3}}) {
    SCOPED_TRACE(c.merges);
    load();
    Globals::userProfile->stars = 10;
    ui->CheckAndShowDialogsAndAnimation(c.merges, false, Rect{0, 0, 100, 100});
    // The profile is paid at once, before any time passes; the label is checked only after the
    // flight.
    EXPECT_EQ(stars(), 10 + c.diamonds);
    harness->stepSeconds(5);
    if (c.diamonds > 0) {
      EXPECT_EQ(harness->plainText("coinText"), std::to_string(10 + c.diamonds));
    }
  }
}

TEST_F(ProgressTest, AChainDuringAFlightIsPaidAndOnlyItsFlightSkipped) {
  load();
  Globals::userProfile->stars = 0;
  ui->CheckAndShowDialogsAndAnimation(7, false, Rect{0, 0, 100, 100});
  harness->stepSeconds(0.5);
  EXPECT_TRUE(ui->isStarAnimRunning);
  ui->CheckAndShowDialogsAndAnimation(6, false, Rect{0, 0, 100, 100});
  // 3 for the seven merges plus 2 for the six, although the second chain comes during the first
  // one's flight.
  EXPECT_EQ(stars(), 5);
  harness->stepSeconds(5);
  EXPECT_FALSE(ui->isStarAnimRunning);
  EXPECT_EQ(harness->plainText("coinText"), "5");
  // The star must be back at its parking height, ready for the next flight.
  EXPECT_EQ(harness->localPosition("movingStar").y, ui->parkingPos.y);
}

TEST_F(ProgressTest, AdBreakAfterItsPlayTimeWithItsReward) {
  flow.interstitialAllowed = true;
  load();
  Globals::userProfile->stars = 0;
  // Long enough for the ad break to fall due; the assertion after it confirms this.
  harness->stepSeconds(17);
  ASSERT_TRUE(ui->doShowAdbreak);
  // Too few merges or a screen open: normal feedback, still due.
  Globals::minMergeCount = 3;
  ui->CheckAndShowDialogsAndAnimation(2, false, Rect{});
  harness->stepSeconds(1);
  EXPECT_EQ(pushCount(ScreenType::AdBreakScreen), 0);
  EXPECT_TRUE(ui->doShowAdbreak);
  ui->CheckAndShowDialogsAndAnimation(4, false, Rect{});
  EXPECT_EQ(stars(), 0);  // no caption and no diamonds in an ad-break cycle
  // The ad break opens half a second after the chain, so 0.6 s is just past it.
  harness->stepSeconds(0.6);
  auto* data = lastPushed<AdBreakScreenData>(ScreenType::AdBreakScreen);
  ASSERT_NE(data, nullptr);
  // The test plays the screen's part. Asking for the interstitial is what clears the due flag; the
  // reward comes later, with onPop.
  data->showInterstial();
  EXPECT_FALSE(ui->doShowAdbreak);
  ASSERT_EQ(flow.interstitials.size(), 1u);
  EXPECT_EQ(flow.interstitials[0].first, "AdBreak");
  data->onPop();
  closeTop(ScreenType::AdBreakScreen);
  harness->stepSeconds(1.5);
  // These 5 are the ad break's own reward: a normal chain of four would have paid 1.
  EXPECT_EQ(stars(), 5);
  EXPECT_EQ(harness->plainText("coinText"), "5");
}

TEST_F(ProgressTest, AnAdBreakWaitsForNoScreenToOpenInItsHalfSecond) {
  flow.interstitialAllowed = true;
  load();
  harness->stepSeconds(17);
  ASSERT_TRUE(ui->doShowAdbreak);
  ui->CheckAndShowDialogsAndAnimation(4, false, Rect{});
  // The shop opens within the half second, so the ad break is not pushed, but it stays due for a
  // later chain.
  ui->onBtnShopClick();
  harness->stepSeconds(0.6);
  EXPECT_EQ(pushCount(ScreenType::AdBreakScreen), 0);
  EXPECT_TRUE(ui->doShowAdbreak);
  // Back from the background: the due ad break is dropped and the count starts again.
  ui->onApplicationPause(true);
  ui->onApplicationPause(false);
  EXPECT_FALSE(ui->doShowAdbreak);
  EXPECT_EQ(ui->adBreakTimeCounter, 0);
}

TEST_F(ProgressTest, TheCoinCollectionCountsUpAndClosesOnce) {
  load();
  Globals::userProfile->stars = 40;
  Node& counter = harness->get("coinText");
  int closes = 0;
  DiamondsColletionScreenData data{Vec3{100, 800, 0}, Vec2{44, 44}, counter.getComponent<Text>(), 100,
                                   [&closes] { ++closes; }};
  ASSERT_TRUE(ScreensManager::instance->pushScreen(ScreenType::DiamondsColletionScreen, data));
  harness->stepSeconds(4);
  // The callback must have run exactly once, and the label ends at 40 plus the 100 collected.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(harness->plainText("coinText"), "140");
  EXPECT_FALSE(isOpen(ScreenType::DiamondsColletionScreen));
  // A second run cut short by the back key reports once and keeps the count it reached.
  counter.getComponent<Text>()->setText("40");
  ASSERT_TRUE(ScreensManager::instance->pushScreen(ScreenType::DiamondsColletionScreen, data));
  // Two frames are too few for the count to move, so the label must still read 40 after the cut.
  // Of the two back presses only the first may report, which takes closes from 1 to 2.
  harness->step(2);
  harness->back();
  harness->back();
  harness->stepSeconds(4);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(harness->plainText("coinText"), "40");
}

TEST_F(ProgressTest, DiamondCounterSteps) {
  DiamondCounter c;
  c.start(100, 20);
  for (int i = 0; i < 6; ++i) c.step();
  // Six steps add 12 of the 20, two each on average. The larger amount below moves faster: 100 is
  // reached within eight steps.
  EXPECT_EQ(c.userCoins, 112);
  c.start(0, 100);
  for (int i = 0; i < 8; ++i) c.step();
  EXPECT_EQ(c.userCoins, 100);
  c.start(7, 6);
  // The first step after a start returns the starting count, 7, with nothing added yet.
  EXPECT_EQ(c.step(), 7);
}

TEST(ShareLinkTest, ValuesArePercentEncoded) {
  EXPECT_EQ(percentEncode("1.5K"), "1.5K");
  EXPECT_EQ(percentEncode("a b/c?d&e"), "a%20b%2Fc%3Fd%26e");
  // The infinity sign is three bytes in UTF-8, and each byte is encoded on its own.
  EXPECT_EQ(percentEncode("\xE2\x88\x9E"), "%E2%88%9E");
}

}  // namespace
}  // namespace tf::test
