#pragma once
// Tweens and delayed calls. A tween drives a value from its start (read at the
// tween's first update, after its delay) to an end through a getter and a setter;
// it belongs to a target object and is dropped, without its completion, once the
// target is destroyed. Tweens are kept by target and by id, so a caller can cancel,
// pause or resume all tweens of an object, one tween, or all of them. Callbacks may
// destroy targets, cancel tweens and start new ones; new tweens first run next frame.
// The main loop calls TweenManager::update once per frame.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/easing.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween_bezier.h"

namespace tf {

using TweenId = uint64_t;  // 0 is no tween

enum class LoopType {
  Restart,   // every play runs from the start to the end
  PingPong,  // plays alternate forward and back
};

// What a tween drives: it reads its start once, then applies eased progress (0..1).
class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  virtual void capture() = 0;
  virtual void apply(float eased) = 0;
};

// Drives a value through a getter and setter; end() maps the captured start to the end.
template <class V>
class ValueDriver : public TweenDriver {
 public:
  using Getter = std::function<V()>;
  using Setter = std::function<void(const V&)>;
  using EndFromStart = std::function<V(const V&)>;
  ValueDriver(Getter get, Setter set, EndFromStart end)
      : get_(std::move(get)), set_(std::move(set)), end_(std::move(end)) {}
  void capture() override {
    from_ = get_();
    to_ = end_(from_);
  }
  void apply(float eased) override { set_(lerp(from_, to_, eased)); }

 private:
  Getter get_;
  Setter set_;
  EndFromStart end_;
  V from_{};
  V to_{};
};

// The options of a tween just made, set in a chain. On a tween that has finished or
// been cancelled (or appended to a sequence) every call does nothing.
class TweenRef {
 public:
  TweenRef() = default;
  explicit TweenRef(TweenId id) : id_(id) {}
  TweenId id() const { return id_; }
  operator TweenId() const { return id_; }
  bool isActive() const;

  // Seconds before the first play; the start value is read when it has passed.
  TweenRef& delay(float seconds);
  TweenRef& ease(Ease ease);
  TweenRef& ease(Ease ease, EaseParams params);
  TweenRef& overshoot(float amount);
  TweenRef& period(float period);
  // Plays in all (each pass of a ping-pong counts as one); -1 plays without end.
  TweenRef& loops(int count, LoopType type = LoopType::Restart);
  // Runs on unscaled time: the global time scale does not slow or stop it.
  TweenRef& unscaled(bool on = true);
  TweenRef& onComplete(std::function<void()> fn);
  // Every frame the tween runs, with its progress through the current play (0..1, before easing).
  TweenRef& onUpdate(std::function<void(float)> fn);

 protected:
  TweenId id_ = 0;
};

// Tweens placed on one timeline: append after what is there, join the last appended
// (start together), insert at a time. Put in only tweens just made (before the next
// update); a tween put in a sequence gives up its own id and is kept by the sequence,
// which is cancelled, paused and resumed through its own target or id. A step whose
// target is destroyed is skipped.
class SequenceRef : public TweenRef {
 public:
  SequenceRef() = default;
  explicit SequenceRef(TweenId id) : TweenRef(id) {}
  SequenceRef& append(TweenRef tween);
  SequenceRef& join(TweenRef tween);
  SequenceRef& insert(float at, TweenRef tween);
  SequenceRef& appendInterval(float seconds);
  SequenceRef& appendCallback(std::function<void()> fn);
  SequenceRef& insertCallback(float at, std::function<void()> fn);
};

class TweenManager {
 public:
  // Advances every tween by one frame: scaled tweens by scaledDelta, unscaled ones by unscaledDelta.
  static void update(float scaledDelta, float unscaledDelta);
  // Installs update() in the main loop's tween stage on the frame times, and the wake source
  // that keeps frames coming while tweens run (again after every MainLoop::reset).
  static void attachToMainLoop();

  // A tween of any value type with lerp(): to a fixed end, or by an offset from its start.
  template <class V>
  static TweenRef to(const Object* target, std::function<V()> get, std::function<void(const V&)> set, V end,
                     float duration) {
    return add(target,
               std::make_unique<ValueDriver<V>>(std::move(get), std::move(set), [end](const V&) { return end; }),
               duration);
  }
  template <class V>
  static TweenRef by(const Object* target, std::function<V()> get, std::function<void(const V&)> set, V offset,
                     float duration) {
    return add(
        target,
        std::make_unique<ValueDriver<V>>(std::move(get), std::move(set), [offset](const V& s) { return s + offset; }),
        duration);
  }
  // A punch: the value swings out by amount and back to its start, `vibrato` times.
  template <class V>
  static TweenRef punch(const Object* target, std::function<V()> get, std::function<void(const V&)> set, V amount,
                        float duration, int vibrato = 4, float elasticity = 0.5f) {
    EaseParams params;
    params.vibrato = vibrato;
    params.elasticity = elasticity;
    return by<V>(target, std::move(get), std::move(set), amount, duration).ease(Ease::Punch, params);
  }
  // A float from a given start to an end, handed to onValue every frame; target may be null.
  static TweenRef value(const Object* target, float from, float end, float duration,
                        std::function<void(float)> onValue);
  // A position set along a Bezier path at even speed.
  static TweenRef bezier(const Object* target, std::function<void(const Vec3&)> set, BezierPath path, float duration);
  // A tween of a custom driver (null for a pure wait).
  static TweenRef add(const Object* target, std::unique_ptr<TweenDriver> driver, float duration);

  // Runs fn once after `seconds`; with an owner, it is dropped when the owner is destroyed.
  static TweenId delayedCall(float seconds, std::function<void()> fn, bool unscaled = false);
  static TweenId delayedCall(const Object* owner, float seconds, std::function<void()> fn, bool unscaled = false);

  static SequenceRef sequence(const Object* target = nullptr);

  // Cancelling stops tweens where they are; with runCompletions their completion callbacks run.
  static void cancel(const Object* target, bool runCompletions = false);
  static void cancel(TweenId id, bool runCompletions = false);
  static void cancelAll(bool runCompletions = false);

  // Paused tweens keep their place and go on from it when resumed.
  static void pause(const Object* target);
  static void resume(const Object* target);
  static void pause(TweenId id);
  static void resume(TweenId id);

  // For the idle loop: 0 while a tween runs, the seconds to the next delayed start, or -1 when
  // nothing is waiting (paused tweens and scaled ones under a time scale of 0 wait for nothing).
  static double secondsToNextFrame(double timeScale);

  static bool isTweening(const Object* target);
  static bool isTweening(TweenId id);
  static size_t activeCount();

  // Drops everything without callbacks (between tests, on shutdown).
  static void reset();
};

}  // namespace tf
