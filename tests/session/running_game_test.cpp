// Faults seen in the running game, over the real game scene: the game end's scene tag, the
// board's analytics events, the power-up price of the press, a refused profile write, one
// answer on videos, the window pause, the themed holder and tail, the HUD's badges, and the
// share of the game's own picture.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/rules/game_core_rules.h"
#include "core/constants.h"
#include "core/texts.h"
#include "core/theme/sprite_type.h"
#include "platform/image_codec.h"
#include "platform/services/services.h"
#include "platform/ui_image.h"
#include "services/ad_screens.h"
#include "session/game_flow_screens.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

class RunningGameTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ServiceKits kits;
    kits.analytics = analytics;
    kits.ads = ads;
    kits.share = share;
    Services::install(kits);
  }
  void TearDown() override {
    SessionTest::TearDown();
    Services::reset();
  }
  // The kind each themed image of the HUD shows, by node name (the last one of a name).
  std::map<std::string, int> themedKinds() const {
    std::map<std::string, int> kinds;
    for (auto& [image, kind] : ui->hud.themedImages) kinds[image->node()->name()] = kind;
    return kinds;
  }
  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  std::shared_ptr<ScriptedShareSheet> share = std::make_shared<ScriptedShareSheet>();
};

TEST_F(RunningGameTest, TheGameEndTagsTheSceneThroughTheGamesOwnHooks) {
  load({}, true);
  ui->showGameOver();
  harness->step(3);
  const ScriptedAnalytics::Event tag{"Current Scene", "GAME_END", 1};
  EXPECT_NE(std::find(analytics->events.begin(), analytics->events.end(), tag), analytics->events.end());
}

TEST_F(RunningGameTest, ABrokenSavedGameIsReportedAsLGE) {
  Globals::userProfile->savedGame = "{not a saved game";
  load({}, true);
  const auto& queued = AppManager::instance().engagement().firebasePendingEvtList();
  EXPECT_NE(std::find(queued.begin(), queued.end(), "LGE"), queued.end());
}

TEST_F(RunningGameTest, APowerUpCostsThePriceOfItsPress) {
  Globals::userProfile->stars = 5000;
  load();
  const int pressed = ui->powerupDestroyCost;
  ui->onBtnPowerUpDestroy();
  ui->onMaxBlockExpUpdate(40);  // the price rises while the hammer overlay is open
  ASSERT_NE(ui->powerupDestroyCost, pressed);
  ui->onPowerUpDestroyAvailed();
  EXPECT_EQ(services.charges, (std::vector<std::pair<int, int>>{{pressed, powerUpCode(PowerUpType::Destroy)}}));
  // The next use without a press is at the current price.
  ui->onPowerUpDestroyAvailed();
  EXPECT_EQ(services.charges.back().first, ui->powerupDestroyCost);
}

TEST_F(RunningGameTest, ARefusedProfileWriteKeepsTheGamesProfileAndWritesItLater) {
  DatabaseManager* db = DatabaseManager::instance();
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->SaveUserProfile(*Globals::userProfile));
  Globals::userProfile = db->GetUserProfile();
  Globals::userProfile->stars = 700;
  load({}, true);
  AppManager& app = AppManager::instance();
  app.updateUserProfile(*Globals::userProfile, false);
  ASSERT_EQ(db->GetUserProfile()->stars, 700);

  db->ExecuteSql("PRAGMA query_only = ON");  // the database turns read-only mid-game
  Globals::userProfile->stars = 650;
  app.updateUserProfile(*Globals::userProfile, false);
  EXPECT_TRUE(app.server().profileWritePending());
  EXPECT_EQ(Globals::userProfile->stars, 650) << "the profile in memory stays the truth";
  EXPECT_EQ(db->GetUserProfile()->stars, 700);
  bool found = false;
  for (auto& line : logged) found = found || line.find("the profile was not stored") != std::string::npos;
  EXPECT_TRUE(found);

  db->ExecuteSql("PRAGMA query_only = OFF");
  app.updateUserProfile(*Globals::userProfile, false);  // the next save
  EXPECT_FALSE(app.server().profileWritePending());
  EXPECT_EQ(db->GetUserProfile()->stars, 650);
}

TEST_F(RunningGameTest, OneAnswerOnVideosFromTheAdService) {
  load({}, true);
  installAdRules();
  AppManager& app = AppManager::instance();
  for (bool available : {true, false}) {
    SCOPED_TRACE(available);
    ads->rewardedAvailable = available;
    EXPECT_EQ(ui->services().isVideoAvailable(), available);
    EXPECT_EQ(GameFlow::hooks().isVideoAdAvailable(), available);
    EXPECT_EQ(app.isRewardedVideoAvailable(), available);
  }
}

