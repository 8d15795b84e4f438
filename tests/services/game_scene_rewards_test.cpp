// The game scene as the game registers it: its menu's daily-reward item opens the ladder.
#include "app/game_scenes.h"
#include "reward_fixture.h"
#include "services/daily_gift_screen.h"
#include "services/daily_reward_manager.h"
#include "services/fortune_wheel_screen.h"
#include "session/game_ui_manager.h"

namespace tf::test {
namespace {

// Walks the player's own path to the ladder: the drop menu opens through GameUIManager, then a tap
// on its item, a claim, and the close button. Only the two remaining screens are pushed directly,
// to show that their types can be opened in this scene.
TEST_F(RewardTest, GameMenuDailyRewardItemOpensTheLadder) {
  registerGameScenes();
  harness->loadScene("Game");
  harness->step(3);
  GameUIManager* ui = GameUIManager::instance();
  ASSERT_NE(ui, nullptr);
  ui->onBtnDropMenuClick();
  // The tap needs an active item, so the menu gets half a second of frames first, and the
  // assertion stops the test if the item is still hidden.
  harness->stepSeconds(0.5);
  ASSERT_TRUE(harness->active("btnDailyReward"));
  harness->tap("btnDailyReward");
  harness->stepSeconds(0.6);
  ASSERT_TRUE(isOpen(ScreenType::DailyRewardManager));
  EXPECT_TRUE(harness->active("btnClaim"));
  click("btnClaim");
  EXPECT_EQ(stars(), 1050);
  click("OkBtn");
  click("closeBtn");
  harness->stepSeconds(0.6);
  EXPECT_FALSE(isOpen(ScreenType::DailyRewardManager));
  // The other reward screens are in the game scene's table too.
  push(ScreenType::FortuneWheelScreen, FortuneWheelScreenData{});
  EXPECT_TRUE(isOpen(ScreenType::FortuneWheelScreen));
  push(ScreenType::DailyGiftScreen, DailyGiftScreenData{});
  EXPECT_TRUE(isOpen(ScreenType::DailyGiftScreen));
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The same three screens pushed by type in Home, each closed before the next is pushed.
TEST_F(RewardTest, HomeOpensTheRewardScreensByType) {
  registerGameScenes();
  harness->loadScene("Home");
  harness->step(3);
  push(ScreenType::DailyRewardManager, DailyRewardData{});
  EXPECT_TRUE(isOpen(ScreenType::DailyRewardManager));
  click("btnClaim");
  EXPECT_EQ(stars(), 1050);
  harness->stepSeconds(0.6);
  EXPECT_TRUE(isOpen(ScreenType::InfoDialog));
  click("OkBtn");
  click("closeBtn");
  harness->stepSeconds(0.6);
  // Starts at -1 so that the 0 reported on closing without a spin can be told from a callback that
  // never ran.
  int wheel = -1;
  push(ScreenType::FortuneWheelScreen, FortuneWheelScreenData{[&wheel](int qty) { wheel = qty; }});
  EXPECT_TRUE(isOpen(ScreenType::FortuneWheelScreen));
  click("btnWheelClose");
  EXPECT_EQ(wheel, 0);
  harness->stepSeconds(0.6);
  push(ScreenType::DailyGiftScreen, DailyGiftScreenData{});
  EXPECT_TRUE(isOpen(ScreenType::DailyGiftScreen));
}

}  // namespace
}  // namespace tf::test
