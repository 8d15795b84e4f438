#pragma once
// One frame of the game, in the engine's fixed order: input dispatch, the HTTP pump, the
// main-thread dispatcher, the one-second scheduler, component updates, routines, tweens
// and delayed calls, late update, render, end-of-frame clean-up. Other systems plug into
// their stage with a hook, so the loop itself never changes. The app shell and the test
// harness both run frames through here. The shared HTTP client and the main dispatcher
// are drained by the loop itself; the tween manager attaches to the tweens stage.
#include <functional>

namespace tf {

class MainLoop {
 public:
  // Drawn: after the frame is drawn (or found unchanged and left as it was).
  enum class Stage { HttpPump, Dispatcher, Scheduler, Tweens, Drawn };
  using HookId = int;
  static HookId addHook(Stage stage, std::function<void()> fn);
  static void removeHook(HookId id);

  // Wake sources say how many seconds until they next need a frame (0: every frame,
  // negative: nothing pending). While none needs one, the app waits for events.
  static void addWakeSource(std::function<double()> secondsToNextFrame);
  // Asks for the next frame at once (something animates in an update this frame).
  static void keepAwake();

  // Runs one frame lasting unscaledDt seconds. Platform events are already queued in Input.
  static void frame(double unscaledDt);

  // Seconds until something needs the next frame: 0 when busy, negative when idle.
  static double secondsToNextFrame();

  static void requestQuit();
  static bool quitRequested();

  // Drops the hooks and wake sources (tests).
  static void reset();
};

}  // namespace tf
