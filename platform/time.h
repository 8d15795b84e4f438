#pragma once
// The one source of time: a monotonic clock for intervals, a wall clock for dates,
// and the frame times the main loop publishes. Tests switch both clocks to virtual
// time and advance it; nothing in the game reads the system clocks directly.
#include <chrono>
#include <cstdint>

namespace tf {

class Clock {
 public:
  using WallTime = std::chrono::system_clock::time_point;

  // Seconds on a monotonic clock (virtual when a test drives it).
  static double monotonic();
  // Now, as a wall-clock instant; dates in local time are derived from it.
  static WallTime wallNow();

  // Virtual time: both clocks stop and move only by advance().
  static void useVirtual(WallTime wallStart);
  static void useReal();
  static bool isVirtual();
  static void advance(double seconds);
  // Sets the wall clock to `start` now; from then on it advances with the monotonic clock
  // (virtual or real), so a run can start on a chosen date and time.
  static void setWallStart(WallTime start);
  // Moves the wall clock alone (a changed date, a clock set back); monotonic time is untouched.
  static void shiftWall(double seconds);
};

// Frame times published by the main loop at the start of each frame.
class FrameTime {
 public:
  static float deltaTime() { return static_cast<float>(delta_ * timeScale_); }
  static float unscaledDeltaTime() { return static_cast<float>(delta_); }
  static double time() { return time_; }
  static double unscaledTime() { return unscaledTime_; }
  static int64_t frameCount() { return frames_; }
  static double timeScale() { return timeScale_; }
  static void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Called once per frame by the loop with the unscaled frame length in seconds.
  static void beginFrame(double unscaledDelta);
  static void reset();

 private:
  static inline double delta_ = 0;
  static inline double timeScale_ = 1;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline int64_t frames_ = 0;
};

}  // namespace tf
