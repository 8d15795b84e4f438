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
#include "jewel_chain.h"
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
  bench::JewelChain chain(layer, controller, caption);
  h.step();
  if (draw) h.render();  // from here on every frame of the loop draws
  for (auto _ : state) {
    if (!chaining) Renderer::invalidate();  // the same board drawn again: the renderer's own cost
    if (chaining) chain.tick();
    h.step();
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
