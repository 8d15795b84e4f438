// Frame time of the whole game screen (the HUD, the board in the jewel theme with its leaves,
// the combo caption) during a long chain of jewel merges, rendered headless at the default
// window size: the real game scene, with a full board of blocks merging three into one every
// 0.36 s.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/block_looks.h"
#include "board/rules/board_layout.h"
#include "board/game_core.h"
#include "board/good_job_anim.h"
#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "session/game_hud_scene.h"
#include "session/game_ui_manager.h"
#include "session/tap_to_continue_screen.h"
#include "jewel_chain.h"
#include "support/harness.h"

namespace {

using namespace tf;

void BM_GameScreenJewelChainFrame(benchmark::State& state) {
  test::Harness h;  // 540 x 960, the default window
  TweenManager::attachToMainLoop();
  Globals::resetAll();
  UIGlobals::reset();
  DatabaseManager::resetInstance();
  AppManager::resetInstance();
  Globals::userProfile = std::make_shared<UserProfile>();
  Globals::userProfile->userId = "player-1";
  Prefs::setInt("DemoShown", 1);
  BlockLooks::selectTheme(705);
  h.loadScene(
      "Game", [](Node& root) { buildGameHud(root); }, 1);
  h.step(30);
  GameCore* core = GameCore::Instance();
  GameUIManager* ui = GameUIManager::instance();
  if (!core || !ui || !core->blocksContainerRect || !ui->goodJobAnim) {
    state.SkipWithError("no game screen");
    return;
  }
  // A game opens waiting for the player's tap: tap it.
  if (auto* tap = core->TapToContinuePanel ? core->TapToContinuePanel->getComponent<TapToContinueScreen>() : nullptr) {
    tap->onTapToContinueBtnClick();
  }
  h.step();
  Node* layer = core->blocksContainerRect;
  auto* controller = layer->getComponent<AnimationController>();
  bench::JewelChain chain(layer, controller, ui->goodJobAnim);
  h.step();
  h.render();  // from here on every frame of the loop draws what changed
  for (auto _ : state) {
    chain.tick();
    h.step();
  }
  state.counters["frames_drawn"] = static_cast<double>(Renderer::framesDrawn());
  state.counters["draw_calls"] = Renderer::drawCallCount();
}
BENCHMARK(BM_GameScreenJewelChainFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
