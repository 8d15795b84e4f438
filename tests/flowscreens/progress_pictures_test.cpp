// Headless pictures of the milestone dialogs, the diamond flight and the value-window dialog
// over the game in two themes, saved beside the build for a person to look at.
#include <filesystem>

#include "core/scheduler_manager.h"
#include "core/theme/theme_manager.h"
#include "flow_fixture.h"
#include "platform/ui_button.h"

namespace tf::test {
namespace {

// Plays the milestone dialogs, the diamond flight and the two-page window dialog in one pass and
// saves a picture at each stage. The test parameter is the theme id: it selects the theme in SetUp
// and ends each file name, so the themes' pictures do not overwrite each other. The only checks
// are that the theme is active and that each picture could be written.
class ProgressPicturesTest : public FlowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Reset before the id is set, so a theme kept from an earlier test cannot stay current.
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
    Globals::userProfile->stars = 1234;
    std::filesystem::create_directories(folder());
  }
  void TearDown() override {
    ThemeManager::reset();
    FlowTest::TearDown();
    SchedulerManager::clear();
  }
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
  void save(const std::string& name) {
    harness->render();
    const std::string file = folder() + "/" + name + "_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(harness->savePng(file)) << file;
  }
};

TEST_P(ProgressPicturesTest, MilestonesFlightAndWindow) {
  flow.video = true;
  MilestoneDef first;
  first.blockExp = 11;
  first.reward = 20;
  first.offerMsg = "Brilliant! A brand new block!";
  MilestoneDef again = first;
  again.blockExp = 12;
  again.offers = 1;
  again.duCost = 35;
  services.milestones[11] = first;
  services.milestones[12] = again;
  loadFlow({ScreenType::VideoAd, ScreenType::ShopManager},
           [](Node& root) { Node::create("Scheduler", &root)->addComponent<SchedulerManager>(); });
  ASSERT_EQ(ThemeManager::CurrentTheme().themeId, GetParam());

  ui->OnMilestoneAchieved(*rules(), 11, 12, 2, false, Rect{});
  harness->stepSeconds(4.3);
  save("milestone_new");
  // With a video on offer this button stays hidden until the video is answered, so the test shows
  // it by hand to reach the flight.
  harness->get("claimBtn").setActive(true);
  harness->get("claimBtn").getComponent<Button>()->click();
  // Short enough to catch the diamonds still in the air.
  harness->stepSeconds(0.3);
  save("milestone_flight");
  harness->stepSeconds(2);

  ui->OnMilestoneAchieved(*rules(), 12, 13, 2, false, Rect{});
  harness->stepSeconds(1.5);
  save("milestone_mini");
  harness->back();
  harness->stepSeconds(1);

  ui->OnExpWindowUpdate(*rules(), 1, 7);
  harness->stepSeconds(1.5);
  save("window_page1");
  harness->get("okBtn1").getComponent<Button>()->click();
  harness->stepSeconds(1.5);
  save("window_page2");
}

// The generator names the runs Theme701 and Theme704.
INSTANTIATE_TEST_SUITE_P(Themes, ProgressPicturesTest, ::testing::Values(701, 704),
                         [](const auto& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::test
