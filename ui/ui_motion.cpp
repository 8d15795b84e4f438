/*
 * Runs value tweens and delayed calls from one shared, unlocked list. Each starter builds a Tween
 * and hands it to add(), which hooks tick() into the main loop on first use. tick() advances the
 * entries, writes eased values, runs completions and then sweeps out whatever is marked cancelled.
 * Cancelling only sets that mark, so a callback may cancel freely during a tick.
 */
#include "ui/ui_motion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/static_reset.h"
#include "platform/time.h"

namespace tf {
namespace {

// One entry of the list. A delayed call has no read function, and the code tells the two sorts
// apart by that, so a value tween needs a non-empty one. The cancelled flag also marks entries
// that have finished.
struct Tween {
  int id = 0;
  Handle<Node> target;
  std::weak_ptr<void> owner;
  bool hasOwner = false;
  float seconds = 0;
  float elapsed = 0;
  bool started = false;
  float from = 0;
  float to = 0;
  UiEase ease;
  std::function<float()> read;
  std::function<void(float)> write;
  UiMotion::Done done;
  bool cancelled = false;
};

// Ids start at 1, which leaves 0 free as the answer of the starters when the target is null.
struct MotionState {
  std::vector<std::shared_ptr<Tween>> tweens;
  int nextId = 1;
  bool installed = false;
};

// A function-local static is built on first use, so it is ready even for calls made while other
// files' statics are being set up.
MotionState& state() {
  static MotionState s;
  return s;
}

// Between tests every static returns to its start and the frame hook goes with the loop's.
const bool g_registered = [] {
  StaticReset::add([] { UiMotion::reset(); });
  return true;
}();

int add(std::shared_ptr<Tween> t) {
  UiMotion::install();
  t->id = state().nextId++;
  state().tweens.push_back(t);
  return t->id;
}

bool targetGone(const Tween& t) {
  // hasOwner is needed because an empty weak_ptr also reads as expired; without it a delayed call
  // with no owner would be dropped on its first tick.
  if (t.hasOwner && t.owner.expired()) return true;
  return t.read && !t.target;
}

}  // namespace

float UiEase::apply(float t) const {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (kind) {
    case Linear:
      return t;
    case OutSine:
      return std::sin(t * pi / 2);
    case OutBack: {
      const float s = 1.70158f;
      const float u = t - 1;
      // Passes the target and comes back: at t = 0.5, u is -0.5 and the result is about 1.088.
      return u * u * ((s + 1) * u + s) + 1;
    }
    case OutElastic: {
      // The ends are exact because the formula still carries a small remainder at t = 1.
      if (t <= 0 || t >= 1) return t <= 0 ? 0.f : 1.f;
      const float p = period > 0 ? period : 0.3f;
      const float a = 1 + overshoot;
      // This phase shift makes the curve start at 0: at t = 0 the sine is -1/a, so a * (-1/a) + 1
      // = 0. The overshoot must not be negative, or 1/a can leave the range of asin and give NaN.
      const float s = p / (2 * pi) * std::asin(1 / a);
      return a * std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * pi / p) + 1;
    }
    case Punch:
      // Out to the target and back, damped: ends where it began.
      if (t <= 0 || t >= 1) return 0;
      // Three half swings of shrinking size: about 0.83 at t = 1/6, -0.5 at t = 1/2 and 0.17 at t
      // = 5/6.
      return std::sin(t * pi * 3) * (1 - t);
  }
  return t;
}

int UiMotion::moveLocalX(Node* target, float to, float seconds, UiEase ease, Done done) {
  Handle<Node> h(target);
  return value(
      target, [h] { return h ? h->localPosition().x : 0.f; }, to, seconds, ease,
      [h](float x) {
        if (!h) return;
        // y and z are read afresh for each write, so other code may change them during the slide.
        Vec3 p = h->localPosition();
        h->setLocalPosition(Vec3{x, p.y, p.z});
      },
      std::move(done));
}

