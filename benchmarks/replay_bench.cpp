// CPU time per move of the board replay: random lanes, the weighted draw, the chain cycle and
// its dialogs settled on the virtual clock (animations scheduled, nothing drawn).
#include <benchmark/benchmark.h>

#include <random>

#include "board/rules/board_replay.h"

namespace {

void BM_ReplayRandomMoves(benchmark::State& state) {
  constexpr int movesPerRun = 1000;
  std::mt19937 lanes(12345);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    tf::ReplaySession session;
    std::string error;
    int moves = 0;
    while (moves < movesPerRun) {
      if (!session.begin({{"start", 1}, {"seed", seed++}}, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      while (moves < movesPerRun && !session.gameOver()) {
        benchmark::DoNotOptimize(session.move(static_cast<int>(lanes() % 5)));
        ++moves;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * movesPerRun);
  state.counters["us_per_move"] =
      benchmark::Counter(static_cast<double>(state.iterations() * movesPerRun),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ReplayRandomMoves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
