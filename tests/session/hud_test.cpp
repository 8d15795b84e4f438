// The game HUD: score count-up, best score and crown, autosave counters, power-up prices
// and charges.
#include "board/rules/board_layout.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

class HudTest : public SessionTest {
 protected:
  // Every distinct score text shown from the call until the count-up is over.
  std::vector<std::string> scoreSteps(const mpz_class& gain) {
    std::vector<std::string> seen;
    ui->updateUserProgress(gain);
    seen.push_back(harness->text("scoreText"));
    for (int i = 0; i < 120; ++i) {
      harness->step();
      if (harness->text("scoreText") != seen.back()) seen.push_back(harness->text("scoreText"));
    }
    return seen;
  }
};

TEST_F(HudTest, CountUpTable) {
  struct Case {
    const char* name;
    int start;
    int gain;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"gain of 5 shows at once", 100, 5, {"105"}},
      {"gain of 1 shows at once", 0, 1, {"1"}},
      // The last step is written and at once replaced by the total, in the same frame.
      {"gain of 6 steps by 1", 100, 6, {"101", "102", "103", "104", "106"}},
      {"gain of 10 steps by 2", 0, 10, {"2", "4", "6", "10"}},
      {"gain of 12 steps by 2 and lands on the total", 0, 12, {"2", "4", "6", "8", "12"}},
  };
  load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(c.start);
    EXPECT_EQ(scoreSteps(c.gain), c.steps);
    EXPECT_EQ(AbbreviationUtility::ParseScore(Globals::userProfile->score), c.start + c.gain);
    EXPECT_FALSE(ui->isCountUpRunning);
  }
}

TEST_F(HudTest, CountUpWaitsBetweenStepsAndStartsAtOnce) {
  load();
  ui->updateUserProgress(10);
  EXPECT_EQ(harness->text("scoreText"), "2");  // the first step, before any frame
  harness->stepSeconds(0.05);
  EXPECT_EQ(harness->text("scoreText"), "2");
  harness->stepSeconds(0.05);  // a wait of 0.066668 s ends on the fifth frame
  EXPECT_EQ(harness->text("scoreText"), "4");
  harness->stepSeconds(0.08);
  EXPECT_EQ(harness->text("scoreText"), "6");
  harness->stepSeconds(0.08);
  EXPECT_EQ(harness->text("scoreText"), "10");  // 8 and at once 10: three waits in all
  EXPECT_FALSE(ui->isCountUpRunning);
}

TEST_F(HudTest, SmallGainDuringACountUpNeverShowsMoreThanTheTotal) {
  load();
  ui->updateUserProgress(100);  // steps of 20 from 0
  harness->stepSeconds(0.1);
  ui->updateUserProgress(2);  // at once 102, the running count-up goes on from 100 with steps of 20
  EXPECT_EQ(harness->text("scoreText"), "102");
  for (int i = 0; i < 60; ++i) {
    harness->step();
    EXPECT_LE(AbbreviationUtility::ParseScore(harness->plainText("scoreText")), 102);
  }
  EXPECT_EQ(harness->text("scoreText"), "102");
}

TEST_F(HudTest, NewBestShowsTheCrownAndAbbreviatedScores) {
  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(mpz_class("1234567890"));
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(mpz_class("1234567890"));
  Globals::userProfile->stars = 1234567;
  load();
  EXPECT_FALSE(harness->active("CrownImg"));
  // Nine digits at start: below 10^9 the whole number, else thousands with a suffix.
  EXPECT_EQ(harness->text("scoreText"), AbbreviationUtility::AbbreviateScore(mpz_class("1234567890"), 9));
  EXPECT_EQ(harness->plainText("scoreText"), "1,234,567K");
  EXPECT_EQ(harness->plainText("coinText"), "1,234,567");

  ui->updateUserProgress(4);  // a new best: six digits before abbreviation
  EXPECT_TRUE(harness->active("CrownImg"));
  EXPECT_EQ(harness->plainText("crownText"), "1,234M");
  EXPECT_EQ(Globals::userProfile->maxScore, AbbreviationUtility::ScoreBigIntToString(mpz_class("1234567894")));
}

