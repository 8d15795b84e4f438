#pragma once
// Static holders register how to return to their start state; the test harness runs
// every registered reset between tests so one test's statics never leak into the next.
#include <functional>

namespace tf {

class StaticReset {
 public:
  static void add(std::function<void()> fn);
  static void runAll();
};

}  // namespace tf
