// The board in the "Game" scene, headless: pointer presses place blocks, the view follows the rules.
#include <gtest/gtest.h>

#include "board/game_board_scene.h"
#include "board/game_core.h"
#include "board/block.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "platform/node.h"
#include "support/harness.h"

namespace tf::test {
namespace {

void buildScene(Node& root) {
  Node::create("EventBus", &root)->addComponent<EventBusManager>();
  buildGameBoard(root);
}

// The centre of a cell on the canvas.
Vec2 cellOnCanvas(Harness& h, int row, int lane) {
  return h.get("Lanes").localToWorld(BoardLayout::cellCentre(row, lane));
}

// Adds up the score the board reports.
struct ScoreRecorder : BoardHooks {
  mpz_class score = 0;
  void updateUserProgress(const mpz_class& added) override { score += added; }
};

TEST(GameSceneTest, PressAndReleaseOverALanePlacesTheCurrentBlock) {
  ScoreRecorder recorder;  // outlives the scene
  Harness h;
  h.loadScene(
      "Game",
      [&recorder](Node& root) {
        buildScene(root);
        root.findDescendant("GameBoard")->getComponent<GameCore>()->setHooks(&recorder);
      },
      1);
  h.step(30);
  GameCore* core = GameCore::Instance();
  ASSERT_NE(core, nullptr);
  ASSERT_NE(core->rules(), nullptr);
  EXPECT_TRUE(h.active("NewBlock"));
  EXPECT_TRUE(h.active("SecondBlock"));
  EXPECT_EQ(h.get("NewBlock").getComponent<Block>()->ValueExp, 1);

  Vec2 lane0 = cellOnCanvas(h, 2, 0);
  h.press(lane0);
  h.release(lane0);
  h.stepSeconds(0.5);
  EXPECT_EQ(core->rules()->cellExp(0, 0), 1);
  // The placed block sits on its cell.
  bool found = false;
  h.get("BlocksContainer").visit([&](Node& n) {
    if (n.getComponent<Block>() && n.activeInHierarchy()) {
      Vec2 p = n.worldPosition().xy();
      Vec2 want = cellOnCanvas(h, 0, 0);
      found = found || (std::abs(p.x - want.x) < 0.5f && std::abs(p.y - want.y) < 0.5f);
    }
  });
  EXPECT_TRUE(found);

  // Two equal blocks merge and the board reports their score.
  h.press(lane0);
  h.release(lane0);
  h.stepSeconds(1.5);
  EXPECT_EQ(core->rules()->cellExp(0, 0), 2);
  EXPECT_EQ(recorder.score, 4);
}

TEST(GameSceneTest, TallScreensScaleTheBoard) {
  Harness h(540, 1170);  // 19.5:9
  h.loadScene("Game", buildScene, 1);
  h.step();
  EXPECT_NEAR(h.get("GameBoard").localScale().x, 0.9005f, 0.0001f);
}

TEST(GameSceneTest, BoardPicture) {
  Harness h;
  h.loadScene(
      "Game",
      [](Node& root) {
        buildScene(root);
        root.findDescendant("GameBoard")->getComponent<GameCore>()->setRandomSeed(5);
      },
      1);
  h.step(30);
  for (int lane : {0, 0, 1, 2, 3, 1, 4}) {
    Vec2 p = cellOnCanvas(h, 3, lane);
    h.press(p);
    h.release(p);
    h.stepSeconds(1.2);
  }
  h.render();
  // The lanes differ from the canvas around them, and every block of row 0 from its lane.
  auto lane = h.pixelAt(cellOnCanvas(h, 5, 2));
  auto corner = h.pixelAt({-520, 930});
  EXPECT_TRUE(lane.r != corner.r || lane.g != corner.g || lane.b != corner.b)
      << "lane " << int(lane.r) << "," << int(lane.g) << "," << int(lane.b);
  GameCoreRules* rules = GameCore::Instance()->rules();
  int blocks = 0;
  for (int c = 0; c < 5; ++c) {
    if (rules->cellExp(0, c) == 0) continue;
    ++blocks;
    auto block = h.pixelAt(cellOnCanvas(h, 0, c) + Vec2{0, 70});
    EXPECT_NE(block.r + block.g + block.b, lane.r + lane.g + lane.b) << "lane " << c;
  }
  EXPECT_GT(blocks, 0);
  h.savePng(TF_TEST_BINARY_DIR "/board_picture.png");
}

}  // namespace
}  // namespace tf::test
