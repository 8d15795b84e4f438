// Headless pictures of the start-block choice, the pause menu and the game-over screen over
// the game, in every theme: saved beside the build for a person to look at, and
// probed for a blank screen.
#include <filesystem>

#include "core/theme/theme_manager.h"
#include "flow_fixture.h"
#include "platform/screen.h"

namespace tf::test {
namespace {

class FlowPicturesTest : public FlowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
    Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(5000000);
    Globals::userProfile->maxExp = 25;
    Globals::userProfile->stars = 1234;
    std::filesystem::create_directories(folder());
  }
  void TearDown() override {
    ThemeManager::reset();
    FlowTest::TearDown();
  }
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
  std::string save(const std::string& name) {
    harness->render();
    const std::string file = folder() + "/" + name + "_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(harness->savePng(file)) << file;
    return file;
  }
  // The dialog's middle differs from the dimmed board at the screen's edge.
  void expectDialogDrawn(Vec2 inside) {
    const auto edge = harness->pixelAt({-530, -940});
    const auto mid = harness->pixelAt(inside);
    EXPECT_NE(std::abs(edge.r - mid.r) + std::abs(edge.g - mid.g) + std::abs(edge.b - mid.b), 0);
  }
};

TEST_P(FlowPicturesTest, ThreeScreens) {
  loadFlow();
  ASSERT_EQ(ThemeManager::CurrentTheme().themeId, GetParam());
  settle(1.0);
  ASSERT_TRUE(isOpen(ScreenType::BlockSelectionScreen));
  save("block_selection");
  expectDialogDrawn({-300, 300});
  harness->back();
  harness->stepSeconds(1.5);

  ui->onBtnPauseClick();
  settle(1.0);
  save("pause");
  expectDialogDrawn({0, 450});
  harness->back();
  harness->stepSeconds(1.0);

  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(48213);
  ui->showGameOver();
  harness->stepSeconds(2.0);
  save("game_over");
  expectDialogDrawn({-300, 300});
}

INSTANTIATE_TEST_SUITE_P(Themes, FlowPicturesTest, ::testing::Values(701, 702, 703, 704, 705),
                         [](const auto& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::test
