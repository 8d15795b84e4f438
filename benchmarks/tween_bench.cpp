/*
 * Times a single TweenManager::update with 1,000 endless tweens alive, first on plain objects
 * reached through getter and setter lambdas, then on scene nodes. Both benchmarks clear the
 * manager, start their tweens, run one update before the timed loop so that first-update work
 * stays out of the figures, and clear the manager again at the end.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/tween_node.h"

namespace {

struct Target : tf::Object {
  tf::Vec3 position;
};

// 1,000 running tweens (endless, so none ends during the run) advanced by one frame.
void BM_ThousandTweensOneFrame(benchmark::State& state) {
  tf::TweenManager::reset();
  // Sized once and not grown afterwards: the lambdas below hold references to the elements, which
  // a reallocation would leave dangling.
  std::vector<Target> targets(1000);
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    tf::TweenManager::to<tf::Vec3>(
        &t, [&t] { return t.position; }, [&t](const tf::Vec3& v) { t.position = v; }, tf::Vec3{100, 200, 0},
        1.f + static_cast<float>(i % 7) * 0.1f)
        .ease(i % 2 ? tf::Ease::OutSine : tf::Ease::OutElastic)
        .loops(-1, tf::LoopType::PingPong);
  }
  tf::TweenManager::update(1.f / 60, 1.f / 60);
  for (auto _ : state) {
    tf::TweenManager::update(1.f / 60, 1.f / 60);
    benchmark::DoNotOptimize(targets.front().position);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
  // Drops the tweens while targets still exists, since they write through references into it.
  tf::TweenManager::reset();
}
BENCHMARK(BM_ThousandTweensOneFrame);

// The same on scene nodes: 1,000 local moves and scales (500 of each), one frame.
void BM_ThousandNodeTweensOneFrame(benchmark::State& state) {
  tf::World::reset();
  tf::TweenManager::reset();
  tf::World::registerScene("Game", 1, [](tf::Node&) {});
  tf::World::loadSceneNow("Game");
  tf::Node* parent = tf::Node::create("board");
  for (int i = 0; i < 500; ++i) {
    tf::Node* n = tf::Node::create("block", parent);
    tf::tween::moveLocal(n, {100, 200, 0}, 1).ease(tf::Ease::OutSine).loops(-1, tf::LoopType::PingPong);
    tf::tween::scale(n, 1.2f, 0.5f).ease(tf::Ease::OutBack).loops(-1, tf::LoopType::PingPong);
  }
  tf::TweenManager::update(1.f / 60, 1.f / 60);
  for (auto _ : state) {
    tf::TweenManager::update(1.f / 60, 1.f / 60);
    benchmark::DoNotOptimize(parent->child(0)->localPosition());
  }
  // 500 nodes with two tweens each make 1,000 items per update.
  state.SetItemsProcessed(state.iterations() * 1000);
  tf::TweenManager::reset();
  tf::World::reset();
}
BENCHMARK(BM_ThousandNodeTweensOneFrame);

}  // namespace

BENCHMARK_MAIN();
