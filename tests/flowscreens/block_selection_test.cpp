// The start-block choice: its row, the free first block, paying with diamonds, the shop when
// they are short, and the game starting with the chosen block.
#include "core/app_manager.h"
#include "flow_fixture.h"
#include "platform/ui_text.h"
#include "session/block_selection_screen.h"
#include "ui/info_dialog.h"

namespace tf::test {
namespace {

class BlockSelectionTest : public FlowTest {
 protected:
  // A new game whose best score offers the start-block choice (four blocks: 1, 10, 11, 12).
  void startWithChoice(int diamonds) {
    // 5000 lies above the best of 4096 that has to be exceeded. It is set before the scene loads
    // because the choice is already open once the game has started.
    Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(5000);
    Globals::userProfile->stars = diamonds;
    // The shop and the video screen are recording screens here, so a test can count their pushes,
    // read the data they were given and call their callbacks itself.
    loadFlow({ScreenType::ShopManager, ScreenType::VideoAd});
    settle();
    ASSERT_TRUE(isOpen(ScreenType::BlockSelectionScreen));
    ASSERT_TRUE(BoardProbe::waitingForStartBlock());
  }
  BlockSelectionScreen* screen() {
    Node* n = ScreensManager::instance->screenObject(ScreenType::BlockSelectionScreen);
    return n ? n->getComponent<BlockSelectionScreen>() : nullptr;
  }
  // Gives an empty string when the slot has no Value child, so a comparison fails instead of
  // crashing.
  std::string slotValue(int i) {
    Node* v = harness->get("Block" + std::to_string(i)).findChild("Value");
    return v ? v->getComponent<Text>()->text() : "";
  }
  // The block descends once the choice has closed.
  void expectBlockDescends(int exp) {
    // Callers come here straight after the tap or back key, so the choice must already be closed
    // and the board released without another frame. The height is then compared 1.5 s apart, for a
    // change and not for its direction.
    EXPECT_FALSE(isOpen(ScreenType::BlockSelectionScreen));
    EXPECT_FALSE(BoardProbe::waitingForStartBlock());
    EXPECT_EQ(BoardProbe::currentBlockExp(), exp);
    const float y0 = BoardProbe::currentBlockY();
    harness->stepSeconds(1.5);
    EXPECT_NE(BoardProbe::currentBlockY(), y0);
  }
};

TEST_F(BlockSelectionTest, RowWidthFollowsTheOfferAndShowsEachPrice) {
  struct Case {
    std::vector<int> exps, costs;
    float width;
    const char* secondValue;
  };
  // A fifth slot widens the row by 262 (1058 to 1320), but ten slots give 2430, not the 2630 that
  // step would lead to. The second value is two to the power of the exponent: 10 gives 1024, and
  // 20 gives 1048576, shown as 1M.
  const Case cases[] = {
      {{1, 10, 11, 12}, {0, 100, 200, 300}, 1058, "1024"},
      {{1, 10, 11, 12, 14}, {0, 100, 200, 300, 400}, 1320, "1024"},
      {{1, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}, 2430, "1M"},
  };
  loadFlow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exps.size());
    ScreensManager::instance->pushScreen(ScreenType::BlockSelectionScreen,
                                         BlockSelectionScreenData{[](int) {}, c.exps, c.costs});
    settle();
    EXPECT_FLOAT_EQ(harness->get("contentRect").size().x, c.width);
    // Goes through every slot the screen has, not just the offered ones, so that a slot past the
    // end of the offer left visible is caught.
    for (int i = 0; i < BlockSelectionScreen::kSlots; ++i) {
      const bool shown = i < static_cast<int>(c.exps.size());
      EXPECT_EQ(harness->active("Block" + std::to_string(i)), shown) << i;
      EXPECT_EQ(harness->active("costText" + std::to_string(i)), shown) << i;
    }
    EXPECT_EQ(slotValue(0), "2");
    EXPECT_EQ(slotValue(1), c.secondValue);
    // A cost of 0 is shown as a word instead of a price.
    EXPECT_EQ(harness->plainText("costText0"), "FREE");
    EXPECT_EQ(harness->plainText("costText1"), "\u25C6 " + std::to_string(c.costs[1]));
    // Slot 0 starts selected and grows.
    EXPECT_EQ(screen()->selectedIndex, 0);
    // The outline is moved under the selected slot's node, so its parent tells which slot is
    // selected.
    EXPECT_EQ(harness->get("blockOutlineImage").parent(), &harness->get("Block0"));
    EXPECT_NEAR(harness->get("Block0").localScale().x, 1.15f, 1e-3);
    EXPECT_NEAR(harness->get("Block1").localScale().x, 1.0f, 1e-3);
    // Closes this row before the next case pushes the same screen type again.
    harness->back();
    settle();
  }
}

