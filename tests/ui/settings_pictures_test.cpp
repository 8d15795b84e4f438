// Headless pictures of the settings screen and the consent dialog in the Dark and White
// themes, saved beside the build for a person to look at and probed for a blank screen.
#include <filesystem>
#include <set>
#include <string>

#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "platform/screen.h"
#include "platform/ui_scroll_list.h"
#include "screen_fixture.h"
#include "ui/gdpr_screen.h"
#include "ui/settings.h"
#include "ui/standard_dialogs.h"

namespace tf::testing {
namespace {

class SettingsPicturesTest : public ScreenFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    start(540, 960);
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
    ThemeManager::LoadTheme();
    manager =
        loadScene(standardScreensSettings({ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()),
                                           ScreenTemplate(ScreenType::GDPRScreen, GDPRScreen::prefab()).noAnimation()}),
                  "Game", 1, [](Node& root) { Node::create("EventBus", &root)->addComponent<EventBusManager>(); });
    std::filesystem::create_directories(folder());
  }
  void TearDown() override {
    ThemeManager::reset();
    ScreenFixture::TearDown();
  }
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
  // Saves the frame and counts the distinct colours along the display's middle column.
  size_t saveAndCountColours(const std::string& name) {
    harness->render();
    const std::string file = folder() + "/" + name + "_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(harness->savePng(file)) << file;
    std::set<int> colours;
    for (int y = 0; y < 960; y += 8) {
      const auto p = harness->pixelAtScreen(270, y);
      colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
    }
    return colours.size();
  }
  ScreensManager* manager = nullptr;
};

TEST_P(SettingsPicturesTest, SettingsAndConsentDrawTheirRowsAndTexts) {
  Globals::userProfile = std::make_shared<UserProfile>();
  Globals::userProfile->country = "Germany";
  manager->pushScreen(ScreenType::Settings, SettingsData{});
  advance(1);
  EXPECT_GT(saveAndCountColours("settings"), 3u);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Scrolled to its end: the privacy rows of a player in the European Union.
  harness->get("Rows").getComponent<ScrollList>()->setNormalizedPosition(0);
  harness->step();
  EXPECT_GT(saveAndCountColours("settings_privacy"), 3u);

  manager->pushScreen(ScreenType::GDPRScreen, GDPRScreenData{[] {}});
  advance(1);
  EXPECT_GT(saveAndCountColours("consent"), 3u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsPicturesTest, ::testing::Values(701, 704),
                         [](const ::testing::TestParamInfo<int>& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::testing