TEST_F(HudTest, NoNewBestKeepsTheCrownHidden) {
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(1000);
  load();
  ui->updateUserProgress(4);
  EXPECT_FALSE(harness->active("CrownImg"));
  EXPECT_EQ(harness->plainText("crownText"), "1,000");
}

TEST_F(HudTest, AutosaveCounterTable) {
  load();
  services.saves.clear();
  std::map<int, bool> savesAt;  // update number -> onServer
  for (int update = 1; update <= 1300; ++update) {
    size_t before = services.saves.size();
    ui->updateUserProgress(1);
    if (services.saves.size() > before) savesAt[update] = services.saves.back();
  }
  for (int k = 1; 51 * k <= 1300; ++k) {
    SCOPED_TRACE(51 * k);
    ASSERT_TRUE(savesAt.count(51 * k));
    EXPECT_FALSE(savesAt[51 * k]);
  }
  ASSERT_TRUE(savesAt.count(601));
  EXPECT_TRUE(savesAt[601]);
  ASSERT_TRUE(savesAt.count(1202));
  EXPECT_TRUE(savesAt[1202]);
  EXPECT_EQ(savesAt.size(), 1300u / 51 + 2);
}

TEST_F(HudTest, AnUploadFallingOnALocalSaveMovesOneUpdateOn) {
  load();
  services.saves.clear();
  ui->scores.serverCounter = 550;
  for (int i = 0; i < 50; ++i) ui->updateUserProgress(1);
  EXPECT_TRUE(services.saves.empty());
  ui->updateUserProgress(1);  // local 51, server 601: the local save wins
  EXPECT_EQ(services.saves, std::vector<bool>{false});
  ui->updateUserProgress(1);  // server 602: the upload
  EXPECT_EQ(services.saves, (std::vector<bool>{false, true}));
  EXPECT_EQ(ui->scores.serverCounter, 0);
}

TEST_F(HudTest, PricesFollowTheMaximumExponent) {
  load();
  // Prices for exponent 1 from the start, then for every new maximum.
  EXPECT_EQ(harness->text("PowerUpDestroyCostText"), "111");
  for (int exp : {7, 15, 40}) {
    SCOPED_TRACE(exp);
    ui->onMaxBlockExpUpdate(exp);
    EXPECT_EQ(ui->powerupDestroyCost, 100 + exp * 10 + 1);
    EXPECT_EQ(ui->powerupSwapCost, 100 + exp * 10 + 2);
    EXPECT_EQ(ui->powerupUndoCost, 100 + exp * 10 + 3);
    EXPECT_EQ(harness->text("PowerUpDestroyCostText"), std::to_string(ui->powerupDestroyCost));
    EXPECT_EQ(harness->text("PowerUpSwapCostText"), std::to_string(ui->powerupSwapCost));
    // The undo label shows the undo price, the price charged.
    EXPECT_EQ(harness->text("PowerUpUndoCostText"), std::to_string(ui->powerupUndoCost));
    EXPECT_EQ(services.unlocked.back(), exp);
  }
}

TEST_F(HudTest, NotEnoughDiamondsOpensTheShopAndChargesNothing) {
  load({ScreenType::ShopManager});
  ui->onMaxBlockExpUpdate(20);  // hammer 301, swap 302, undo 303
  Globals::userProfile->stars = 301;
  struct Case {
    const char* button;
    int type;
    bool shop;
  };
  const Case cases[] = {
      {"btnPowerUpDestroy", 100, false},
      {"btnPowerUpSwap", 200, true},
      {"btnPowerUpUndo", 300, true},
  };
  Globals::isSwapFeatureActive = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    int shops = pushCount(ScreenType::ShopManager);
    size_t clicks = services.powerUpClicks.size();
    harness->get(c.button).setActive(true);
    harness->tap(c.button);
    EXPECT_EQ(pushCount(ScreenType::ShopManager), shops + (c.shop ? 1 : 0));
    EXPECT_EQ(services.powerUpClicks.size(), clicks + (c.shop ? 0 : 1));
    if (c.shop) {
      auto* shop = lastPushed<ShopData>(ScreenType::ShopManager);
      ASSERT_NE(shop, nullptr);
      EXPECT_FALSE(shop->isFromLevelEnd);
      EXPECT_TRUE(Globals::blockInterstitialAds);
      shop->onPop();
      closeTop(ScreenType::ShopManager);
      EXPECT_FALSE(Globals::blockInterstitialAds);
    }
    harness->step(30);
  }
  // Nothing is charged on a click: only when the board reports the power-up as applied.
  EXPECT_TRUE(services.charges.empty());
  EXPECT_EQ(Globals::userProfile->stars, 301);
  ui->onPowerUpDestroyAvailed();
  EXPECT_EQ(services.charges, (std::vector<std::pair<int, int>>{{301, 100}}));
  EXPECT_EQ(Globals::userProfile->stars, 0);
  EXPECT_EQ(harness->plainText("coinText"), "0");
}

