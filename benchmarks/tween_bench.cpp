#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween.h"

namespace {

struct Target : tf::Object {
  tf::Vec3 position;
};

// 1,000 running tweens (endless, so none ends during the run) advanced by one frame.
void BM_ThousandTweensOneFrame(benchmark::State& state) {
  tf::TweenManager::reset();
  std::vector<Target> targets(1000);
  for (size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    tf::TweenManager::to<tf::Vec3>(&t, [&t] { return t.position; }, [&t](const tf::Vec3& v) { t.position = v; },
                                   tf::Vec3{100, 200, 0}, 1.f + static_cast<float>(i % 7) * 0.1f)
        .ease(i % 2 ? tf::Ease::OutSine : tf::Ease::OutElastic)
        .loops(-1, tf::LoopType::PingPong);
  }
  tf::TweenManager::update(1.f / 60, 1.f / 60);
  for (auto _ : state) {
    tf::TweenManager::update(1.f / 60, 1.f / 60);
    benchmark::DoNotOptimize(targets.front().position);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
  tf::TweenManager::reset();
}
BENCHMARK(BM_ThousandTweensOneFrame);

}  // namespace

BENCHMARK_MAIN();
