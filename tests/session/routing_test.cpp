// How the board's events and the bottom buttons become screens, and what their closes do.
#include "board/rules/game_core_rules.h"
#include "platform/ui_text.h"
#include "session_fixture.h"
#include "ui/choice_dialog_small_two_btns.h"

namespace tf::test {
namespace {

// Pushes of these types are captured with their data, and the tests play the player's answer
// through onPop and closeTop. ChoiceDialogSmallTwoBtns is left out on purpose: GameOverLoop needs
// the real dialog with its texts and buttons.
const std::vector<ScreenType> kRecorded = {
    ScreenType::BlockSelectionScreen, ScreenType::NewMileStoneAchievedScreen,
    ScreenType::MiniMilestoneScreen,  ScreenType::NewBlockUnlockScreen,
    ScreenType::PowerUpDestroyDialog, ScreenType::GameOverScreen,
    ScreenType::PauseScreen,          ScreenType::DailyRewardManager,
    ScreenType::ThemeSelector,        ScreenType::Profile,
    ScreenType::LeaderBoard,          ScreenType::Settings,
    ScreenType::ShopManager,
};

using RoutingTest = SessionTest;

// Returns 0 when there is no block in play, so a missing block fails a comparison instead of being
// dereferenced.
int currentExp(GameCoreRules* r) {
  const BlockState* b = r->block(r->newBlock());
  return b ? b->ValueExp : 0;
}

// The two lists run in parallel: exps[i] is offered for costs[i], and exponent 1 is free in each
// row. With a best exponent of 25, for example, exponent 14 costs 400.
TEST(StartBlockOfferTest, RowsByBestExponent) {
  struct Case {
    int maxExp;
    std::vector<int> exps;
    std::vector<int> costs;
  };
  // 59 and 60 stand side by side to pin the step between two layouts: at 59 the second offer is
  // exponent 10 for 100, at 60 it is exponent 20 for 500.
  const Case cases[] = {
      {0, {1, 10, 11, 12}, {0, 100, 200, 300}},
      {20, {1, 10, 11, 12}, {0, 100, 200, 300}},
      {25, {1, 10, 11, 12, 14, 15, 16}, {0, 100, 200, 300, 400, 500, 600}},
      {59, {1, 10, 11, 12, 14, 15, 16, 20, 21, 22}, {0, 100, 200, 300, 400, 500, 600, 800, 900, 1000}},
      {60, {1, 20, 30, 31, 32, 33, 34, 35, 36, 37}, {0, 500, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}},
      {100, {1, 20, 30, 40, 41, 42, 43, 44, 45, 46}, {0, 500, 1000, 2000, 2100, 2200, 2300, 2400, 2500, 2600}},
      {200, {1, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxExp);
    StartBlockOffer offer = GameUIManager::startBlockOffer(c.maxExp);
    EXPECT_EQ(offer.exps, c.exps);
    EXPECT_EQ(offer.costs, c.costs);
  }
}

TEST_F(RoutingTest, BestScoreOf4096StartsAtOnceWithExponentOne) {
  // 4096 is the last best score without an offer; the next test takes 4097 and gets one. The
  // profile keeps the score as text, hence the conversion.
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(4096);
  load(kRecorded);
  EXPECT_EQ(pushCount(ScreenType::BlockSelectionScreen), 0);
  ASSERT_NE(rules(), nullptr);
  EXPECT_FALSE(rules()->waitingForNewBlockSelection());
  EXPECT_EQ(currentExp(rules()), 1);
  // The start-of-scene offer pauses the block behind the tap-to-continue panel.
  EXPECT_TRUE(rules()->tapToContinue());
}

TEST_F(RoutingTest, BestScoreOf4097OffersTheStartBlocks) {
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(4097);
  Globals::userProfile->maxExp = 25;
  // Enough stars for the choice made below: in the row for 25, exponent 11 costs 200.
  Globals::userProfile->stars = 1000;
  load(kRecorded);
  auto* data = lastPushed<BlockSelectionScreenData>(ScreenType::BlockSelectionScreen);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->blocksExp, GameUIManager::startBlockOffer(25).exps);
  EXPECT_EQ(data->blocksCost, GameUIManager::startBlockOffer(25).costs);
  EXPECT_TRUE(rules()->waitingForNewBlockSelection());
  // The argument is the chosen exponent. The board waits for a selection until this answer, and
  // then the block in play must carry 11.
  data->onPop(11);
  closeTop(ScreenType::BlockSelectionScreen);
  harness->stepSeconds(1);
  EXPECT_EQ(currentExp(rules()), 11);
  EXPECT_TRUE(harness->active("btnPowerUpDestroy"));  // the HUD was readied
}

TEST_F(RoutingTest, WithoutItsScreenTheStartBlockChoiceGoesOnWithTheFirstExponent) {
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(5000);
  // The last argument names a screen that cannot be opened. Nobody can answer the offer then, so
  // the board must stop waiting by itself and take exponent 1.
  load({}, false, {}, {ScreenType::BlockSelectionScreen});
  EXPECT_FALSE(rules()->waitingForNewBlockSelection());
  EXPECT_EQ(currentExp(rules()), 1);
}

TEST_F(RoutingTest, MilestoneTable) {
  // The two rows differ in their second value, 0 for never offered and 1 for offered before, and
  // that decides between the full screen and the small one.
  MilestoneDef fresh{9, 0, 0, 10, 20, "new", 1};
  MilestoneDef offered{9, 1, 0, 10, 20, "again", 1};
  struct Case {
    const char* name;
    int exp;
    std::optional<MilestoneDef> row;
    std::optional<ScreenType> pushed;
  };
  // Works on its own copy, so the two template rows stay unchanged from case to case.
  auto at = [](MilestoneDef m, int exp) {
    m.blockExp = exp;
    return m;
  };
  // The limit of 606 holds only for milestones offered before: at 607 a first offer still gets its
  // full screen, while a repeated one pushes nothing.
  const Case cases[] = {
      {"no row: merge feedback only", 9, std::nullopt, std::nullopt},
      {"first offer", 9, at(fresh, 9), ScreenType::NewMileStoneAchievedScreen},
      {"first offer above 606", 607, at(fresh, 607), ScreenType::NewMileStoneAchievedScreen},
      {"offered before", 10, at(offered, 10), ScreenType::MiniMilestoneScreen},
      {"offered before at 606", 606, at(offered, 606), ScreenType::MiniMilestoneScreen},
      {"offered before above 606", 607, at(offered, 607), std::nullopt},
  };
  load(kRecorded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.milestones[c.exp] = c.row;
    size_t before = pushedScreens().size();
    // The load and each dialog leave the block paused. Without this resume the tapToContinue
    // checks would read the state of an earlier step instead of this case's.
    rules()->resumeAnimationOfCurrentActiveBlock();
    ui->OnMilestoneAchieved(*rules(), c.exp, c.exp + 1, 3, false, Rect{});
    harness->step();  // pushes apply between frames
    if (!c.pushed) {
      EXPECT_EQ(pushedScreens().size(), before);
      EXPECT_FALSE(rules()->tapToContinue());
      continue;
    }
    ASSERT_EQ(pushedScreens().size(), before + 1);
    EXPECT_EQ(pushedScreens().back().type, *c.pushed);
    EXPECT_TRUE(rules()->tapToContinue());  // after the tutorial the dialog pauses the block
    if (*c.pushed == ScreenType::NewMileStoneAchievedScreen) {
      auto* d = lastPushed<NewMileStoneAchievedScreenData>(*c.pushed);
      EXPECT_EQ(d->newBlockExp, c.exp);
      // With the exponents of the table this is true for 9 and false for 607.
      EXPECT_EQ(d->doShowInter, c.exp < 12);
      EXPECT_EQ(d->milestoneObj.offers, 0);
      d->onPop(true);
    } else {
      auto* d = lastPushed<MiniMilestoneScreenData>(*c.pushed);
      EXPECT_EQ(d->blockExp, c.exp);
      // Interstitials are held back while the small dialog is up, and its onPop must release them
      // whatever the answer.
      EXPECT_TRUE(Globals::blockInterstitialAds);
      d->onPop(false);
      EXPECT_FALSE(Globals::blockInterstitialAds);
    }
    closeTop(*c.pushed);
    harness->step(30);
    // The milestone is noted as offered once its dialog is closed. The flag beside the exponent is
    // true for the full screen and false for the small one.
    ASSERT_FALSE(services.milestonesOffered.empty());
    EXPECT_EQ(services.milestonesOffered.back().first, c.exp);
    EXPECT_EQ(services.milestonesOffered.back().second, *c.pushed == ScreenType::NewMileStoneAchievedScreen);
  }
}

TEST_F(RoutingTest, DuringTheTutorialAMilestoneDialogDoesNotPauseTheBlock) {
  load(kRecorded);
  // The block must be running first, or the last check could not tell a pause made by the dialog
  // from the one left by the load.
  rules()->resumeAnimationOfCurrentActiveBlock();
  ui->setTutorialState(TutorialState::Step1);
  services.milestones[9] = MilestoneDef{9, 0, 0, 10, 20, "new", 1};
  ui->OnMilestoneAchieved(*rules(), 9, 10, 2, false, Rect{});
  harness->step();
  EXPECT_EQ(pushedScreens().back().type, ScreenType::NewMileStoneAchievedScreen);
  EXPECT_FALSE(rules()->tapToContinue());
}

TEST_F(RoutingTest, WindowDialogPausesTheBlockAfterOneAndAQuarterSeconds) {
  load(kRecorded);
  rules()->resumeAnimationOfCurrentActiveBlock();
  harness->step(5);
  ui->OnExpWindowUpdate(*rules(), 3, 10);
  harness->step();
  auto* d = lastPushed<NewBlockUnlockScreenData>(ScreenType::NewBlockUnlockScreen);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->eliminatedBlockExp, 3);
  EXPECT_EQ(d->addedBockExp, 10);
  EXPECT_TRUE(d->doShowInterstial);
  // The two waits straddle the delay: after 1.2 s the block still moves, and 0.1 s later, past
  // 1.25 s, it must stand.
  harness->stepSeconds(1.2);
  EXPECT_FALSE(rules()->block(rules()->newBlock())->position.paused);
  harness->stepSeconds(0.1);
  EXPECT_TRUE(rules()->block(rules()->newBlock())->position.paused);
}

TEST_F(RoutingTest, GameOverLoop) {
  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(1234);
  // The hammer is offered even to a player without stars; the price is only passed on to the
  // dialog.
  Globals::userProfile->stars = 0;
  services.play = 12.5;  // rounds half to even: 12
  load(kRecorded);
  ui->OnGameOver(*rules());
  EXPECT_TRUE(ui->gameCompleted);
  // The first round answers NO, which must lead back to a new hammer offer; the second answers YES
  // and must reach the game over screen.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    harness->stepSeconds(0.3);
    // Counted afresh in each round, because the offers of earlier rounds stay in the record. At
    // 0.3 s the new offer is not yet due, at 0.4 s it is.
    int offers = pushCount(ScreenType::PowerUpDestroyDialog);
    harness->stepSeconds(0.1);  // the hammer offer comes 0.35 s after game over
    ASSERT_EQ(pushCount(ScreenType::PowerUpDestroyDialog), offers + 1);
    auto* offer = lastPushed<PowerUpDestroyDialogData>(ScreenType::PowerUpDestroyDialog);
    EXPECT_EQ(offer->powerupDestroyCost, ui->powerupDestroyCost);
    offer->onPop(false);
    closeTop(ScreenType::PowerUpDestroyDialog);
    harness->step(30);
    // This dialog is the real one, so it is fetched from the screens manager and its own handlers
    // are used.
    auto* dialog = ScreensManager::instance->screenObject(ScreenType::ChoiceDialogSmallTwoBtns)
                       ->getComponent<ChoiceDialogSmallTwoBtns>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText->text(), "ARE YOU SURE?");
    EXPECT_EQ(dialog->msgText->text(), "This will reset your current game and score to zero.");
    if (round == 0) {
      dialog->onBtn2Click();  // NO: the hammer is offered again
      EXPECT_EQ(pushCount(ScreenType::GameOverScreen), 0);
    } else {
      harness->back();  // the back key counts as YES
      harness->step(30);
    }
  }
  auto* over = lastPushed<GameOverScreenData>(ScreenType::GameOverScreen);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->playTime, 12);
  EXPECT_EQ(over->score, 1234);
  EXPECT_TRUE(ui->gameCompleted);
  // The game stays completed through the offers, the confirmation and the game over screen; only
  // closing that last screen clears the flag.
  over->onPop();
  EXPECT_FALSE(ui->gameCompleted);
}

