#pragma once
// A value moving between two points over a span of board time, with the easings the board
// uses; it can be paused, resumed and frozen where it is.
#include <algorithm>
#include <cmath>

#include "platform/easing.h"

namespace tf {

template <class T>
struct BlockMotion {
  T from{};
  T to{};
  double start = 0;
  double duration = 0;
  Ease ease = Ease::Linear;
  bool paused = false;
  double pausedElapsed = 0;

  T at(double now) const {
    double elapsed = paused ? pausedElapsed : now - start;
    if (duration <= 0 || elapsed >= duration) return to;
    float t = static_cast<float>(std::max(0.0, elapsed) / duration);
    float k = applyEase(ease, t);
    return from + (to - from) * k;
  }
  bool moving(double now) const { return duration > 0 && (paused || now - start < duration); }
  void set(T value) { *this = BlockMotion{value, value}; }
  void tween(double now, T target, double seconds, Ease e) {
    T current = at(now);
    *this = BlockMotion{current, target, now, seconds, e};
  }
  void freeze(double now) { set(at(now)); }
  void pause(double now) {
    if (paused) return;
    pausedElapsed = now - start;
    paused = true;
  }
  void resume(double now) {
    if (!paused) return;
    paused = false;
    start = now - pausedElapsed;
  }
};

}  // namespace tf
