// The game screen rendered headless in every theme, saved as PNG under the build's
// screenshots folder, with a few probes that catch a blank or misplaced HUD.
#include <filesystem>

#include "board/rules/board_layout.h"
#include "board/rules/game_core_rules.h"
#include "core/theme/theme_manager.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

// Runs the same game once per theme id. The parameter picks the theme before the scene loads and
// also names the two pictures, so the themes do not overwrite each other's files.
class GameScreenPicturesTest : public SessionTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Drops the current theme, so that the id set on the next line takes effect when the theme is
    // next asked for. It follows the base SetUp, which prepares the session first.
    ThemeManager::reset();
    Globals::gameSettings.selectedThemeId = GetParam();
  }
  void TearDown() override {
    ThemeManager::reset();
    SessionTest::TearDown();
  }
};

// Sum of the absolute channel differences, without alpha: (10, 20, 30) against (13, 18, 30) gives
// 3 + 2 + 0 = 5.
int distance(Renderer::Pixel a, Renderer::Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_P(GameScreenPicturesTest, GameScreen) {
  // The profile is filled before load(), so the HUD starts from these values.
  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(12840);
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(98765);
  Globals::userProfile->stars = 1250;
  load({}, true);
  // Without this, a fallback theme could be saved under the wrong id.
  ASSERT_EQ(ThemeManager::CurrentTheme().themeId, GetParam());
  GameCoreRules* board = rules();
  harness->tap("TapToContinuePanel");
  harness->stepSeconds(0.5);
  board->onNewDevBlockExpsEntered("3,4,5,6,3,7,4,5,8,6");
  UIGlobals::isDeveloperUser = true;
  harness->stepSeconds(1);
  // Seven moves, with lanes 0 and 2 played twice; the ten exponents above leave a few for upcoming
  // blocks.
  for (int lane : {0, 1, 2, 3, 4, 0, 2}) {
    Vec2 p = harness->get("Lanes").localToWorld(BoardLayout::cellCentre(3, lane));
    harness->press(p);
    harness->release(p);
    harness->stepSeconds(2);
  }
  ui->onMaxBlockExpUpdate(board->maxBlockExp());
  harness->stepSeconds(1);
  harness->render();
  const std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(harness->savePng(folder + "/game_screen_" + std::to_string(GetParam()) + ".png"));

  // The HUD panels stand out from the background behind them.
  Renderer::Pixel bg = harness->pixelAt({0, -940});
  for (const char* name : {"scoreBGImage", "coinBGImage", "bestScoreBGImage", "btnPowerUpDestroy"}) {
    SCOPED_TRACE(name);
    Vec2 c = harness->centreOf(name);
    // A missing panel would show the background itself, with a distance near 0.
    EXPECT_GT(distance(harness->pixelAt({c.x - 10, c.y + 30}), bg), 12);
  }
  EXPECT_EQ(harness->plainText("coinText"), "1,250");
  EXPECT_EQ(harness->plainText("crownText"), "98,765");

  // The drop-down menu over the game.
  harness->tap("btnDropMenu");
  harness->stepSeconds(0.5);
  harness->render();
  EXPECT_TRUE(harness->savePng(folder + "/game_menu_" + std::to_string(GetParam()) + ".png"));
  Vec2 pause = harness->centreOf("btnPause");
  EXPECT_GT(distance(harness->pixelAt({pause.x + 150, pause.y + 40}), harness->pixelAt({480, -900})), 12);
}

INSTANTIATE_TEST_SUITE_P(Themes, GameScreenPicturesTest, ::testing::Values(701, 702, 703, 704, 705),
                         [](const auto& p) { return "Theme" + std::to_string(p.param); });

}  // namespace
}  // namespace tf::test