TEST_F(BlockSelectionTest, TheGameOffersTheChoiceOnlyAboveABestOf4096) {
  // Exactly 4096 is the border case: the best score has to be greater, so the game starts at once
  // with exponent 1.
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(4096);
  loadFlow();
  settle();
  EXPECT_FALSE(isOpen(ScreenType::BlockSelectionScreen));
  EXPECT_EQ(BoardProbe::currentBlockExp(), 1);
}

TEST_F(BlockSelectionTest, BackKeyStartsWithTheFreeBlock) {
  startWithChoice(300);
  EXPECT_EQ(harness->plainText("selectionDiamondsText"), "300");
  harness->tap("Block3");  // selecting a paid block and leaving still gives the free one
  harness->back();
  EXPECT_EQ(Globals::userProfile->stars, 300);
  expectBlockDescends(1);
  EXPECT_EQ(pushCount(ScreenType::ShopManager), 0);
}

TEST_F(BlockSelectionTest, CloseButtonAndPlayOnTheFreeSlotStartWithExponentOne) {
  // Slot 0 is selected when the screen opens, so play without another tap takes the free block,
  // the same result as closing. The 1000 diamonds would cover a paid block, so an unwanted charge
  // would show.
  for (const char* button : {"selectionCloseBtn", "selectionPlayBtn"}) {
    SCOPED_TRACE(button);
    startWithChoice(1000);
    harness->tap(button);
    EXPECT_EQ(Globals::userProfile->stars, 1000);
    expectBlockDescends(1);
    // Rebuilds the fixture by hand so that the second button gets a new game. The last pass also
    // ends with SetUp, which leaves a live fixture for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(BlockSelectionTest, ExactPriceBuysTheBlockAndLeavesNothing) {
  // The block in slot 2 costs 200, so this balance is the least that can buy it and must end at 0.
  startWithChoice(200);
  harness->tap("Block2");
  // Half a second lets the scale change finish before the sizes are compared.
  settle(0.5);
  EXPECT_EQ(screen()->selectedIndex, 2);
  EXPECT_EQ(harness->get("blockOutlineImage").parent(), &harness->get("Block2"));
  EXPECT_NEAR(harness->get("Block2").localScale().x, 1.15f, 1e-3);
  EXPECT_NEAR(harness->get("Block0").localScale().x, 1.0f, 1e-3);
  // The glow sits behind the selection and turns a full circle every 8 s.
  EXPECT_NEAR(harness->position("spinnerImageRect").x, harness->position("Block2").x, 1e-3);
  EXPECT_NEAR(harness->position("spinnerImageRect").y, harness->position("Block2").y, 1e-3);
  const float r0 = harness->get("spinnerImageRect").localRotation();
  harness->stepSeconds(2);
  // Two of the 8 s are a quarter turn, and the angle falls, hence -90; the tolerance is 2 degrees.
  EXPECT_NEAR(harness->get("spinnerImageRect").localRotation() - r0, -90, 2);
  harness->tap("selectionPlayBtn");
  EXPECT_EQ(Globals::userProfile->stars, 0);
  expectBlockDescends(11);
}

TEST_F(BlockSelectionTest, TooFewDiamondsOpenTheShopAndTheChoiceStays) {
  // 150 is 50 short of slot 2's price, so play must leave the balance, the selection and the
  // waiting board untouched.
  startWithChoice(150);
  harness->tap("Block2");
  harness->tap("selectionPlayBtn");
  settle();
  EXPECT_EQ(pushCount(ScreenType::ShopManager), 1);
  auto* shop = lastPushed<ShopData>(ScreenType::ShopManager);
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->isFromLevelEnd);
  EXPECT_EQ(Globals::userProfile->stars, 150);
  EXPECT_TRUE(isOpen(ScreenType::BlockSelectionScreen));
  EXPECT_TRUE(BoardProbe::waitingForStartBlock());
  EXPECT_EQ(screen()->selectedIndex, 2);

  // Diamonds bought in the shop show when it closes; then the block can be paid for.
  Globals::userProfile->stars = 450;
  // The callback is copied out before the shop closes, so that calling it does not depend on the
  // closed screen's data. The test calls it itself to play the shop's part.
  auto onPop = shop->onPop;
  closeTop(ScreenType::ShopManager);
  onPop();
  settle();
  EXPECT_EQ(harness->plainText("selectionDiamondsText"), "450");
  harness->tap("selectionPlayBtn");
  // 450 less the price of 200 leaves 250; the selection made before the shop opened is still the
  // one bought.
  EXPECT_EQ(Globals::userProfile->stars, 250);
  expectBlockDescends(11);
}

