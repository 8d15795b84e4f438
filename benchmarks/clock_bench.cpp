/*
 * Times single Clock::monotonic calls; DoNotOptimize keeps the unused result from being optimised
 * away.
 */
#include <benchmark/benchmark.h>

#include "platform/time.h"

static void BM_MonotonicClock(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(tf::Clock::monotonic());
  }
}
BENCHMARK(BM_MonotonicClock);
BENCHMARK_MAIN();
