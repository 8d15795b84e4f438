#pragma once
// Runs independent generation tasks on a few threads and counts the ones that failed.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace art {

// Each task returns true on success.
inline int runTasks(const std::vector<std::function<bool()>>& tasks) {
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  auto worker = [&] {
    for (size_t i = next++; i < tasks.size(); i = next++) {
      if (!tasks[i]()) {
        ++failures;
      }
    }
  };
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < n; ++i) {
    threads.emplace_back(worker);
  }
  worker();
  for (auto& t : threads) {
    t.join();
  }
  return failures;
}

}  // namespace art