TEST_F(BlockSelectionTest, VideoButtonFollowsTheVideoStateAndAsksForItsPlacement) {
  // Set before the screen opens, so the button is already visible without any video event.
  flow.video = true;
  startWithChoice(0);
  EXPECT_TRUE(harness->active("selectionVideoAdBtn"));
  // The reward may be missing from the configuration; the button then shows 100, and a watched
  // video credits nothing.
  auto reward = AppManager::instance().getReward(BlockSelectionScreen::kRewardVideo);
  const int hints = reward ? reward->hints : 100;
  EXPECT_EQ(harness->plainText("selectionVideoRewardText"), "+" + std::to_string(hints));

  // The unrewarded pass comes first, while the balance is 0, so the second pass can expect exactly
  // one reward's worth of diamonds.
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded);
    harness->tap("selectionVideoAdBtn");
    auto* video = lastPushed<VideoAdData>(ScreenType::VideoAd);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->adPlacement, "BlockSelection");
    auto onPop = video->onPop;
    closeTop(ScreenType::VideoAd);
    onPop(rewarded);
    settle();
    EXPECT_TRUE(isOpen(ScreenType::BlockSelectionScreen));
    // Without a reward nothing changes; with one the diamonds are credited and a dialog says so.
    EXPECT_EQ(isOpen(ScreenType::InfoDialog), rewarded && reward.has_value());
    EXPECT_EQ(Globals::userProfile->stars, rewarded && reward ? reward->hints : 0);
  }
  // The dialog from the rewarded pass is still on top; it is closed before the balance on the
  // choice below is read.
  if (reward) {
    auto* info = ScreensManager::instance->screenObject(ScreenType::InfoDialog)->getComponent<InfoDialog>();
    EXPECT_EQ(info->title->text(), "REWARD");
    EXPECT_EQ(info->infoText->text(), reward->msg);
    harness->back();
    settle();
    EXPECT_EQ(harness->plainText("selectionDiamondsText"), std::to_string(reward->hints));
  }

  // The flag is changed before each event because the screen asks for the video state again when
  // the event arrives. No frame runs before the check, so the button changes during the publish
  // call.
  flow.video = false;
  EventBusManager::publishEvent(EvtType::VideoAdExpired);
  EXPECT_FALSE(harness->active("selectionVideoAdBtn"));
  flow.video = true;
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);
  EXPECT_TRUE(harness->active("selectionVideoAdBtn"));
}

TEST_F(BlockSelectionTest, ABlockWithoutAPriceIsNotOfferedAndAnEmptyOfferGivesExponentOne) {
  loadFlow();
  std::vector<int> chosen;
  auto onPop = [&chosen](int exp) { chosen.push_back(exp); };
  // Three exponents come with two costs, so slot 2 (exponent 11) has no price: it stays hidden and
  // a message is logged.
  ScreensManager::instance->pushScreen(ScreenType::BlockSelectionScreen,
                                       BlockSelectionScreenData{onPop, {1, 10, 11}, {0, 100}});
  settle();
  EXPECT_TRUE(harness->active("Block1"));
  EXPECT_FALSE(harness->active("Block2"));
  EXPECT_FALSE(logged.empty());
  harness->back();
  settle();
  ScreensManager::instance->pushScreen(ScreenType::BlockSelectionScreen, BlockSelectionScreenData{onPop, {}, {}});
  settle();
  EXPECT_FALSE(harness->active("Block0"));
  // With no slot to select, play still has to answer, and it passes 1. The list then holds one
  // answer from each screen, the first from the back key.
  harness->tap("selectionPlayBtn");
  EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
}

TEST_F(BlockSelectionTest, AnotherRecordIsRefused) {
  loadFlow();
  // The pause menu's data is pushed to the wrong screen on purpose; one frame lets the push apply,
  // and the refusal shows in the log.
  ScreensManager::instance->pushScreen(ScreenType::BlockSelectionScreen, PauseScreenData{});
  harness->step();
  EXPECT_NE(std::find(logged.begin(), logged.end(), std::string(kWrongRecordMessage)), logged.end());
}

}  // namespace
}  // namespace tf::test
