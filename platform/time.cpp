/*
 * Provides a monotonic and a wall clock that run on system time or on stored virtual values, plus
 * per-frame times. One flag selects the source for both clocks. In virtual mode advance() moves
 * them together, while shiftWall() moves the wall clock alone.
 */
#include "platform/time.h"

namespace tf {
namespace {
bool g_virtual = false;
double g_virtualMono = 0;
Clock::WallTime g_virtualWall;
// Added to the system clock in real time once a wall start is set.
std::chrono::system_clock::duration g_wallOffset{};
}  // namespace

double Clock::monotonic() {
  if (g_virtual) {
    return g_virtualMono;
  }
  using namespace std::chrono;
  // The steady clock's starting point is arbitrary, so only differences between two readings mean
  // anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Clock::WallTime Clock::wallNow() { return g_virtual ? g_virtualWall : std::chrono::system_clock::now() + g_wallOffset; }

void Clock::useVirtual(WallTime wallStart) {
  g_virtual = true;
  g_virtualMono = 1000.0;
  g_virtualWall = wallStart;
}

void Clock::useReal() {
  g_virtual = false;
  g_wallOffset = {};
}

void Clock::setWallStart(WallTime start) {
  if (g_virtual) {
    g_virtualWall = start;
  } else {
    // Only the difference is stored: a start one hour ahead gives an offset of one hour, which
    // wallNow() keeps adding as real time runs on.
    g_wallOffset = start - std::chrono::system_clock::now();
  }
}
bool Clock::isVirtual() { return g_virtual; }

void Clock::advance(double seconds) {
  if (!g_virtual || seconds <= 0) {
    return;
  }
  g_virtualMono += seconds;
  g_virtualWall +=
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

void Clock::shiftWall(double seconds) {
  if (g_virtual) {
    g_virtualWall +=
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  }
}

void FrameTime::beginFrame(double unscaledDelta) {
  delta_ = unscaledDelta < 0 ? 0 : unscaledDelta;
  unscaledTime_ += delta_;
  // Scale applies here only: a delta of 0.1 at scale 0.5 adds 0.05 to time_ and 0.1 to
  // unscaledTime_.
  time_ += delta_ * timeScale_;
  ++frames_;
}

void FrameTime::reset() {
  delta_ = 0;
  timeScale_ = 1;
  time_ = 0;
  unscaledTime_ = 0;
  frames_ = 0;
}

}  // namespace tf