int UiMotion::scaleTo(Node* target, Vec3 to, float seconds, UiEase ease, Done done) {
  if (!target) return 0;
  Handle<Node> h(target);
  // The tween itself runs from 0 to 1, and its read step stores the starting scale here as a side
  // effect. The pointer is shared because the two lambdas hold separate copies of their captures.
  auto from = std::make_shared<Vec3>();
  return value(
      target,
      [h, from] {
        if (h) *from = h->localScale();
        return 0.f;
      },
      1.f, seconds, ease,
      [h, from, to](float k) {
        if (h) h->setLocalScale(*from + (to - *from) * k);
      },
      std::move(done));
}

// With a null target nothing starts and done never runs. A new tween does not replace an older one
// on the same target: both write each tick and the later one added wins, so cancel first where
// that matters.
int UiMotion::value(Node* target, std::function<float()> from, float to, float seconds, UiEase ease,
                    std::function<void(float)> set, Done done) {
  if (!target) return 0;
  auto t = std::make_shared<Tween>();
  t->target = target;
  t->read = std::move(from);
  t->write = std::move(set);
  t->to = to;
  t->seconds = seconds;
  t->ease = ease;
  t->done = std::move(done);
  return add(std::move(t));
}

// Delayed calls are not touched, even those whose owner is this node; they end through cancelId()
// or their owner's death.
void UiMotion::cancel(Node* target) {
  if (!target) return;
  for (auto& t : state().tweens) {
    if (t->read && t->target.get() == target) t->cancelled = true;
  }
}

bool UiMotion::isTweening(Node* target) {
  return std::any_of(state().tweens.begin(), state().tweens.end(), [&](const auto& t) {
    return !t->cancelled && t->read && t->target.get() == target;
  });
}

int UiMotion::delayedCall(float seconds, Done fn, const Object* owner) {
  auto t = std::make_shared<Tween>();
  t->seconds = seconds;
  t->done = std::move(fn);
  if (owner) {
    t->owner = owner->lifeToken();
    t->hasOwner = true;
  }
  return add(std::move(t));
}

void UiMotion::cancelId(int id) {
  for (auto& t : state().tweens) {
    if (t->id == id) t->cancelled = true;
  }
}

void UiMotion::tick(float seconds) {
  // Work on a snapshot: completions may add or cancel tweens.
  auto running = state().tweens;
  // The snapshot shares its entries with the live list, so a completion that cancels a later entry
  // stops it within this same pass. Entries added meanwhile wait for the next tick.
  for (auto& t : running) {
    if (t->cancelled) continue;
    if (targetGone(*t)) {
      t->cancelled = true;
      continue;
    }
    if (t->read && !t->started) {
      t->from = t->read();
      t->started = true;
    }
    t->elapsed += seconds;
    // With 0.25 seconds and ticks of 0.1, k goes 0.4, 0.8, 1. A duration of zero or less gives 1
    // at once and avoids the division.
    const float k = t->seconds > 0 ? std::min(1.f, t->elapsed / t->seconds) : 1.f;
    if (t->write) {
      t->write(t->from + (t->to - t->from) * t->ease.apply(k));
    }
    if (k >= 1) {
      // Marked before done runs, so isTweening() no longer counts this entry inside its own
      // completion.
      t->cancelled = true;
      if (t->done) t->done();
    }
  }
  // The live list is swept, not the snapshot, so entries added by completions survive.
  auto& all = state().tweens;
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& t) { return t->cancelled; }),
            all.end());
}

void UiMotion::install() {
  // A second hook would advance every tween twice per frame.
  if (state().installed) return;
  state().installed = true;
  MainLoop::addHook(MainLoop::Stage::Tweens, [] { tick(FrameTime::unscaledDeltaTime()); });
  MainLoop::addWakeSource([] { return state().tweens.empty() ? -1.0 : 0.0; });
}

void UiMotion::reset() {
  // nextId runs on, so an id kept from before the reset cannot cancel a newer entry.
  state().tweens.clear();
  state().installed = false;
}

}  // namespace tf
