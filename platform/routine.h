#pragma once
// Routines: small coroutines owned by a component that wait a number of seconds (scaled
// or unscaled time), a frame or a condition and then go on. A routine stops when its
// owner is disabled or destroyed, or when it is stopped by its id.
//
//   Routine StartAnimation() { co_await WaitSeconds{0.25f}; animate(); }
//   Routines::start(*this, StartAnimation());
#include <coroutine>
#include <cstdint>
#include <functional>

namespace tf {

class Component;

struct WaitSeconds {  // on scaled time: a time scale of 0 holds it
  float seconds;
};
struct WaitSecondsRealtime {  // on unscaled time
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Scaled, Unscaled, Frame, Condition };
    Wait wait = Wait::None;
    double wakeAt = 0;
    int64_t frame = 0;
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    bool ready() const;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

 private:
  friend class Routines;
  explicit Routine(Handle h) : h_(h) {}
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }
  Handle h_;
};

using RoutineId = uint64_t;

class Routines {
 public:
  // Runs the routine at once up to its first wait; 0 when the owner is not active and enabled.
  static RoutineId start(Component& owner, Routine routine);
  // A routine that waits and then calls fn.
  static RoutineId after(Component& owner, float seconds, std::function<void()> fn, bool unscaled = false);
  static void stop(RoutineId id);
  static void stopAll(const Component& owner);
  static bool isRunning(RoutineId id);
  static size_t count();
  // True when some routine waits on a frame or a condition (the loop must keep stepping).
  static bool needsEveryFrame();
  // Seconds of unscaled time to the next timed wake-up, negative when none.
  static double secondsToNextWake();

  // Main loop: resumes every routine whose wait is over (after the component updates).
  static void update();
  // Drops routines whose owner is gone or disabled; the loop calls it before freeing objects.
  static void collect();
  static void reset();
};

}  // namespace tf
