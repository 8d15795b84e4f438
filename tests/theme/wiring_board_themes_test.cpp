// The real game board in each of the five themes, headless: the lanes take the theme's lane
// colour and highlight strength, the blocks its look, on the theme-change event.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "board/block.h"
#include "board/block_lane.h"
#include "board/game_board_scene.h"
#include "board/game_core.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/utils/utillites.h"
#include "platform/node.h"
#include "platform/ui_image.h"
#include "support/harness.h"

namespace tf::test {
namespace {

// Cell centres are in the local space of the Lanes node, so they go through its transform. The
// result serves both for presses and for pixel probes.
Vec2 cellOnCanvas(Harness& h, int row, int lane) {
  return h.get("Lanes").localToWorld(BoardLayout::cellCentre(row, lane));
}

// What is kept of one theme's picture once the loop has moved on, so that two themes can be
// compared at the end.
struct Shot {
  Renderer::Pixel lane;
  Renderer::Pixel block;
  std::string blockSprite;
};

TEST(WiringBoardThemes, TheBoardReskinsInEveryTheme) {
  Harness h;
  Globals::resetAll();
  Utillites::loadSettings();
  h.loadScene(
      "Game",
      [](Node& root) {
        Node::create("EventBus", &root)->addComponent<EventBusManager>();
        buildGameBoard(root);
        root.findDescendant("GameBoard")->getComponent<GameCore>()->setRandomSeed(5);
      },
      1);
  h.step(30);
  // Plays six blocks, one per lane and a second in lane 0. The wait gives a drop time to run its
  // course before the next press.
  for (int lane : {0, 1, 2, 3, 4, 0}) {
    Vec2 p = cellOnCanvas(h, 3, lane);
    h.press(p);
    h.release(p);
    h.stepSeconds(1.2);
  }
  GameCore* core = GameCore::Instance();
  ASSERT_NE(core, nullptr);
  ASSERT_FALSE(core->blockLaneObjs.empty());
  int blockLane = -1;
  // Takes the first lane with a block in row 0, since merges decide which lanes still hold one; -1
  // stays if there is none.
  for (int c = 0; c < 5 && blockLane < 0; ++c) {
    if (core->rules()->cellExp(0, c) != 0) blockLane = c;
  }
  ASSERT_GE(blockLane, 0);

  const std::string dir = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  std::map<int, Shot> shots;
  for (int theme = 701; theme <= 705; ++theme) {
    SCOPED_TRACE(theme);
    ThemeManager::OnThemeChanged(theme);
    h.stepSeconds(1.5);
    const Theme& t = ThemeManager::CurrentTheme();
    ASSERT_EQ(t.themeId, theme);
    for (BlockLane* lane : core->blockLaneObjs) {
      ASSERT_NE(lane->bgImage, nullptr);
      EXPECT_EQ(lane->bgImage->color(), t.laneBgColor.toColor());
      EXPECT_FLOAT_EQ(lane->highlightAlpha, t.laneHighlightAlpha);
    }
    h.render();
    EXPECT_TRUE(h.savePng(dir + "/wiring_board_" + std::to_string(theme) + ".png"));
    Shot s;
    // Lane 2 was pressed once, so its row 5 is bare and the probe reads the lane itself.
    s.lane = h.pixelAt(cellOnCanvas(h, 5, 2));
    s.block = h.pixelAt(cellOnCanvas(h, 0, blockLane) + Vec2{0, 70});
    Block* b = nullptr;
    for (const auto& n : core->blocksContainerRect->children()) {
      if (Block* c = n->getComponent<Block>(); c && n->activeSelf() && c->row == 0 && c->col == blockLane) b = c;
    }
    ASSERT_NE(b, nullptr);
    // Every block on the board shows its value in this theme's look, merged ones included.
    for (const auto& n : core->blocksContainerRect->children()) {
      Block* c = n->getComponent<Block>();
      // Leaves out hidden nodes and blocks that do not stand for their cell's current value. The
      // row test comes before cellExp so that a negative row is not looked up.
      if (!c || !n->activeSelf() || c->row < 0 || core->rules()->cellExp(c->row, c->col) != c->ValueExp) continue;
      EXPECT_EQ(c->bgImage->color(), ThemeManager::GetBlockTheme(c->ValueExp).bgColor.toColor())
          << "block at " << c->row << "," << c->col;
    }
    s.blockSprite = b->bgImage->sprite();
    shots[theme] = s;
  }
  const Shot& dark = shots[701];
  const Shot& white = shots[704];
  // Adding the channels compares brightness: two colours of different hue but equal sum would
  // count as the same.
  auto sum = [](Renderer::Pixel p) { return p.r + p.g + p.b; };
  EXPECT_NE(sum(dark.lane), sum(white.lane));
  EXPECT_NE(sum(dark.block), sum(white.block));
  EXPECT_NE(dark.blockSprite, white.blockSprite);
  // The current theme is static state and would otherwise stay at 705 after this test.
  ThemeManager::OnThemeChanged(701);
}

}  // namespace
}  // namespace tf::test
