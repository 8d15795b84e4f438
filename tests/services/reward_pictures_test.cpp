// The reward screens in the shipped themes, saved beside the build for a person to look at.
#include "core/theme/theme_manager.h"
#include "reward_fixture.h"
#include "services/daily_gift_screen.h"
#include "services/fortune_wheel_screen.h"

namespace tf::test {
namespace {

class RewardPictures : public RewardTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
    ThemeManager::LoadTheme();
    ASSERT_EQ(ThemeManager::CurrentTheme().themeId, GetParam());
    load();
  }
  void TearDown() override {
    ThemeManager::reset();
    RewardTest::TearDown();
  }
  void save(const std::string& name) {
    harness->render();
    EXPECT_TRUE(harness->savePng(shotPath(name + "_" + std::to_string(GetParam()))));
  }
};

TEST_P(RewardPictures, EachScreen) {
  push(ScreenType::DailyRewardManager, DailyRewardData{});
  save("daily_reward");
  click("closeBtn");
  harness->stepSeconds(0.6);
  push(ScreenType::DailyGiftScreen, DailyGiftScreenData{});
  save("daily_gift");
  click("btnClose");
  harness->stepSeconds(0.6);
  push(ScreenType::FortuneWheelScreen, FortuneWheelScreenData{});
  save("fortune_wheel");
  // The wheel's availability check logs the stored date as an error by design.
  std::erase_if(errors, [](const std::string& e) { return e.starts_with("Wheel lastDT"); });
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Themes, RewardPictures, ::testing::Values(701, 704),
                         [](const auto& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::test
