/*
 * Builds a small board by hand in each theme, starts a merge and a combo caption, stops the clock
 * partway and saves what is drawn. Background, lanes, blocks and HUD are created in that order, so
 * later ones are drawn over earlier ones. The pixel checks are coarse; the saved picture carries
 * the detail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/block_looks.h"
#include "board/rules/board_layout.h"
#include "board/good_job_anim.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"
#include "core/theme/theme_manager.h"

namespace tf::test {
namespace {

// A board in the middle of a merge of three blocks into one, with its combo caption, drawn
// headless in a theme and saved for a look; the probes catch a blank or misplaced board.
class BlockMergePicturesTest : public testing::TestWithParam<int> {
 protected:
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
};

TEST_P(BlockMergePicturesTest, MergeInMidAnimation) {
  const int theme = GetParam();
  Harness h(1080, 1920);  // the whole reference canvas, one pixel per unit, to look at
  TweenManager::attachToMainLoop();
  BlockLooks::selectTheme(theme);
  Node* layer = nullptr;
  Node* hud = nullptr;
  h.loadScene("Game", [&](Node& root) {
    Node* bg = Node::create("GameBG", &root);
    bg->setSize({1080, 1920});
    bg->addComponent<Image>()->setSprite(ThemeManager::getSprite(Sprite_Type::GameBG));
    Node* board = Node::create("GameBoard", &root);
    board->setLocalPosition(BoardLayout::boardRootPosition);
    Color laneColour = ThemeManager::CurrentTheme().laneBgColor.toColor();
    for (int lane = 0; lane < BoardLayout::boardCols; ++lane) {
      Node* l = Node::create("Lane" + std::to_string(lane), board);
      // Eight units less than the lane spacing leaves a narrow gap between neighbouring lanes.
      l->setSize({BoardLayout::distanceBwBlocks - 8, BoardLayout::laneHeight});
      l->setLocalPosition(Vec2{BoardLayout::laneX(lane), 0});
      auto* img = l->addComponent<Image>();
      img->setColor(laneColour);
      img->setCornerRadius(20);
    }
    layer = Node::create("BlocksPanel", board);
    layer->addComponent<AnimationController>();
    hud = Node::create("HUD", &root);
  });
  auto* controller = layer->getComponent<AnimationController>();
  controller->setup(layer);
  // Exponents by row, from row 0. The four 3s around the middle form the merge: the anchor at (1,
  // 2) takes in its left, right and upper neighbours, and each adds one to the exponent, 3 + 3 =
  // 6. The 608 brings the infinity look into the picture.
  const int exps[3][5] = {{1, 5, 2, 7, 4}, {6, 3, 3, 3, 9}, {2, 8, 3, 11, 608}};
  Block* cells[3][5] = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      Block* b = Block::create(layer);
      b->Init(r, c, exps[r][c]);
      b->move(Vec3{BoardLayout::cellCentre(r, c).x, BoardLayout::cellCentre(r, c).y, 0}, true);
      if (exps[r][c] >= 608) b->setupStarsOnInit();
      cells[r][c] = b;
    }
  }
  GoodJobAnim* caption = GoodJobAnim::create(hud, layer);
  h.step();
  Block* anchor = cells[1][2];
  // The anchor goes above the other blocks first, and the effects are raised afterwards; the other
  // way round the anchor would cover them.
  anchor->node()->setAsLastSibling();
  controller->keepEffectsOnTop();
  controller->runMergeAnimation(6, *anchor, {cells[1][1], cells[1][3], cells[2][2]});
  // Seeded before the caption plays, so that repeated runs give the same picture.
  caption->seed(7);
  Vec3 anchorWorld = anchor->node()->worldPosition();
  // The HUD hangs under the scene root, not the board, so the board's offset is added to the
  // height.
  caption->playTextAnim(Vec3{0, BoardLayout::boardRootPosition.y + 115, 0}, 4, true, anchor->node());
  // Both counts stop inside the merge: 5 frames are 0.08 s of the 0.4 s in theme 702, and 9 are
  // 0.15 s of at least 0.36 s in the others.
  h.step(theme == 702 ? 5 : 9);

  std::filesystem::create_directories(folder());
  std::string path = folder() + "/merge_" + std::to_string(theme) + ".png";
  h.render();
  // Saved before the pixels are probed, so a failed probe still leaves a picture to look at.
  ASSERT_TRUE(h.savePng(path)) << path;
  // The anchor is drawn and differs from the lane beside the board.
  auto centre = h.pixelAt({anchorWorld.x, anchorWorld.y});
  auto outside = h.pixelAt({0, -1500});
  EXPECT_TRUE(centre.r != outside.r || centre.g != outside.g || centre.b != outside.b);
  EXPECT_GT(centre.a, 0);
}

// Each theme runs as a test of its own and writes its own file, such as merge_701.png.
INSTANTIATE_TEST_SUITE_P(Themes, BlockMergePicturesTest, testing::Values(701, 702, 703, 704, 705));

}  // namespace
}  // namespace tf::test