TEST_F(RoutingTest, TakingTheHammerAtGameOverUsesThePowerUp) {
  Globals::userProfile->stars = 5000;
  load(kRecorded);
  ui->OnGameOver(*rules());
  harness->stepSeconds(0.4);
  auto* offer = lastPushed<PowerUpDestroyDialogData>(ScreenType::PowerUpDestroyDialog);
  ASSERT_NE(offer, nullptr);
  offer->onPop(true);
  EXPECT_EQ(services.powerUpClicks, std::vector<int>{powerUpCode(PowerUpType::Destroy)});
  // Accepting the offer only starts the power-up. The charge belongs to its use on a block, which
  // never happens here.
  EXPECT_TRUE(services.charges.empty());
}

TEST_F(RoutingTest, BottomButtonsTable) {
  // Together with 12.5 giving 12 in GameOverLoop this pins the rounding: half up would make that
  // 13, and cutting off would make this 7.
  services.play = 7.5;  // 8
  load(kRecorded);
  struct Case {
    const char* button;
    ScreenType type;
  };
  const Case cases[] = {
      {"btnPause", ScreenType::PauseScreen},       {"btnDailyReward", ScreenType::DailyRewardManager},
      {"btnThemes", ScreenType::ThemeSelector},    {"btnProfile", ScreenType::Profile},
      {"btnLeaderboard", ScreenType::LeaderBoard}, {"btnSettings", ScreenType::Settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The menu is opened again for each case, since pressing one of its buttons closes it.
    harness->tap("btnDropMenu");
    harness->stepSeconds(0.4);
    services.saves.clear();
    harness->tap(c.button);
    ASSERT_FALSE(pushedScreens().empty());
    EXPECT_EQ(pushedScreens().back().type, c.type);
    EXPECT_TRUE(Globals::blockInterstitialAds);
    EXPECT_EQ(services.saves, std::vector<bool>{true});  // saved with upload
    EXPECT_FALSE(ui->isMenuOpen);
    std::function<void()> pop;
    // The pointer form of any_cast gives null on another type, so exactly one branch below fits
    // the payload. Its onPop is copied into pop, which stays usable after the record changes.
    std::any& data = pushedScreens().back().data;
    if (auto* pauseData = std::any_cast<PauseScreenData>(&data)) {
      EXPECT_EQ(pauseData->time, 0);
      pop = pauseData->onPop;
    } else if (auto* rewardData = std::any_cast<DailyRewardData>(&data)) {
      pop = rewardData->onPop;
    } else if (auto* themesData = std::any_cast<ThemeSelectorData>(&data)) {
      EXPECT_EQ(themesData->winMin, rules()->winMin());
      pop = themesData->onPop;
    } else if (auto* profileData = std::any_cast<ProfileData>(&data)) {
      EXPECT_EQ(profileData->userId, "player-1");
      pop = profileData->onPop;
    } else if (auto* boardData = std::any_cast<LeaderboardData>(&data)) {
      EXPECT_EQ(boardData->leaderboardType, 50);
      pop = boardData->onPop;
    } else if (auto* settingsData = std::any_cast<SettingsData>(&data)) {
      EXPECT_EQ(settingsData->playTime, 8);
      pop = settingsData->onPop;
    }
    // An empty function here means that no branch recognised the payload, or that the screen was
    // pushed without a close action.
    ASSERT_TRUE(pop);
    pop();
    closeTop(c.type);
    EXPECT_FALSE(Globals::blockInterstitialAds);
    harness->step(30);
  }
}

TEST_F(RoutingTest, LoginOnAScreenReloadsTheGameOnceEveryScreenIsClosed) {
  load(kRecorded);
  // The handle reads null once the scene's node is destroyed, which is how the test tells a reload
  // from a scene that is still there.
  Handle<Node> firstScene(ui->node());
  ui->onBtnProfileClick();
  harness->step();
  auto* profileData = lastPushed<ProfileData>(ScreenType::Profile);
  ASSERT_NE(profileData, nullptr);
  Globals::userProfile->facebookId = "fb-42";  // logged in meanwhile
  // The close action opens another screen before the profile screen has gone.
  profileData->onPop();
  // The shop opens between the profile's close action and its removal, so the stack is never empty
  // in between. A reload started by onPop alone would tear down the scene under the shop.
  ui->showShop();
  closeTop(ScreenType::Profile);
  harness->step(30);
  EXPECT_TRUE(firstScene.get()) << "reloaded under an open screen";
  // One screen is left, the shop, and it alone holds the reload back.
  EXPECT_EQ(ScreensManager::instance->stackCount(), 1);
  auto* shop = lastPushed<ShopData>(ScreenType::ShopManager);
  shop->onPop();
  closeTop(ScreenType::ShopManager);
  harness->step(30);
  EXPECT_FALSE(firstScene.get());
  // A new instance shows that the game was loaded again and not merely taken down.
  EXPECT_NE(GameUIManager::instance(), nullptr);
}

}  // namespace
}  // namespace tf::test