TEST_F(HudTest, DropDownMenuOpensAndParksAgain) {
  load();
  EXPECT_FALSE(ui->isMenuOpen);
  harness->stepSeconds(0.2);
  EXPECT_FLOAT_EQ(harness->localPosition("menuPanel").x, -3500);
  harness->tap("btnDropMenu");
  EXPECT_TRUE(ui->isMenuOpen);
  harness->stepSeconds(0.4);
  EXPECT_FLOAT_EQ(harness->localPosition("menuPanel").x, -109);
  EXPECT_NEAR(harness->alpha("gameBlockPanel"), 0.5f, 0.01f);
  harness->tap("btnDropMenu");
  harness->stepSeconds(0.2);
  EXPECT_FALSE(ui->isMenuOpen);
  EXPECT_FLOAT_EQ(harness->localPosition("menuPanel").x, -3500);
  EXPECT_FLOAT_EQ(harness->localPosition("gameBlockPanel").x, -7500);
}

TEST_F(HudTest, ShareWritesThePictureOnceAndReusesIt) {
  load();
  ui->share2DTexture = PixelImage{2, 2, std::vector<uint8_t>(16, 200)};
  ui->onBtnShareClick();
  auto file = harness->dataDir().path() / "shareImage.jpg";
  ASSERT_TRUE(std::filesystem::exists(file));
  auto first = std::filesystem::last_write_time(file);
  ui->share2DTexture = PixelImage{4, 4, std::vector<uint8_t>(64, 10)};
  harness->stepSeconds(2.1);
  ui->onBtnShareClick();
  EXPECT_EQ(std::filesystem::last_write_time(file), first);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The board's art comes from layout files; it must still frame the board the rules lay out.
TEST_F(HudTest, TheBoardArtFramesTheLanesAndTheDocks) {
  load();
  Node& lanes = harness->get("Lanes");
  Node& frame = harness->get("boardImage");
  EXPECT_FLOAT_EQ(frame.size().x, lanes.size().x + 40);
  EXPECT_FLOAT_EQ(frame.size().y, lanes.size().y + 40);
  EXPECT_FLOAT_EQ(frame.worldPosition().x, lanes.worldPosition().x);
  EXPECT_FLOAT_EQ(frame.worldPosition().y, lanes.worldPosition().y);
  EXPECT_FLOAT_EQ(harness->get("dockImage").worldPosition().y, harness->get("Dock0").worldPosition().y);
  for (int i = 0; i < BoardLayout::boardCols; ++i) {
    Node& dock = harness->get("Dock" + std::to_string(i));
    Node* slot = dock.findDescendant("DockImage");
    ASSERT_NE(slot, nullptr) << i;
    EXPECT_FLOAT_EQ(slot->worldPosition().x, dock.worldPosition().x);
  }
  EXPECT_TRUE(harness->get("blockHolderImage").isDescendantOf(&harness->get("Dock")));
  EXPECT_TRUE(harness->get("secondBlockHolderImage").isDescendantOf(&harness->get("SecondDock")));
  // Drawn under the lanes and the blocks.
  Node* board = lanes.parent();
  EXPECT_LT(frame.parent()->siblingIndex(), lanes.siblingIndex());
  EXPECT_EQ(frame.parent()->parent(), board);
}

}  // namespace
}  // namespace tf::test
