// Frame time of a board during a long chain of jewel merges: updates, tweens, particles and
// the headless render of a full board at the default window size.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/block_looks.h"
#include "board/rules/board_layout.h"
#include "board/good_job_anim.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"

namespace {

using namespace tf;

// A full board of blocks with a merge of three into one every 0.36 s (when chaining).
void runBoard(benchmark::State& state, bool chaining, bool draw = true) {
  test::Harness h;  // 540 x 960, the default window
  TweenManager::attachToMainLoop();
  BlockLooks::selectTheme(705);
  Node* layer = nullptr;
  Node* hud = nullptr;
  h.loadScene("Game", [&](Node& root) {
    Node* board = Node::create("GameBoard", &root);
    board->setLocalPosition(BoardLayout::boardRootPosition);
    layer = Node::create("BlocksPanel", board);
    layer->addComponent<AnimationController>();
    hud = Node::create("HUD", &root);
  });
  auto* controller = layer->getComponent<AnimationController>();
  controller->setup(layer);
  GoodJobAnim* caption = GoodJobAnim::create(hud, layer);
  std::vector<Block*> grid;
  for (int r = 0; r < BoardLayout::boardRows; ++r) {
    for (int c = 0; c < BoardLayout::boardCols; ++c) {
      Block* b = Block::create(layer);
      b->Init(r, c, 1 + (r * 5 + c) % 17);
      Vec2 p = BoardLayout::cellCentre(r, c);
      b->move(Vec3{p.x, p.y, 0}, true);
      grid.push_back(b);
    }
  }
  auto at = [&](int r, int c) { return grid[static_cast<size_t>(r * BoardLayout::boardCols + c)]; };
  h.step();
  if (draw) h.render();  // from here on every frame of the loop draws
  int frame = 0, step = 0;
  std::vector<Block*> merged;
  for (auto _ : state) {
    // Every 0.36 s a merge of three blocks into one, moving over the board like a chain would.
    if (!chaining) Renderer::invalidate();  // the same board drawn again: the renderer's own cost
    if (chaining && frame % 22 == 0) {
      for (Block* b : merged) b->Init(b->row, b->col, 1 + step % 17);
      int r = 1 + step % 4, c = 1 + step % 3;
      Block* anchor = at(r, c);
      merged = {at(r, c - 1), at(r, c + 1), at(r - 1, c)};
      for (Block* b : merged) {
        Vec2 p = BoardLayout::cellCentre(b->row, b->col);
        b->node()->setLocalPosition(Vec3{p.x, p.y, 0});
      }
      controller->runMergeAnimation(anchor->ValueExp + 2, *anchor, merged);
      if (step % 4 == 3) caption->playTextAnim(Vec3{0, -200, 0}, 4 + step % 6, true, anchor->node());
      ++step;
    }
    h.step();
    ++frame;
  }
  state.counters["draw_calls"] = Renderer::drawCallCount();
  state.counters["merge_objects"] = static_cast<double>(controller->jewel_mergeAnimObjs.objs.size());
}
void BM_JewelChainFrame(benchmark::State& state) { runBoard(state, true); }
BENCHMARK(BM_JewelChainFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same chain without drawing: the updates, tweens and particles alone.
void BM_JewelChainUpdateOnly(benchmark::State& state) { runBoard(state, true, false); }
BENCHMARK(BM_JewelChainUpdateOnly)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_StillBoardFrame(benchmark::State& state) { runBoard(state, false); }
BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
