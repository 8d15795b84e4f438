#pragma once
// The few tween operations the screens use (local-x slides, scale and value tweens,
// cancel by target, delayed calls with ids), behind one facade so the screens do not
// depend on how the tween layer spells them. Targets and owners are checked handles:
// a tween whose target died, or a delayed call whose owner died, is dropped unrun.
#include <functional>

#include "platform/math.h"
#include "platform/object.h"

namespace tf {

class Node;

struct UiEase {
  enum Kind { Linear, OutElastic, OutBack, OutSine, Punch } kind = Linear;
  float overshoot = 0;
  float period = 0;
  static UiEase linear() { return {}; }
  static UiEase outElastic(float overshoot, float period) { return {OutElastic, overshoot, period}; }
  static UiEase outBack(float period) { return {OutBack, 0, period}; }
  static UiEase punch() { return {Punch}; }
  float apply(float t) const;
};

class UiMotion {
 public:
  using Done = std::function<void()>;

  // Start values are taken at the tween's first update.
  static int moveLocalX(Node* target, float to, float seconds, UiEase ease, Done done = {});
  static int scaleTo(Node* target, Vec3 to, float seconds, UiEase ease, Done done = {});
  // A value tween on a target: from() is read at the first update, set() gets each value.
  static int value(Node* target, std::function<float()> from, float to, float seconds, UiEase ease,
                   std::function<void(float)> set, Done done = {});
  // Drops every tween on the target without running completions.
  static void cancel(Node* target);
  static bool isTweening(Node* target);
  // Runs fn after the delay unless its owner (when given) died first or the id was cancelled.
  static int delayedCall(float seconds, Done fn, const Object* owner = nullptr);
  static void cancelId(int id);

  // The frame step, hooked into the main loop's tween stage on first use.
  static void tick(float seconds);
  static void install();
  // Drops every tween and the hook (the loop's hooks are dropped with it between tests).
  static void reset();
};

}  // namespace tf
