/*
 * Each call builds a new list pairing screen types with their prefabs; the daily gift's row alone
 * carries the destroyed() mark.
 */
#include "services/reward_screens.h"

#include "services/daily_gift_screen.h"
#include "services/daily_reward_manager.h"
#include "services/fortune_wheel_screen.h"

namespace tf {

std::vector<ScreenTemplate> rewardScreenTemplates() {
  return {
      ScreenTemplate(ScreenType::DailyRewardManager, DailyRewardManager::prefab()),
      ScreenTemplate(ScreenType::DailyGiftScreen, DailyGiftScreen::prefab()).destroyed(),
      ScreenTemplate(ScreenType::FortuneWheelScreen, FortuneWheelScreen::prefab()),
  };
}

}  // namespace tf