// A missing dialog closes at once; the pause that was for it must not come after.
TEST_F(RunningGameTest, TheWindowPauseNeverOutlivesItsDialog) {
  load({}, true, {}, {ScreenType::NewBlockUnlockScreen});
  rules()->resumeAnimationOfCurrentActiveBlock();
  harness->step(5);
  ui->OnExpWindowUpdate(*rules(), 1, 5);
  harness->stepSeconds(1.5);
  EXPECT_FALSE(rules()->block(rules()->newBlock())->position.paused);
}

TEST_F(RunningGameTest, TheWindowPauseEndsWithItsDialog) {
  load({ScreenType::NewBlockUnlockScreen});
  rules()->resumeAnimationOfCurrentActiveBlock();
  harness->step(5);
  ui->OnExpWindowUpdate(*rules(), 1, 5);
  harness->stepSeconds(1.3);
  ASSERT_TRUE(rules()->block(rules()->newBlock())->position.paused);
  auto* d = lastPushed<NewBlockUnlockScreenData>(ScreenType::NewBlockUnlockScreen);
  ASSERT_NE(d, nullptr);
  d->onPop();
  closeTop(ScreenType::NewBlockUnlockScreen);
  harness->step(2);
  EXPECT_FALSE(rules()->block(rules()->newBlock())->position.paused);
}

TEST_F(RunningGameTest, TheBlockHolderAndTheNewBlocksTailAreThemed) {
  load({}, true);
  auto kinds = themedKinds();
  EXPECT_EQ(kinds["blockHolderImage"], static_cast<int>(Sprite_Type::Block_Holder));
  EXPECT_EQ(kinds["newBlocTail"], static_cast<int>(Sprite_Type::New_Block_Tail));
  EXPECT_FALSE(harness->get("newBlocTail").getComponent<Image>()->sprite().empty());
  EXPECT_FALSE(harness->get("blockHolderImage").getComponent<Image>()->sprite().empty());
}

// The crown over "BEST" left its text readable; the shop's plus is no squeezed banner; each
// menu item's icon says what it does.
TEST_F(RunningGameTest, HudBadgesAndMenuIcons) {
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(10);
  load();
  ui->updateUserProgress(100);
  ASSERT_TRUE(harness->active("CrownImg"));
  Node& crown = harness->get("CrownImg");
  Node* caption = harness->get("bestScoreBGImage").findDescendant("BestCaption");
  ASSERT_NE(caption, nullptr);
  const float gap = crown.worldPosition().y - caption->worldPosition().y;
  EXPECT_GE(gap, (crown.size().y + caption->size().y) / 2 - 8) << "the crown stays clear of the caption's text";
  harness->stepSeconds(1);
  harness->render();
  const std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(harness->savePng(folder + "/game_hud_new_best.png"));

  auto kinds = themedKinds();
  EXPECT_EQ(kinds.count("btnShop"), 0u) << "the banner pill is not squeezed into the plus";
  for (auto& [image, kind] : ui->hud.themedImages) {
    EXPECT_NE(kind, static_cast<int>(Sprite_Type::Btn_Tutorial)) << image->node()->name();
    EXPECT_NE(kind, static_cast<int>(Sprite_Type::Btn_Zoom)) << image->node()->name();
  }
  for (const char* item : {"btnDailyReward", "btnShare"}) {
    Node* icon = harness->get(item).findDescendant("Icon");
    ASSERT_NE(icon, nullptr) << item;
    EXPECT_GT(icon->childCount(), 1u) << item;
  }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(RunningGameTest, ShareFromTheMenuPicturesTheGameScreen) {
  load();
  harness->render();  // the game draws its frames; the harness only when asked
  harness->stepSeconds(0.5);
  harness->tap("btnDropMenu");
  harness->stepSeconds(0.4);
  harness->tap("btnShare");
  harness->stepSeconds(0.5);
  ASSERT_EQ(share->shared.size(), 1u);
  EXPECT_EQ(share->shared[0].title, "Tallyfold");
  EXPECT_EQ(share->shared[0].text, Texts::shareTextGame + "\n" + Constants::sharePageUrl());
  const auto file = harness->dataDir().path() / "shareImage.jpg";
  EXPECT_EQ(share->shared[0].file, file);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = ImageCodec::decode(bytes);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 540);
  EXPECT_EQ(picture->height, 960);
  // The menu had gone: the picture is the game screen, not the menu's dimming veil.
  EXPECT_FALSE(ui->isMenuOpen);
}

}  // namespace
}  // namespace tf::test
